// korvanta-cli decode run end to end: sprite data saved by the tool itself, read back into a
// picture, must show what export-bmp shows for the same picture; hand-made bytes pin the bit
// layouts and the colour options; damaged files are refused without writing anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "convert/colours/tvc_colors.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "image/picture_file.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

using Scratch = testing_support::TempFolder;
using testing_support::RunToolIn;
using testing_support::ToolRun;

// A 24-bit picture whose pixels take the TVC colours of pick(x, y).
template <typename Pick>
void WriteColourPicture(const std::string& path, int width, int height, Pick pick) {
  Bitmap picture(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, TvcRgb(pick(x, y)));
  WriteBmpFile(path, picture);
}

// Reads a picture and hands back its first frame. A failed read is recorded as a test failure, but
// the caller goes on with an empty Bitmap, because the ASSERT macros cannot be used in a function
// that returns a value.
Bitmap ReadOnly(const std::string& path) {
  PictureReadResult result = ReadPictureFile(path);
  EXPECT_EQ(result.status, PictureStatus::Ok) << path;
  return result.status == PictureStatus::Ok ? result.frames.front() : Bitmap();
}

// Pixel for pixel the same colours; returns the first difference for the failure message.
std::string Difference(const Bitmap& a, const Bitmap& b) {
  // Sizes are compared first because the loops run over the bounds of a and would otherwise read
  // outside a smaller b.
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return std::to_string(a.Width()) + "x" + std::to_string(a.Height()) + " against " +
           std::to_string(b.Width()) + "x" + std::to_string(b.Height());
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      // Compares the colours as shown, so a paletted and a 24-bit picture can be equal.
      // Transparency is not looked at here; tests that care about it check Alpha themselves.
      if (!(a.DisplayColor(x, y) == b.DisplayColor(x, y)))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return "";
}

// One save and decode pair that must give back the exported picture. The fields are filled by
// position, and the last one may be left out.
struct RoundTrip {
  const char* name;
  std::string mode;
  int width;
  std::vector<std::string> save;    // the save options besides --mode
  std::string saved;                // the file the save writes
  std::vector<std::string> decode;  // the decode options besides --mode and --width
  bool masked;                      // black (the transparent colour 0) pixels come back clear
  // A row size counts whole bytes, so this works just for widths that fill their last byte: 12
  // pixels in Graphics 4 are 3 bytes and come back as 12, while 10 would take 3 bytes as well and
  // read back as 12. New rows with this flag need such a width.
  bool fileGivesWidth = false;      // decoded without --width: the file says the row size
};

// Graphics 2: every colour, dark and light; Graphics 4: the black, white, red, cyan palette
// the default decode colours stand for; Graphics 16: all sixteen.
int PickColour(const std::string& mode, int x, int y) {
  // 5 and 16 share no factor, so sixteen neighbouring pixels of a row take each index once: 0, 5,
  // 10, 15, 4 and so on. Narrower pictures show fewer colours, and the 3 per row varies which
  // ones.
  const int index = (x * 5 + y * 3) % 16;
  if (mode != "4") return index;
  static const int kPalette[4] = {0, 15, 10, 13};
  // Any four neighbours in a row use all four entries, and the next row starts two entries further
  // on, so swapped rows or pixels show up.
  return kPalette[(x + 2 * y) % 4];
}

