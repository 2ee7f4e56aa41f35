// korvanta-cli's title screens end to end: screen writes the screen's bytes in each format,
// the palette and the screen's picture; cas writes a cassette file; pictures above the sprite
// limit are taken, and those above the screen limit refused with their name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "image/picture_file.h"
#include "image/png_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using Scratch = testing_support::TempFolder;
using testing_support::RunToolIn;
using testing_support::ToolRun;

// Wider than a sprite may be: a screen takes it.
void WriteWide(const std::string& path, int width, int height) {
  // The casts wrap at 256, so blue climbs by 7 a column and green by 3 a row while red stays 90
  // (RgbPixel is blue, green, red). Column 37 gives 259, stored as 3. The picture thus has far
  // more colours than a screen mode can show.
  Bitmap picture(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y, RgbPixel{static_cast<std::uint8_t>(x * 7), static_cast<std::uint8_t>(y * 3), 90});
  WritePngFile(path, picture);
}

TEST(ScreenCli, WritesTheBytesThePaletteAndThePicture) {
  Scratch scratch;
  WriteWide(scratch.File("wide.png"), 1200, 500);
  const ToolRun run = RunToolIn(scratch, {"screen", "--mode", "4", "--palette-auto", "--dither",
                                        "floyd-steinberg", "--border", "kék", "wide.png", "-o",
                                        "title.bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  // A Graphics 4 screen is 256 x 240 pixels at 4 to a byte: 64 bytes x 240 lines = 15360, whatever
  // the size of the source picture.
  EXPECT_EQ(fs::file_size(scratch.File("title.bin")), 15360u);
  // One byte for each of the four Graphics 4 colours, in a file named after the -o file's stem.
  EXPECT_EQ(fs::file_size(scratch.File("title-Palette.bin")), 4u);
  const PictureReadResult shown = ReadPictureFile(scratch.File("title.png"));
  ASSERT_EQ(shown.status, PictureStatus::Ok);
  // Twice 256 by twice 240: the picture shows each Graphics 4 pixel as a 2 x 2 block.
  EXPECT_EQ(shown.width, 512);
  EXPECT_EQ(shown.height, 480);

  // The same screen as an include file and a C header, packed: the palette inside.
  const ToolRun inc = RunToolIn(scratch, {"screen", "--mode", "4", "--palette-auto", "--compress",
                                        "zx0", "--name", "title", "wide.png", "-o", "t.inc"});
  ASSERT_EQ(inc.status, 0) << inc.err;
  const std::string text = ReadWholeFile(scratch.File("t.inc"));
  for (const std::string part : {"title_SIZE", "title_DELTA", "titlePalette"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text.substr(0, 400);
  // No --compress in this run, so the array has the full 15360 bytes. The mode is 2, so its
  // palette has two entries.
  const ToolRun header =
      RunToolIn(scratch, {"screen", "--mode", "2", "--name", "title", "wide.png", "-o", "t.h"});
  ASSERT_EQ(header.status, 0) << header.err;
  const std::string c = ReadWholeFile(scratch.File("t.h"));
  EXPECT_NE(c.find("title[15360]"), std::string::npos) << c.substr(0, 400);
  EXPECT_NE(c.find("TITLE_PALETTE[2]"), std::string::npos);
}

// BMP and GIF are read past the sprite limit as PNG is; the sprite commands still refuse.
TEST(ScreenCli, ABmpWiderThanASpriteMakesAScreen) {
  Scratch scratch;
  Bitmap picture(700, 500, PixelFormat::TrueColor24);
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 700; ++x) picture.SetPixel(x, y, RgbPixel{static_cast<std::uint8_t>(x), 80, 200});
  WriteBmpFile(scratch.File("wide.bmp"), picture);
  const ToolRun run = RunToolIn(scratch, {"screen", "--mode", "16", "wide.bmp", "-o", "t.bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fs::file_size(scratch.File("t.bin")), 15360u);
  // The same file has just made a screen, so status 1 comes from the sprite command's own limit
  // and not from an unreadable BMP.
  EXPECT_EQ(RunToolIn(scratch, {"save", "wide.bmp"}).status, 1);
}

TEST(ScreenCli, CasWritesTheCassetteFile) {
  Scratch scratch;
  WriteWide(scratch.File("wide.png"), 640, 480);
  // Both rounds write t.cas, the packed one over the plain one, so each must be read before the
  // next run.
  for (const bool packed : {false, true}) {
    std::vector<std::string> args = {"cas", "--mode", "16", "--screen", "wide.png", "-o", "t.cas"};
    if (packed) args.insert(args.end(), {"--compress", "zx0"});
    const ToolRun run = RunToolIn(scratch, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string file = ReadWholeFile(scratch.File("t.cas"));
    // Fatal on failure, because the reads at 0x82 and 0x83 below need a file this long.
    ASSERT_GT(file.size(), 0x90u);
    EXPECT_EQ(static_cast<unsigned char>(file[0]), 0x11);
    // A low byte first length of what follows the first 0x90 bytes. Bytes 0x10 and 0x3C would give
    // 0x3C10 = 15376 and a file of 15520. The unsigned casts keep bytes from 0x80 up from turning
    // negative.
    const std::size_t length = static_cast<unsigned char>(file[0x82]) |
                               static_cast<unsigned char>(file[0x83]) << 8;
    EXPECT_EQ(length + 0x90, file.size());
    if (packed) {
      // Packed, the whole file with its headers must be smaller than the bare screen; unpacked, it
      // holds those 15360 bytes and more.
      EXPECT_LT(file.size(), 15360u);
    } else {
      EXPECT_GT(file.size(), 15360u);
    }
  }
}

TEST(ScreenCli, TooLargeOrMisnamedIsRefused) {
  Scratch scratch;
  // One pixel over the width limit of 8192; two rows keep the file small.
  WriteWide(scratch.File("huge.png"), 8193, 2);
  const ToolRun huge = RunToolIn(scratch, {"screen", "huge.png", "-o", "t.bin"});
  EXPECT_EQ(huge.status, 1);
  EXPECT_NE(huge.err.find("8192x8192"), std::string::npos) << huge.err;
  EXPECT_NE(huge.err.find("huge.png"), std::string::npos) << huge.err;
  EXPECT_FALSE(fs::exists(scratch.File("t.bin")));
  // Status 2 is for a wrong command line, 1 for a refused picture. As huge.png alone would give 1,
  // a 2 here shows that the options are refused first.
  EXPECT_EQ(RunToolIn(scratch, {"screen", "huge.png", "-o", "t.png"}).status, 2);
  EXPECT_EQ(RunToolIn(scratch, {"screen", "--format", "maskbin", "huge.png", "-o", "t.bin"}).status, 2);
  EXPECT_EQ(RunToolIn(scratch, {"cas", "--fit", "fill", "--screen", "huge.png", "-o", "t.cas"}).status, 2);
}

}  // namespace
}  // namespace korvanta
