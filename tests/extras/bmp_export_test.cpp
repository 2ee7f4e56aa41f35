#include "extras/bmp_export.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "extras_test_support.h"

namespace korvanta {
namespace {

using testing_support::ScriptedUi;
using testing_support::TempDir;

std::uint32_t U32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
  return value;
}
std::uint32_t U16(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint8_t>(bytes.at(at)) | static_cast<std::uint8_t>(bytes.at(at + 1)) << 8;
}

struct Rgb {
  int red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << c.red << "," << c.green << "," << c.blue;
}

// Pixel (x, y), y from the top, of a bottom-up 24-bit file.
Rgb FilePixel24(const std::string& file, int width, int height, int x, int y) {
  const std::size_t stride = (3 * static_cast<std::size_t>(width) + 3) / 4 * 4;
  const std::size_t at = U32(file, 10) + (height - 1 - y) * stride + 3 * x;
  return {static_cast<std::uint8_t>(file.at(at + 2)), static_cast<std::uint8_t>(file.at(at + 1)),
          static_cast<std::uint8_t>(file.at(at))};
}

TEST(ColorSample, FileHoldsTheSixteenSwatchesInTheFixedLayout) {
  TempDir dir;
  ScriptedUi ui;
  ui.saveAnswer = dir.File("sample.bmp");
  SaveColorSample(ConverterState{}, ui);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].first, SaveDialogKind::ColorSample);
  EXPECT_EQ(ui.dialogs[0].second, "TVC-szinek.bmp");
  EXPECT_TRUE(ui.statuses.empty());

  const std::string file = ReadWholeFile(dir.File("sample.bmp"));
  ASSERT_EQ(file.size(), 24054u);
  EXPECT_EQ(file.substr(0, 2), "BM");
  const std::pair<std::size_t, std::uint32_t> fields32[] = {
      {2, 24054},  {10, 54},   {14, 40},   {18, 160}, {22, 50}, {30, 0},
      {34, 24000}, {38, 2834}, {42, 2834}, {46, 0},   {50, 0}};
  for (const auto& [offset, value] : fields32) EXPECT_EQ(U32(file, offset), value) << offset;
  EXPECT_EQ(U32(file, 6), 0u);  // the two reserved words
  EXPECT_EQ(U16(file, 26), 1u);
  EXPECT_EQ(U16(file, 28), 24u);

  const Rgb top[8] = {{0, 0, 0}, {0, 0, 146}, {146, 0, 0}, {146, 0, 146},
                      {0, 0, 0}, {0, 0, 255}, {255, 0, 0}, {255, 0, 255}};
  const Rgb bottom[8] = {{0, 146, 0}, {0, 146, 146}, {146, 146, 0}, {146, 146, 146},
                         {0, 255, 0}, {0, 255, 255}, {255, 255, 0}, {255, 255, 255}};
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 160; ++x) {
      Rgb want = y < 25 ? top[x / 20] : bottom[x / 20];
      if (y == 24 && x < 20) want = {0, 2, 0};
      ASSERT_EQ(FilePixel24(file, 160, 50, x, y), want) << "x " << x << " y " << y;
    }
  }
}

TEST(ColorSample, ReplacesAnExistingFileAndHonoursCancel) {
  TempDir dir;
  ScriptedUi ui;
  const std::string path = dir.File("TVC-szinek.bmp");
  {
    TextFile old;
    old.Open(path);
    for (int i = 0; i < 3000; ++i) old.WriteLine("an older and longer file");
    old.Close();
  }
  ui.saveAnswer = path;
  SaveColorSample(ConverterState{}, ui);
  EXPECT_EQ(ReadWholeFile(path).size(), 24054u);

  ScriptedUi cancelling;
  SaveColorSample(ConverterState{}, cancelling);
  EXPECT_EQ(cancelling.dialogs.size(), 1u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(ColorSample, WriteErrorReachesTheCaller) {
  TempDir dir;
  ScriptedUi ui;
  ui.saveAnswer = dir.File("missing/TVC-szinek.bmp");
  EXPECT_THROW(SaveColorSample(ConverterState{}, ui), EInOutError);
}

class ExportBmpCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.spriteName = " hero ship";
  }
  ConverterState state;
  Settings settings;
  ScriptedUi ui;
  TempDir dir;
};