// The reference picture comes from export-bmp, which does not go through the saved file, so an
// error in the saved bytes or in reading them back appears as a difference between the two.
TEST(CliDecode, SavedSpritesDecodeToTheExportedPictureInEveryModeAndLayout) {
  const std::vector<RoundTrip> cases = {
      {"g2_bin", "2", 13, {"--format", "bin", "-o", "."}, "pic.bin", {"--format", "bin"}, false},
      {"g2_maskbin",
       "2",
       9,
       {"--format", "maskbin", "--mask", "-o", "."},
       "pic.bin",
       {"--format", "maskbin"},
       true},
      // The plain binary's mask: after the sprite in one file, or in the -Mask file beside it.
      {"g2_bin_mask_one_file",
       "2",
       16,
       {"--format", "bin", "--mask", "--one-file", "-o", "pic.bin"},
       "pic.bin",
       {"--format", "bin", "--mask"},
       true},
      {"g4_bin_mask_file_beside",
       "4",
       10,
       {"--format", "bin", "--mask", "-o", "."},
       "pic.bin",
       {"--mask"},
       true},
      // Layouts that say their row size: no --width, the format from the extension.
      {"g16_c_mask", "16", 8, {"--format", "c", "--mask", "-o", "pic.h"}, "pic.h", {}, true, true},
      {"g4_c_one_array",
       "4",
       8,
       {"--format", "c", "--mask", "--one-file", "-o", "pic.h"},
       "pic.h",
       {},
       true,
       true},
      {"g2_inc_rows", "2", 16, {"--format", "inc", "-o", "pic.inc"}, "pic.inc", {}, false, true},
      {"g4_trse_header",
       "4",
       12,
       {"--trse", "--mask", "-o", "."},
       "pic.bin",
       {"--format", "trse"},
       true,
       true},
      {"g2_trse", "2", 8, {"--trse", "-o", "."}, "pic.bin", {"--format", "trse"}, false},
      {"g2_inc",
       "2",
       17,
       {"--format", "inc", "--size", "-o", "pic.inc"},
       "pic.inc",
       {"--format", "inc"},
       false},
      {"g4_bin", "4", 10, {"--format", "bin", "-o", "."}, "pic.bin", {"--format", "bin"}, false},
      {"g4_maskbin",
       "4",
       7,
       {"--format", "maskbin", "--mask", "-o", "."},
       "pic.bin",
       {"--format", "maskbin"},
       true},
      {"g4_trse_mask",
       "4",
       10,
       {"--trse", "--mask", "-o", "."},
       "pic.bin",
       {"--format", "trse"},
       true},
      {"g4_inc_mask",
       "4",
       6,
       {"--format", "inc", "--size", "--mask", "-o", "pic.inc"},
       "pic.inc",
       {"--format", "inc", "--mask"},
       true},
      {"g16_bin_even",
       "16",
       8,
       {"--format", "bin", "-o", "."},
       "pic.bin",
       {"--format", "bin"},
       false},
      {"g16_bin_odd",
       "16",
       5,
       {"--format", "bin", "-o", "."},
       "pic.bin",
       {"--format", "bin"},
       false},
      {"g16_maskbin_odd",
       "16",
       3,
       {"--format", "maskbin", "--mask", "-o", "."},
       "pic.bin",
       {"--format", "maskbin"},
       true},
      {"g16_trse_odd",
       "16",
       7,
       {"--trse", "--mask", "-o", "."},
       "pic.bin",
       {"--format", "trse"},
       true},
      {"g16_inc_colon",
       "16",
       11,
       {"--format", "inc", "--syntax", "colon", "-o", "pic.inc"},
       "pic.inc",
       {"--format", "inc"},
       false},
      {"g16_inc_sdas_mask",
       "16",
       9,
       {"--format", "inc", "--syntax", "sdas", "--size", "--mask", "-o", "pic.inc"},
       "pic.inc",
       {"--format", "inc", "--mask"},
       true},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    // The expected output line further down has this height written into it as "x5", so the two
    // must change together.
    const int height = 5;
    WriteColourPicture(scratch / "pic.bmp", c.width, height,
                       [&](int x, int y) { return PickColour(c.mode, x, y); });
    ASSERT_EQ(
        RunToolIn(scratch, {"export-bmp", "--mode", c.mode, "pic.bmp", "-o", "shown.bmp"}).status, 0);
    std::vector<std::string> save = {"save", "--mode", c.mode, "--quiet", "pic.bmp"};
    save.insert(save.end(), c.save.begin(), c.save.end());
    const ToolRun saved = RunToolIn(scratch, save);
    ASSERT_EQ(saved.status, 0) << saved.err;

    for (const std::string out : {"back.bmp", "back.png"}) {
      std::vector<std::string> decode = {"decode", "--mode", c.mode, c.saved, "-o", out};
      // When the width is left out, the size in the output line proves that the decoder worked it
      // out from the file.
      if (!c.fileGivesWidth) decode.insert(decode.end(), {"--width", std::to_string(c.width)});
      decode.insert(decode.end(), c.decode.begin(), c.decode.end());
      const ToolRun run = RunToolIn(scratch, decode);
      ASSERT_EQ(run.status, 0) << out << ": " << run.err;
      // The reported width is that of the picture and not of its padded row: g2_bin saves 13
      // pixels in 2 bytes, which have room for 16, and must still report 13.
      EXPECT_EQ(run.out, out + ": " + std::to_string(c.width) + "x5 pixel\n");
    }
    const Bitmap shown = ReadOnly(scratch / "shown.bmp");
    const Bitmap bmp = ReadOnly(scratch / "back.bmp");
    const Bitmap png = ReadOnly(scratch / "back.png");
    EXPECT_EQ(Difference(bmp, shown), "");
    EXPECT_EQ(Difference(png, shown), "");
    // The BMP never carries transparency, even for masked rows, while the PNG carries it exactly
    // when the row has a mask. Cleared pixels must still show black in both, or the comparisons
    // above would fail.
    EXPECT_FALSE(bmp.HasAlpha());
    EXPECT_EQ(png.HasAlpha(), c.masked);
    // A masked row whose PNG lacks alpha has already failed in the check above, which does not
    // stop the test, so the pixel loop is skipped for it.
    if (!c.masked || !png.HasAlpha()) continue;
    // Transparent pixels are the ones shown black: dark colours in Graphics 2, slot 0 in
    // Graphics 4, colour 0 and its twin 8 in Graphics 16.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const bool clear = shown.DisplayColor(x, y) == RgbPixel{0, 0, 0};
        EXPECT_EQ(png.Alpha(x, y), clear ? 0 : 255) << x << "," << y;
      }
    }
  }
}

