// The pictures of a selection: each file decoded once per command whatever number of frames
// is cut from it, and a limit on the number of pictures.
#include "convert/pictures/picture_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "convert/pictures/load_picture.h"
#include "convert_test_support.h"
#include "image/png_writer.h"
#include "support/process_measure.h"

namespace korvanta {
namespace {

using test::ScriptedUi;
using test::TempFolder;

// A 512 x 480 picture of random colours: no two frames alike, none transparent, and a PNG of
// it hardly smaller than its pixels.
Bitmap NoiseSheet() {
  Bitmap sheet(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
  std::mt19937 random(7);
  for (int y = 0; y < sheet.Height(); ++y) {
    std::uint8_t* row = sheet.Row(y);
    for (int x = 0; x < 3 * sheet.Width(); ++x) row[x] = static_cast<std::uint8_t>(random());
  }
  return sheet;
}

TEST(PictureLimit, SelectionsBeyondItAreRefusedWithTheCountAndTheLimit) {
  TempFolder folder;
  const std::string sheet = folder / "sheet.png";
  WritePngFile(sheet, NoiseSheet());
  struct Case {
    int frameWidth, frameHeight;
    int files;
    std::size_t pictures;
    bool refused;
  };
  const Case cases[] = {
      {1, 1, 1, 512 * 480, true},
      {2, 1, 1, 256 * 480, true},
      {2, 2, 1, 256 * 240, false},  // the most cells a whole sheet can give within the limit
      {2, 2, 2, 2 * 256 * 240, true},  // the limit holds for the selection, not each file
      {8, 8, 1, 64 * 60, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight) + ", " +
                 std::to_string(c.files) + " files");
    ConverterState state;
    Settings settings;
    settings.graphicsMode = kGraphics16;
    settings.frameWidth = c.frameWidth;
    settings.frameHeight = c.frameHeight;
    ScriptedUi ui;
    const std::vector<std::string> paths(static_cast<std::size_t>(c.files), sheet);
    const bool opened = OpenSelection(state, settings, ui, paths);
    EXPECT_EQ(opened, !c.refused);
    if (c.refused) {
      EXPECT_EQ(ui.errors, std::vector<std::string>{"Túl sok kép! A kijelölés " +
                                                    std::to_string(c.pictures) +
                                                    " képből állna, egyszerre legfeljebb 65536 "
                                                    "kép dolgozható fel."});
      EXPECT_TRUE(state.selection.empty());
    } else {
      EXPECT_TRUE(ui.errors.empty());
      EXPECT_EQ(state.selection.size(), c.pictures);
    }
  }
}

// Every frame of a sheet comes from the one decoding made when the selection was opened: the
// file is read once (the kernel counts the bytes), not once per frame.
TEST(SheetFrames, TheFileIsReadOncePerCommand) {
  TempFolder folder;
  const std::string sheet = folder / "sheet.png";
  WritePngFile(sheet, NoiseSheet());
  const std::uint64_t fileSize = std::filesystem::file_size(sheet);
  ConverterState state;
  Settings settings;
  settings.graphicsMode = kGraphics16;
  settings.frameWidth = 8;
  settings.frameHeight = 8;
  ScriptedUi ui;
  const std::uint64_t before = testing_support::BytesReadSoFar();
  ASSERT_TRUE(OpenSelection(state, settings, ui, {sheet}));
  ASSERT_EQ(state.selection.size(), 3840u);
  for (std::size_t i = 1; i < state.selection.size(); i += 97) {
    ASSERT_TRUE(LoadBmpFile(state, settings, ui, state.selection[i], static_cast<int>(i)));
    EXPECT_EQ(state.source.Width(), 8);
  }
  EXPECT_LT(testing_support::BytesReadSoFar() - before, fileSize + fileSize / 4);
  // The frame is its own cell of the sheet.
  const Bitmap whole = NoiseSheet();
  const int number = 3840;  // bottom right
  ASSERT_TRUE(LoadBmpFile(state, settings, ui, state.selection[number - 1], 1));
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(0, std::memcmp(state.source.Row(y), whole.Row(472 + y) + 3 * 504, 24)) << y;
  }
}

// A sheet frame is empty, and skipped, when every pixel is transparent: alpha 127 throughout
// is empty, alpha 128 is not.
TEST(SheetFrames, AFrameOfAlpha127IsEmptyAndOneOfAlpha128Kept) {
  TempFolder folder;
  const std::string sheet = folder / "sheet.png";
  Bitmap picture(4, 2, PixelFormat::TrueColor24);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) picture.SetAlpha(x, y, x < 2 ? 127 : 128);
  }
  WritePngFile(sheet, picture);
  Settings settings;
  settings.frameWidth = 2;
  settings.frameHeight = 2;
  ScriptedUi ui;
  DecodedFiles decoded;
  EXPECT_EQ(ExpandSelection({sheet}, settings, ui, decoded).size(), 1u);
  settings.keepEmpty = true;
  decoded.clear();
  EXPECT_EQ(ExpandSelection({sheet}, settings, ui, decoded).size(), 2u);
}

}  // namespace
}  // namespace korvanta
