// Pictures that hold several sprites: the frames of a sprite sheet and of an animated GIF each
// become a picture of the selection.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "convert/colours/tvc_colors.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/png_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::RunCliTool;
using testing_support::ShellQuote;
using testing_support::TempFolder;
using testing_support::ToolRun;

// A 4 x 3 sheet of 4 x 2 frames, each a TVC colour of its own; frame 6 is fully transparent
// and frame 9 repeats frame 2. widthExtra columns on the right make frames cut short.
Bitmap Sheet(int widthExtra) {
  Bitmap sheet(16 + widthExtra, 6, PixelFormat::TrueColor24);
  for (int y = 0; y < sheet.Height(); ++y) {
    for (int x = 0; x < sheet.Width(); ++x) {
      const int frame = (y / 2) * 4 + std::min(x / 4, 3) + 1;  // 1..12
      const int colour = frame == 9 ? 3 : frame + 1;           // frame 2 has colour 3
      sheet.SetPixel(x, y, TvcRgb(colour));
      if (frame == 6) sheet.SetAlpha(x, y, 0);
    }
  }
  return sheet;
}

TEST(SpriteSheet, FramesBecomeSpritesEmptyOnesAreSkippedRepeatsBecomeEquates) {
  TempFolder folder;
  WritePngFile(folder / "sheet.png", Sheet(0));
  const ToolRun run = RunCliTool(folder.Path(), {"save", "--mode", "16", "--mask", "--frames",
                                                 "4x2", "--dedupe", "sheet.png", "-o", "all.inc"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "sheet: 11 képkocka, 1 üres kihagyva, 0 csonka kihagyva\n"
            "Betöltve: PNG 16x6 pixel, 8 bit RGBA, 11 db\n"
            "sheet_9: ugyanaz, mint sheet_2, nem lett újra mentve.\n"
            "all.inc mentése kész.\n");
  const std::string text = ReadWholeFile(folder / "all.inc");
  for (int frame = 1; frame <= 12; ++frame) {
    std::string rowLabel = "sheet_" + std::to_string(frame);
    rowLabel = "\r\n" + rowLabel + std::string(21 - rowLabel.size(), ' ') + "DB ";
    EXPECT_EQ(text.find(rowLabel) != std::string::npos, frame != 6 && frame != 9) << frame;
  }
  EXPECT_NE(text.find("\r\nsheet_9              EQU sheet_2\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nsheet_9Mask          EQU sheet_2Mask\r\n"), std::string::npos);

  if (std::system("command -v pasmo >/dev/null 2>&1") == 0) {
    const std::string command =
        "cd " + ShellQuote(folder.Path().string()) + " && pasmo all.inc all.bin >pasmo.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder / "pasmo.log");
  }

  // The binary save names each frame's file after it and skips the empty and repeated ones.
  std::filesystem::create_directory(folder.Path() / "bin");
  const ToolRun binary =
      RunCliTool(folder.Path(), {"save", "--format", "bin", "--mode", "16", "--frames", "4x2",
                                 "--dedupe", "sheet.png", "--out-dir", "bin"});
  ASSERT_EQ(binary.status, 0) << binary.err;
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "bin")) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{
                       "sheet_1.bin", "sheet_10.bin", "sheet_11.bin", "sheet_12.bin", "sheet_2.bin",
                       "sheet_3.bin", "sheet_4.bin", "sheet_5.bin", "sheet_7.bin", "sheet_8.bin"}));
  // Frame 3 is colour 4 (dark green) all over: 2 bytes a row of two pixels each.
  EXPECT_EQ(ReadWholeFile(folder / "bin/sheet_3.bin"), std::string(4, '\x30'));
}

