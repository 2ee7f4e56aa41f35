#include "convert/pictures/load_picture.h"

#include <gtest/gtest.h>

#include <vector>

#include "convert/colours/tvc_colors.h"
#include "convert_test_support.h"
#include "support/shown_texts.h"

namespace korvanta {
namespace {

using test::EncodeTestBmp;
using test::ScriptedUi;
using test::TempFolder;

std::vector<std::uint8_t> Rgb24(int width, int height) {
  return EncodeTestBmp(24, width, height, [](int x, int y) {
    return static_cast<std::uint32_t>(x < 2 ? 0xFF0000 : (y % 2 ? 0xFFFFFF : 0x000000));
  });
}

std::vector<std::uint8_t> Indexed4(int width, int height) {
  const std::vector<RgbPixel> table(TvcRgbTable.begin(), TvcRgbTable.end());
  return EncodeTestBmp(
      4, width, height, [](int x, int) { return x % 16; }, table);
}

class LoadBmpFileTest : public ::testing::Test {
 protected:
  bool Load(const std::string& path, int fileIndex = 0) {
    return LoadBmpFile(state, settings, ui, path, fileIndex);
  }

  TempFolder folder;
  ConverterState state;
  Settings settings;
  ScriptedUi ui;
};

TEST_F(LoadBmpFileTest, AcceptedFileIsConvertedAndReported) {
  const std::string path = folder.Write("hero.bmp", Rgb24(64, 48));
  state.selection = {path};
  settings.spriteName = "typed by the user";
  ASSERT_TRUE(Load(path));
  EXPECT_EQ(ui.statuses, std::vector<std::string>{"Betöltve: BMP 64x48 pixel, 24 bit"});
  EXPECT_EQ(ui.buttons, (std::vector<bool>{false, true}));
  EXPECT_EQ(ui.refreshes, 1);
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(settings.spriteName, "hero");
  EXPECT_TRUE(state.imageLoaded);
  EXPECT_EQ(state.sourcePixelFormat, PixelFormat::TrueColor24);
  EXPECT_EQ(state.preview.Width(), 64);
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{10, 0, 15, 13}));
}

TEST_F(LoadBmpFileTest, StatusLineCountsTheChosenFiles) {
  const std::string first = folder.Write("tiles.bmp", Indexed4(32, 32));
  state.selection = {first, folder.Write("b.bmp", Rgb24(8, 8)), folder.Write("c.bmp", Rgb24(8, 8))};
  ASSERT_TRUE(Load(first));
  EXPECT_EQ(ui.statuses, std::vector<std::string>{"Betöltve: BMP 32x32 pixel, 4 bit, 3 db"});
  EXPECT_EQ(state.sourcePixelFormat, PixelFormat::Indexed4);
}

std::vector<std::uint8_t> JpegInBmp(int width, int height) {
  std::vector<std::uint8_t> bytes = EncodeTestBmp(24, width, height, [](int, int) { return 0u; });
  bytes.resize(64);
  bytes[28] = 0;  // bits per pixel: given by the JPEG
  bytes[30] = 4;  // BI_JPEG
  return bytes;
}

TEST_F(LoadBmpFileTest, SizeAndFormatChecks) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const std::string* warning;  // nullptr: accepted
  };
  const Case cases[] = {
      {"full.bmp", Rgb24(512, 480), nullptr},
      {"wide.bmp", Rgb24(513, 10), &shown::kTooBig},
      {"tall.bmp", Indexed4(10, 481), &shown::kTooBig},
      // The format check comes first: an oversized BMP holding a JPEG gets only the format
      // message.
      {"jpeg.bmp", JpegInBmp(1000, 1000), &shown::kWrongFormat},
      // Every other pixel format is read now, within the size limit.
      {"grey8.bmp",
       EncodeTestBmp(
           8, 1000, 1000, [](int x, int) { return x % 256; }, std::vector<RgbPixel>(256)),
       &shown::kTooBig},
      {"small8.bmp",
       EncodeTestBmp(
           8, 16, 4, [](int x, int) { return x % 256; }, std::vector<RgbPixel>(256)),
       nullptr},
  };
  for (const auto& c : cases) {
    ScriptedUi caseUi;
    const std::string path = folder.Write(c.name, c.bytes);
    const bool ok = LoadBmpFile(state, settings, caseUi, path, 0);
    EXPECT_EQ(ok, c.warning == nullptr) << c.name;
    if (c.warning) {
      EXPECT_EQ(caseUi.errors, std::vector<std::string>{*c.warning + c.name});
      EXPECT_TRUE(caseUi.statuses.empty());
      EXPECT_EQ(caseUi.buttons, (std::vector<bool>{false, false})) << c.name;
      EXPECT_TRUE(state.source.Empty()) << c.name;
    } else {
      EXPECT_TRUE(caseUi.errors.empty()) << c.name;
      EXPECT_EQ(caseUi.statuses.size(), 1u) << c.name;
    }
  }
}