TEST_F(ExportBmpCommand, TrueColourPreviewIsWrittenAtItsOwnSizeWithPaddedRows) {
  state.preview = Bitmap(33, 7, PixelFormat::TrueColor24);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 33; ++x) state.preview.SetPixel(x, y, TvcRgb((x + 3 * y) % 16));
  }
  ui.saveAnswer = dir.File("out.bmp");
  ExportBmp(state, settings, ui);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].first, SaveDialogKind::BmpExport);
  EXPECT_EQ(ui.dialogs[0].second, "hero_ship.bmp");
  EXPECT_EQ(ui.statuses, std::vector<std::string>{"out.bmp exportálva"});
  EXPECT_TRUE(ui.messages.empty());

  const std::string file = ReadWholeFile(dir.File("out.bmp"));
  ASSERT_EQ(file.size(), 54u + 7u * 100u);
  EXPECT_EQ(U32(file, 18), 33u);
  EXPECT_EQ(U32(file, 22), 7u);
  EXPECT_EQ(U16(file, 28), 24u);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 33; ++x) {
      const RgbPixel& c = TvcRgb((x + 3 * y) % 16);
      ASSERT_EQ(FilePixel24(file, 33, 7, x, y), (Rgb{c.red, c.green, c.blue}));
    }
    EXPECT_EQ(file.at(54 + y * 100 + 99), '\0') << "row padding";
  }
}

TEST_F(ExportBmpCommand, IndexedPreviewKeepsTheSourceColourTable) {
  const std::vector<RgbPixel> table = {{255, 255, 255}, {0, 0, 255}, {10, 10, 10},
                                       {0, 255, 0},     {0, 0, 200}, {255, 0, 0}};
  state.preview = Bitmap(5, 2, PixelFormat::Indexed4, table);
  const int indices[2][5] = {{0, 1, 2, 3, 1}, {1, 5, 2, 0, 3}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 5; ++x) state.preview.SetIndex(x, y, indices[y][x]);
  }
  ui.saveAnswer = dir.File("indexed.bmp");
  ExportBmp(state, settings, ui);

  const std::string file = ReadWholeFile(dir.File("indexed.bmp"));
  EXPECT_EQ(U16(file, 28), 4u);
  ASSERT_EQ(U32(file, 10), 54u + 4u * table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::size_t at = 54 + 4 * i;
    EXPECT_EQ(static_cast<std::uint8_t>(file[at]), table[i].blue);
    EXPECT_EQ(static_cast<std::uint8_t>(file[at + 1]), table[i].green);
    EXPECT_EQ(static_cast<std::uint8_t>(file[at + 2]), table[i].red);
  }
  // Bottom row first, two pixels a byte, the left one high; rows padded to 4 bytes.
  EXPECT_EQ(file.substr(U32(file, 10)), std::string("\x15\x20\x30\0\x01\x23\x10\0", 8));
}

TEST_F(ExportBmpCommand, NothingWithoutPreviewOrWhenCancelled) {
  ExportBmp(state, settings, ui);
  EXPECT_TRUE(ui.dialogs.empty());

  state.preview = Bitmap(2, 2, PixelFormat::TrueColor24);
  ExportBmp(state, settings, ui);  // cancelled
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_TRUE(ui.statuses.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(ExportBmpCommand, WriteErrorGoesToTheMessageDialog) {
  state.preview = Bitmap(2, 2, PixelFormat::TrueColor24);
  ui.saveAnswer = dir.File("missing/out.bmp");
  ExportBmp(state, settings, ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "Az exportálás nem sikerült.\rA mappa nem létezik: " + dir / "missing");
  EXPECT_TRUE(ui.statuses.empty());
}

}  // namespace
}  // namespace korvanta