// A C header of a sheet: every frame named after --name, a repeat named again as the earlier
// frame, and a table in frame order with the empty frame's place left 0 (or, with
// --keep-empty, the empty frame saved as a transparent frame); the header compiles.
TEST(SpriteSheet, CHeaderEndsWithTheFrameTableInFrameOrder) {
  for (const bool keepEmpty : {false, true}) {
    SCOPED_TRACE(keepEmpty ? "keep-empty" : "empty skipped");
    TempFolder folder;
    WritePngFile(folder / "sheet.png", Sheet(0));
    std::vector<std::string> args = {"save", "--mode",   "16",     "--mask", "--frames", "4x2",
                                     "--dedupe", "--format", "c", "--name", "hero", "sheet.png",
                                     "-o", "walk.h"};
    if (keepEmpty) args.push_back("--keep-empty");
    const ToolRun run = RunCliTool(folder.Path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
              keepEmpty ? "sheet: 12 képkocka, 0 üres kihagyva, 0 csonka kihagyva"
                        : "sheet: 11 képkocka, 1 üres kihagyva, 0 csonka kihagyva");
    EXPECT_NE(run.out.find("sheet_9: ugyanaz, mint sheet_2, nem lett újra mentve."),
              std::string::npos);
    const std::string text = ReadWholeFile(folder / "walk.h");
    EXPECT_NE(text.find("static const unsigned char hero_1[] = {"), std::string::npos) << text;
    EXPECT_EQ(text.find("sheet_"), std::string::npos) << text;
    EXPECT_NE(text.find("#define hero_9 hero_2\r\n#define hero_9_mask hero_2_mask\r\n"),
              std::string::npos);
    std::string table = "#define hero_FRAMES 12\r\n"
                        "static const unsigned char* const hero_frames[hero_FRAMES] = {\r\n";
    for (int frame = 1; frame <= 12; ++frame) {
      // Frame 7 is black all over, which the colour rule (Graphics 16, black transparent) makes
      // all clear: the same bytes as the empty frame 6 when that is kept.
      const int entry = frame == 9 ? 2 : frame == 7 && keepEmpty ? 6 : frame;
      table += frame == 6 && !keepEmpty ? "    0,\r\n"
                                        : "    hero_" + std::to_string(entry) + ",\r\n";
    }
    EXPECT_NE(text.find(table + "};\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("static const unsigned char hero_6[]") != std::string::npos, keepEmpty);

    if (std::system("command -v sdcc >/dev/null 2>&1") == 0) {
      std::ofstream(folder.Path() / "main.c")
          << "#include \"walk.h\"\nunsigned char f(void) { return hero_frames[8][0] + "
             "hero_frames[0][1]; }\n";
      const std::string command = "cd " + ShellQuote(folder.Path().string()) +
                                  " && sdcc -mz80 -c main.c >sdcc.log 2>&1";
      EXPECT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder / "sdcc.log");
    }
  }
}

TEST(SpriteSheet, FramesTheSheetCutsShortAreSkippedAndCounted) {
  TempFolder folder;
  WritePngFile(folder / "wide.png", Sheet(3));
  const ToolRun run =
      RunCliTool(folder.Path(), {"info", "--mode", "16", "--frames", "4x2", "wide.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Frames lost to the edge are a warning: on standard error, with --quiet too.
  EXPECT_EQ(run.err, "wide: 11 képkocka, 1 üres kihagyva, 3 csonka kihagyva\n");
  const ToolRun quiet = RunCliTool(
      folder.Path(), {"info", "--quiet", "--mode", "16", "--frames", "4x2", "wide.png"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, run.err);
}

int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* bytes = static_cast<std::string*>(gif->UserData);
  bytes->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  return length;
}

// An animation of three 4 x 2 frames, each of one colour of the table.
std::string ThreeFrameGif() {
  std::string bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendBytes, &error);
  GifColorType colours[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 4, 2, 2, 0, map);
  GifFreeMapObject(map);
  for (int frame = 1; frame <= 3; ++frame) {
    const GraphicsControlBlock control{DISPOSE_DO_NOT, false, 10, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const auto length = static_cast<int>(EGifGCBToExtension(&control, extension));
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, length, extension);
    EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr);
    std::vector<GifPixelType> row(4, static_cast<GifPixelType>(frame));
    for (int y = 0; y < 2; ++y) EGifPutLine(gif, row.data(), 4);
  }
  EGifCloseFile(gif, &error);
  return bytes;
}

TEST(AnimatedGif, EveryFrameIsSavedAsItsOwnSprite) {
  TempFolder folder;
  const std::string gif = ThreeFrameGif();
  folder.Write("walk.gif", std::vector<std::uint8_t>(gif.begin(), gif.end()));
  const ToolRun run = RunCliTool(folder.Path(), {"save", "--mode", "16", "--format", "bin",
                                                 "--one-file", "--name", "walk", "walk.gif"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out,
            "Betöltve: GIF 4x2 pixel, 2 bit indexed, 3 db\n"
            "walk_1 mentése kész.\nwalk_2 mentése kész.\nwalk_3 mentése kész.\n");
  // Red (10), green (12) and blue (9), two pixels a byte, two bytes a row, two rows each.
  EXPECT_EQ(ReadWholeFile(folder / "walk.bin"),
            std::string(4, '\xCC') + std::string(4, '\xF0') + std::string(4, '\xC3'));
}

}  // namespace
}  // namespace korvanta