struct Layout {
  const char* name;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> options;
  // May be smaller than the number of pixels the bytes hold; the rest is dropped. In g16 two bytes
  // hold 4 pixels and just 3 are asked for, so the right pixel of 85 is never seen.
  int width;
  // blue, green, red of each pixel of the single row
  std::vector<RgbPixel> pixels;
};

TEST(CliDecode, BitsAndColourOptionsGiveThePixelsColours) {
  const RgbPixel black{0, 0, 0}, white{255, 255, 255}, red{0, 0, 255}, cyan{255, 255, 0},
      blue{255, 0, 0}, yellow{0, 255, 255}, darkGreen{0, 146, 0}, green{0, 255, 0};
  // In Graphics 4 each pixel takes one bit from each half of the byte. 166 is 1010 0110: the
  // leftmost pixel has 1 from the high half and 0 from the low half, which is slot 1; the next has
  // 0 and 1, slot 2; then 1 and 1, slot 3; then 0 and 0, slot 0. In Graphics 16 214 is 11010110,
  // whose bits 7, 5, 3, 1 read 1001, which is 9, and bits 6, 4, 2, 0 read 1110, which is 14.
  const std::vector<Layout> cases = {
      // Bit 7 is the leftmost pixel: 173 = 10101101.
      {"g2_default",
       {173},
       {"--mode", "2"},
       8,
       {white, black, white, black, white, white, black, white}},
      {"g2_colours",
       {173},
       {"--mode", "2", "--colours", "Kék,sárga"},
       4,
       {yellow, blue, yellow, blue}},
      // 166: slots 1, 2, 3, 0 (bit 0 of the slot high, bit 1 low).
      {"g4_default", {166}, {"--mode", "4"}, 4, {white, red, cyan, black}},
      {"g4_colours",
       {166},
       {"--mode", "4", "--colours", "4,zöld,BLUE,14"},
       4,
       {green, blue, yellow, darkGreen}},
      {"g4_palette_file",
       {166},
       {"--mode", "4", "--palette-file", "palette.txt"},
       3,
       {green, blue, yellow}},
      // 214 = colours 9 (odd bits) and 14 (even bits).
      {"g16", {214, 85}, {"--mode", "16"}, 3, {blue, yellow, black}},
      // Mask 170 clears the left pixel of the second byte, whatever its sprite bits.
      {"g16_mask_over_bits",
       {0, 214, 170, 214},
       {"--mode", "16", "--format", "maskbin"},
       4,
       {blue, yellow, black, yellow}},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    // One colour number per line, in slot order: 4, 12, 9, 14. Slot 1 is therefore 12, the green
    // expected first in g4_palette_file. It is written for every case, though just that one names
    // it.
    scratch.Write("palette.txt", {'4', '\n', '1', '2', '\n', '9', '\n', '1', '4', '\n'});
    scratch.Write("sprite.bin", c.bytes);
    std::vector<std::string> args = {"decode",     "--width", std::to_string(c.width),
                                     "sprite.bin", "-o",      "out.bmp"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ToolRun run = RunToolIn(scratch, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const Bitmap picture = ReadOnly(scratch / "out.bmp");
    // The size has to be right before the loop, which reads both the picture and the list of
    // expected pixels up to this width.
    ASSERT_EQ(picture.Width(), c.width);
    ASSERT_EQ(picture.Height(), 1);
    for (int x = 0; x < c.width; ++x) {
      const RgbPixel got = picture.DisplayColor(x, 0);
      const RgbPixel& want = c.pixels[static_cast<std::size_t>(x)];
      // The message prints red, green, blue, the reverse of the order in which the expected pixels
      // are written above.
      EXPECT_TRUE(got == want) << "pixel " << x << ": " << int(got.red) << "," << int(got.green)
                               << "," << int(got.blue);
    }
  }
}

TEST(CliDecode, TrseHeightOf255TakesEveryRowTheFileHolds) {
  Scratch scratch;
  // 300 rows do not fit in a one-byte height, so the decoder must count them from the data: 6
  // pixels in Graphics 16 are 3 bytes a row. Stopping at 255 rows would show as a size difference.
  WriteColourPicture(scratch / "tall.bmp", 6, 300, [](int x, int y) { return (x + y) % 16; });
  ASSERT_EQ(RunToolIn(scratch, {"save", "--mode", "16", "--trse", "tall.bmp", "-o", "."}).status, 0);
  ASSERT_EQ(RunToolIn(scratch, {"export-bmp", "--mode", "16", "tall.bmp", "-o", "shown.bmp"}).status,
            0);
  const ToolRun run = RunToolIn(scratch, {"decode", "--mode", "16", "--width", "6", "--format",
                                        "trse", "tall.bin", "-o", "back.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Difference(ReadOnly(scratch / "back.png"), ReadOnly(scratch / "shown.bmp")), "");
}

TEST(CliDecode, EverySpriteOfAFileComesBackAsASheetOrOnePictureEach) {
  for (const std::string format : {"inc", "c"}) {
    SCOPED_TRACE(format);
    Scratch scratch;
    // The inner function keeps its own copy of shift, because it is still called after pick has
    // returned.
    const auto pick = [](int shift) {
      return [shift](int x, int y) { return (x * 5 + y * 3 + shift) % 16; };
    };
    WriteColourPicture(scratch / "ufo.bmp", 6, 3, pick(0));
    // Smaller than ufo in both directions, so the sheet gets an area below it that no sprite
    // covers. All widths here are even, filling whole Graphics 16 bytes, which lets decode run
    // without --width.
    WriteColourPicture(scratch / "ship.bmp", 4, 2, pick(7));
    WriteColourPicture(scratch / "twin.bmp", 6, 3, pick(0));  // the same as ufo
    const std::string saved = format == "inc" ? "all.inc" : "all.h";
    const ToolRun save =
        RunToolIn(scratch, {"save", "--quiet", "--mode", "16", "--mask", "--dedupe", "--format",
                          format, "ufo.bmp", "ship.bmp", "twin.bmp", "-o", saved});
    ASSERT_EQ(save.status, 0) << save.err;
    // twin needs no export of its own, since its pixels are those of ufo and the ufo reference
    // serves for both.
    for (const std::string name : {"ufo", "ship"}) {
      ASSERT_EQ(RunToolIn(scratch, {"export-bmp", "--mode", "16", name + ".bmp", "-o",
                                  name + "-shown.bmp"})
                    .status,
                0);
    }
    const Bitmap a = ReadOnly(scratch / "ufo-shown.bmp");
    const Bitmap b = ReadOnly(scratch / "ship-shown.bmp");

    const ToolRun sheetRun = RunToolIn(scratch, {"decode", "--mode", "16", saved, "-o", "sheet.png"});
    ASSERT_EQ(sheetRun.status, 0) << sheetRun.err;
    // The widths add up, 6 + 4 + 6 = 16, and the height is that of the tallest sprite.
    EXPECT_EQ(sheetRun.out, "sheet.png: 16x3 pixel\n");
    const Bitmap sheet = ReadOnly(scratch / "sheet.png");
    ASSERT_EQ(sheet.Width(), 16);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 16; ++x) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        // Columns 6 to 9 belong to ship. The others belong to ufo (0 to 5) and twin (10 to 15),
        // both compared with the ufo reference: column 12, for example, with its column 2.
        if (x >= 6 && x < 10) {
          if (y < 2) {
            EXPECT_TRUE(sheet.DisplayColor(x, y) == b.DisplayColor(x - 6, y));
          } else {
            EXPECT_EQ(sheet.Alpha(x, y), 0);  // below the lower sprite
          }
          continue;
        }
        EXPECT_TRUE(sheet.DisplayColor(x, y) == a.DisplayColor(x < 6 ? x : x - 10, y));
      }
    }

    // An output name without a picture extension is taken as a folder. The test does not create
    // it, so the tool has to.
    const ToolRun folderRun = RunToolIn(scratch, {"decode", "--mode", "16", saved, "-o", "each"});
    ASSERT_EQ(folderRun.status, 0) << folderRun.err;
    // The pictures are listed in the order the sprites were saved, and the repeated one appears
    // under its own name.
    EXPECT_EQ(folderRun.out, "ufo.png: 6x3 pixel\nship.png: 4x2 pixel\ntwin.png: 6x3 pixel\n");
    EXPECT_EQ(Difference(ReadOnly(scratch / "each/ufo.png"), a), "");
    EXPECT_EQ(Difference(ReadOnly(scratch / "each/ship.png"), b), "");
    EXPECT_EQ(Difference(ReadOnly(scratch / "each/twin.png"), a), "");
  }
}

// The palette saved with a Graphics 4 sprite decodes it in its own colours; colours given on
// the command line still win.
TEST(CliDecode, ThePaletteSavedWithTheSpriteGivesItsColours) {
  for (const std::string format : {"inc", "c"}) {
    SCOPED_TRACE(format);
    Scratch scratch;
    static const int kColours[4] = {4, 14, 9, 11};  // none of the default decode colours
    // The lambda can use kColours without capturing it because the array is static. The top left
    // pixel gets colour 4, which the last check relies on.
    WriteColourPicture(scratch / "p.bmp", 8, 2, [](int x, int y) { return kColours[(x + y) % 4]; });
    const std::string saved = format == "inc" ? "p.inc" : "p.h";
    ASSERT_EQ(RunToolIn(scratch, {"save", "--quiet", "--format", format, "p.bmp", "-o", saved}).status,
              0);
    ASSERT_EQ(RunToolIn(scratch, {"export-bmp", "p.bmp", "-o", "shown.bmp"}).status, 0);
    // Neither --colours nor a palette file is given, so the right colours can come just from the
    // saved file; the default ones would differ at every pixel.
    ASSERT_EQ(RunToolIn(scratch, {"decode", "--quiet", saved, "-o", "back.bmp"}).status, 0);
    EXPECT_EQ(Difference(ReadOnly(scratch / "back.bmp"), ReadOnly(scratch / "shown.bmp")), "");
    ASSERT_EQ(RunToolIn(scratch, {"decode", "--quiet", "--colours", "0,15,10,13", saved, "-o",
                                "given.bmp"})
                  .status,
              0);
    // This pixel was drawn in colour 4 and sits in slot 0, to which the command line gives colour
    // 0. Had the saved palette won, it would still show colour 4.
    EXPECT_TRUE(ReadOnly(scratch / "given.bmp").DisplayColor(0, 0) == TvcRgb(0));
  }
}

}  // namespace
}  // namespace korvanta
