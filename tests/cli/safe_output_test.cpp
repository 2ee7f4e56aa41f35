// What korvanta-cli must never do with hostile names and paths: write outside the folder,
// write over a picture it reads, let two pictures share one output, or write a label an
// assembler refuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "image/png_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::RunCliTool;
using testing_support::ShellQuote;
using testing_support::TempFolder;
using testing_support::ToolRun;

const std::string kUnsafeName =
    "A sprite neve nem tartalmazhat mappa-elválasztót vagy vezérlőkaraktert, és nem lehet \".\" "
    "vagy \"..\"! Ebből a névből fájlnév lesz, ezért a mentés elmarad. Név: ";
const std::string kOutputIsPicture =
    "A kimeneti fájl megegyezik egy megnyitott képpel, ezért a mentés elmarad. Fájl: ";
const std::string kTwoPicturesOneFile =
    "Két kép ugyanabba a fájlba kerülne, ezért a mentés elmarad. Fájl: ";
const std::string kPaletteIsOutput =
    "A palettafájl a mentés egy másik kimenetével azonos, ezért a mentés elmarad. Fájl: ";

// A small 24-bit picture in four TVC colours (black, red, green, white).
void WriteSprite(const std::string& path, int variant = 0) {
  Bitmap picture(6, 2, PixelFormat::TrueColor24);
  const RgbPixel colours[4] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 6; ++x) picture.SetPixel(x, y, colours[(x + y + variant) % 4]);
  }
  WriteBmpFile(path, picture);
}

// Every file below a folder with its bytes, to prove a refused command changed nothing.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[entry.path().string()] = ReadWholeFile(entry.path().string());
    } else {
      files[entry.path().string()] = "<folder>";
    }
  }
  return files;
}

bool HavePasmo() {
  return std::system("pasmo --version >/dev/null 2>&1") == 0 ||
         std::system("command -v pasmo >/dev/null 2>&1") == 0;
}

// Assembles a file with Debian's pasmo; the error output on failure.
std::string Assemble(const std::filesystem::path& folder, const std::string& source) {
  const std::string command = "cd " + ShellQuote(folder.string()) + " && pasmo " +
                              ShellQuote(source) + " out.bin >pasmo.log 2>&1";
  const int status = std::system(command.c_str());
  const std::string log = ReadWholeFile((folder / "pasmo.log").string());
  std::filesystem::remove(folder / "pasmo.log");
  std::filesystem::remove(folder / "out.bin");
  return status == 0 ? "" : "pasmo failed: " + log;
}

// --- names that would leave the folder -------------------------------------------------------

struct HostileName {
  const char* label;
  std::string name;
  std::string shown;     // the name as the refusal shows it; empty when the name is accepted
  std::string fileName;  // the include file an accepted name gives (the label's rule)
  std::string binName;   // the one binary file it gives (the field as typed)
};

class HostileNames : public ::testing::TestWithParam<HostileName> {};