TEST_F(LoadBmpFileTest, DamagedFileAfterAGoodOneFailsSilently) {
  ASSERT_TRUE(Load(folder.Write("good.bmp", Rgb24(16, 4))));
  const Bitmap preview = state.preview;
  const PaletteSlots slots = state.paletteSlots;
  std::vector<std::uint8_t> damaged = Rgb24(16, 4);
  damaged.resize(40);
  const std::string path = folder.Write("bad.bmp", damaged);
  ui = ScriptedUi();

  EXPECT_FALSE(Load(path));
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_TRUE(ui.statuses.empty());
  EXPECT_EQ(ui.unreadable, std::vector<std::string>{path});
  EXPECT_EQ(ui.buttons, (std::vector<bool>{false, false}));
  EXPECT_TRUE(state.source.Empty());
  EXPECT_TRUE(state.imageLoaded);
  EXPECT_EQ(settings.spriteName, "good");
  EXPECT_EQ(state.paletteSlots, slots);
  for (int y = 0; y < preview.Height(); ++y) {
    for (int x = 0; x < preview.Width(); ++x) {
      ASSERT_EQ(state.preview.DisplayColor(x, y), preview.DisplayColor(x, y));
    }
  }
  EXPECT_FALSE(Load(folder.Write("empty.bmp", {})));
}

TEST_F(LoadBmpFileTest, FurtherFilesAreCheckedButNotConverted) {
  ASSERT_TRUE(Load(folder.Write("first.bmp", Rgb24(16, 4))));
  const int previewWidth = state.preview.Width();
  ui = ScriptedUi();
  ASSERT_TRUE(Load(folder.Write("second.bmp", Rgb24(8, 2)), 1));
  EXPECT_TRUE(ui.statuses.empty());
  EXPECT_EQ(ui.refreshes, 0);
  EXPECT_EQ(ui.buttons, (std::vector<bool>{false, true}));
  EXPECT_EQ(settings.spriteName, "second");
  EXPECT_EQ(state.source.Width(), 8);
  EXPECT_EQ(state.preview.Width(), previewWidth);
}

TEST_F(LoadBmpFileTest, AnErrorDuringTheConversionKeepsThePicture) {
  ui.failOnRefresh = true;
  ASSERT_TRUE(Load(folder.Write("pic.bmp", Rgb24(8, 8))));
  EXPECT_TRUE(ui.statuses.empty());
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(ui.buttons, (std::vector<bool>{false, true}));
  EXPECT_FALSE(state.source.Empty());
}

TEST(GetFileTitle, NameWithoutFolderAndExtensionCutToTwentyCharacters) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/me/sprites/hero.bmp", "hero"},
      {"C:\\Work\\Sprites\\hero.bmp", "hero"},
      {"C:hero.bmp", "hero"},
      {"a.b.bmp", "a.b"},
      {"/tmp/noext", "noext"},
      {"/tmp/v1.2/noext", "noext"},  // a dot in the folder is no extension
      {"/tmp/abcdefghijklmnopqrstuvwxy.bmp", "abcdefghijklmnopqrst"},
      {"/tmp/árvíztűrő_tükörfúrógép.bmp", "árvíztűrő_tükörfúróg"},
      {"/tmp/time 12:30.bmp", "time 12:30"},  // only a drive letter's colon ends a folder
  };
  for (const auto& [path, title] : cases) EXPECT_EQ(GetFileTitle(path), title) << path;
}

TEST(FileNameOf, SplitsAtTheLastSeparator) {
  EXPECT_EQ(FileNameOf("/a/b/c.bmp"), "c.bmp");
  EXPECT_EQ(FolderOf("/a/b/c.bmp"), "/a/b/");
  EXPECT_EQ(FileNameOf("D:\\x/y\\z.bmp"), "z.bmp");
  EXPECT_EQ(FolderOf("D:\\x/y\\z.bmp"), "D:\\x/y\\");
  EXPECT_EQ(FolderOf("D:z.bmp"), "D:");
  EXPECT_EQ(FileNameOf("z.bmp"), "z.bmp");
  EXPECT_EQ(FolderOf("z.bmp"), "");
}

}  // namespace
}  // namespace korvanta