// The include file of a save without -o and the one-file binary are named after the sprite.
TEST_P(HostileNames, DerivedFileNamesStayInTheFolderOrNothingIsWritten) {
  const HostileName& c = GetParam();
  TempFolder root;
  const std::filesystem::path work = root.Path() / "work";
  std::filesystem::create_directories(work / "sub");
  WriteSprite((work / "hero.bmp").string());
  const std::string name = c.name == "<abs>" ? (root.Path() / "abs" / "x9").string() : c.name;
  std::filesystem::create_directories(root.Path() / "abs");

  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{}, std::vector<std::string>{"--format", "bin", "--one-file"}}) {
    SCOPED_TRACE(extra.empty() ? "include file" : "one binary file");
    const auto before = Snapshot(root.Path());
    std::vector<std::string> args = {"save", "--mode", "4", "--mask", "--name", name};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("hero.bmp");
    const ToolRun run = RunCliTool(work, args);
    if (!c.shown.empty() || c.name == "<abs>") {
      // The field holds 20 characters: the refusal names what is left of the path.
      const std::string shown = c.name == "<abs>" ? name.substr(0, 20) : c.shown;
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, kUnsafeName + shown + "\n");
      EXPECT_EQ(Snapshot(root.Path()), before);
      continue;
    }
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string file = extra.empty() ? c.fileName + ".inc" : c.binName + ".bin";
    EXPECT_TRUE(std::filesystem::exists(work / file)) << file;
    auto after = Snapshot(root.Path());
    after.erase((work / file).string());
    EXPECT_EQ(after, before);
    if (extra.empty() && HavePasmo()) {
      EXPECT_EQ(Assemble(work, file), "");
    }
    std::filesystem::remove(work / file);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileNames,
    ::testing::Values(
        HostileName{"parent", "../x", "../x", "", ""}, HostileName{"root", "/", "/", "", ""},
        HostileName{"absolute", "<abs>", "", "", ""},
        HostileName{"backslash", "a\\b", "a\\b", "", ""}, HostileName{"dot", ".", ".", "", ""},
        HostileName{"dotdot", "..", "..", "", ""}, HostileName{"linefeed", "a\nb", "a?b", "", ""},
        HostileName{"tab", "a\tb", "a?b", "", ""},
        // The field holds 20 characters: the rest is cut, as typing would.
        HostileName{"long", std::string(300, 'x'), "", std::string(20, 'x'), std::string(20, 'x')},
        HostileName{"accents", "Hős lövés", "", "Hős_lövés", "Hős lövés"},
        HostileName{"digits", "01", "", "01", "01"},
        HostileName{"semicolon", "a;b", "", "a;b", "a;b"},
        HostileName{"blank", "my hero", "", "my_hero", "my hero"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- labels -----------------------------------------------------------------------------------

// Titles and names that gave include files and routines pasmo refused.
TEST(Labels, IncludeFilesAndRoutinesOfAwkwardNamesAssemble) {
  if (!HavePasmo()) GTEST_SKIP() << "pasmo is not installed";
  TempFolder folder;
  for (const char* title : {"player-walk-1", "01", "Hős lövés 1", "a", "ld", "same"}) {
    WriteSprite(folder / (std::string(title) + ".bmp"));
  }
  std::filesystem::create_directory(folder.Path() / "other");
  WriteSprite((folder.Path() / "other" / "same.bmp").string(), 1);

  const std::vector<std::vector<std::string>> saves = {
      {"save", "--mode", "16", "--mask", "--size", "player-walk-1.bmp", "01.bmp", "Hős lövés 1.bmp",
       "a.bmp", "ld.bmp", "same.bmp", "other/same.bmp", "-o", "all.inc"},
      {"save", "--mode", "2", "--name", "a;b", "01.bmp", "-o", "one.inc"},
      {"draw-code", "--name", "my hero", "--transparent", "0", "player-walk-1.bmp", "01.bmp",
       "same.bmp", "other/same.bmp", "-o", "draw.asm"},
      {"draw-code", "--name", "x\ny", "a.bmp", "-o", "lf.asm"},
  };
  for (const auto& args : saves) {
    const ToolRun run = RunCliTool(folder.Path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string& file = args.back();
    if (file.ends_with(".asm")) {
      std::ofstream(folder / "main.asm") << "SPRITE_VRAM_POS EQU 32768\n INCLUDE " << file << "\n";
      EXPECT_EQ(Assemble(folder.Path(), "main.asm"), "") << file;
    } else {
      EXPECT_EQ(Assemble(folder.Path(), file), "") << file;
    }
  }
  // Two pictures of one title get "_2"; a register name gets "_"; a digit a leading "_".
  const std::string all = ReadWholeFile(folder / "all.inc");
  for (const char* label : {"\r\nplayer_walk_1 ", "\r\n_01 ", "\r\nHos_loves_1 ", "\r\na_ ",
                            "\r\nld_ ", "\r\nsame ", "\r\nsame_2 ", "\r\nsameMask_2 "}) {
    EXPECT_NE(all.find(label), std::string::npos) << label;
  }
  EXPECT_NE(ReadWholeFile(folder / "draw.asm").find("DRAW_my_hero_SPR "), std::string::npos);
}

// --- outputs over inputs ----------------------------------------------------------------------

struct Clash {
  const char* label;
  std::vector<std::string> args;
  std::string err;
};

class Clashes : public ::testing::TestWithParam<Clash> {};

TEST_P(Clashes, NothingIsWrittenAndEveryPictureStaysAsItWas) {
  const Clash& c = GetParam();
  TempFolder folder;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "hero.bmp", "hero-Mask.bmp",
                           "walk_animation_frame_01.bmp", "walk_animation_frame_02.bmp"}) {
    WriteSprite(folder / name, name[0]);
  }
  std::filesystem::create_directory(folder.Path() / "one");
  std::filesystem::create_directory(folder.Path() / "two");
  WriteSprite((folder.Path() / "one" / "hero.bmp").string(), 1);
  WriteSprite((folder.Path() / "two" / "hero.bmp").string(), 2);
  const auto before = Snapshot(folder.Path());

  const ToolRun run = RunCliTool(folder.Path(), c.args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(Snapshot(folder.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Clashes,
    ::testing::Values(
        Clash{"include_over_second_picture",
              {"save", "a.bmp", "b.bmp", "c.bmp", "-o", "b.bmp"},
              kOutputIsPicture + "b.bmp\n"},
        Clash{"include_over_itself_other_spelling",
              {"save", "a.bmp", "-o", "./one/../a.bmp"},
              kOutputIsPicture + "./one/../a.bmp\n"},
        Clash{"export_bmp", {"export-bmp", "a.bmp", "-o", "a.bmp"}, kOutputIsPicture + "a.bmp\n"},
        Clash{"draw_code",
              {"draw-code", "a.bmp", "b.bmp", "-o", "b.bmp"},
              kOutputIsPicture + "b.bmp\n"},
        Clash{"char_defs", {"char-defs", "a.bmp", "-o", "a.bmp"}, kOutputIsPicture + "a.bmp\n"},
        Clash{"same_title_in_two_folders",
              {"save", "--format", "bin", "one/hero.bmp", "two/hero.bmp"},
              kTwoPicturesOneFile + "hero.bin (one/hero.bmp, two/hero.bmp)\n"},
        Clash{"titles_equal_in_20_characters",
              {"save", "--format", "maskbin", "walk_animation_frame_01.bmp",
               "walk_animation_frame_02.bmp"},
              kTwoPicturesOneFile + "walk_animation_frame.bin (walk_animation_frame_01.bmp, "
                                    "walk_animation_frame_02.bmp)\n"},
        // The palette file joins the same checks, for a text save and a binary save.
        Clash{"palette_over_picture",
              {"save", "a.bmp", "--palette-out", "a.bmp", "-o", "a.inc"},
              kOutputIsPicture + "a.bmp\n"},
        Clash{"palette_over_include",
              {"save", "a.bmp", "--palette-out", "./x.inc", "-o", "x.inc"},
              kPaletteIsOutput + "./x.inc\n"},
        Clash{"palette_over_c_header",
              {"save", "--format", "c", "a.bmp", "--palette-out", "x.h", "-o", "x.h"},
              kPaletteIsOutput + "x.h\n"},
        Clash{"palette_over_mask_file",
              {"save", "--format", "bin", "--mask", "a.bmp", "--palette-out", "a-Mask.bin"},
              kPaletteIsOutput + "a-Mask.bin\n"},
        Clash{"mask_file_of_one_is_sprite_file_of_other",
              {"save", "--format", "bin", "--mask", "hero.bmp", "hero-Mask.bmp"},
              kTwoPicturesOneFile + "hero-Mask.bin (hero.bmp, hero-Mask.bmp)\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// --- alpha ------------------------------------------------------------------------------------

// A PNG's mask is its alpha: its transparent pixels are clear in the mask with sprite bits 0,
// so where no opaque pixel has the colour the colour rule treats as transparent, the bytes are
// those of the picture painted in that colour. In Graphics 4 the first opaque colour (the green
// of pixel (1, 0)) takes slot 0, which the colour rule would make transparent: there the
// green pixels stay opaque and only the transparent ones are clear.
TEST(PngAlpha, MaskBytesAreTheAlphasAndEqualThePaintedPictureWhereNoColourIsLost) {
  TempFolder folder;
  const RgbPixel opaque[3] = {{0, 0, 255}, {0, 255, 0}, {255, 255, 255}};  // red, green, white
  auto transparentAt = [](int x, int y) { return (x + 2 * y) % 3 == 0; };
  Bitmap withAlpha(7, 3, PixelFormat::TrueColor24);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 7; ++x) {
      withAlpha.SetPixel(x, y, opaque[(x + y) % 3]);
      if (transparentAt(x, y)) withAlpha.SetAlpha(x, y, 0);
    }
  }
  WritePngFile(folder / "alpha.png", withAlpha);

  struct Mode {
    std::vector<std::string> options;
    RgbPixel paint;  // the colour the colour rule treats as transparent
    int perByte;
    bool paintedAgrees;
  };
  const Mode modes[] = {{{"--mode", "2"}, {0, 0, 0}, 8, true},
                        {{"--mode", "4"}, {0, 255, 0}, 4, false},
                        {{"--mode", "16", "--transparent", "13"}, {255, 255, 0}, 2, true}};  // cyan
  for (const Mode& mode : modes) {
    SCOPED_TRACE(mode.options[1]);
    Bitmap painted(7, 3, PixelFormat::TrueColor24);
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) {
        painted.SetPixel(x, y, transparentAt(x, y) ? mode.paint : opaque[(x + y) % 3]);
      }
    }
    WriteBmpFile(folder / "painted.bmp", painted);
    for (const char* name : {"alpha.png", "painted.bmp"}) {
      std::vector<std::string> args = {"save", "--format", "maskbin", "--mask"};
      args.insert(args.end(), mode.options.begin(), mode.options.end());
      args.push_back(name);
      const ToolRun run = RunCliTool(folder.Path(), args);
      ASSERT_EQ(run.status, 0) << run.err;
    }
    const std::string alpha = ReadWholeFile(folder / "alpha.bin");
    EXPECT_EQ(alpha == ReadWholeFile(folder / "painted.bin"), mode.paintedAgrees);
    // Mask bytes come first in each pair: all of a pixel's bits set exactly where it is clear.
    const int rowBytes = (7 + mode.perByte - 1) / mode.perByte;
    ASSERT_EQ(alpha.size(), static_cast<std::size_t>(2 * rowBytes * 3));
    const int bitsPerPixel = 8 / mode.perByte;
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 7; ++x) {
        const auto maskByte = static_cast<unsigned char>(
            alpha[static_cast<std::size_t>(2 * (y * rowBytes + x / mode.perByte))]);
        int set = 0;
        for (int bit = 0; bit < 8; ++bit) {
          // The bits of position p: Graphics 2 bit 7-p, Graphics 4 bits 7-p and 3-p,
          // Graphics 16 the odd bits for p 0 and the even ones for p 1.
          const int p = x % mode.perByte;
          const bool owned = mode.perByte == 8   ? bit == 7 - p
                             : mode.perByte == 4 ? (bit == 7 - p || bit == 3 - p)
                                                 : bit % 2 == 1 - p;
          if (owned && (maskByte >> bit & 1)) ++set;
        }
        EXPECT_EQ(set, transparentAt(x, y) ? bitsPerPixel : 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace korvanta
