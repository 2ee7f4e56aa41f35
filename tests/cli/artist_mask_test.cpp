// A picture drawn with transparency keeps the artist's mask: saved in every mode, with and
// without the best palette, then decoded (in the colours of the palette saved with it), every
// opaque pixel comes back opaque and in its own colour, every transparent one transparent.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "convert/colours/tvc_colors.h"
#include "image/bitmap.h"
#include "image/picture_file.h"
#include "image/png_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::RunCliTool;
using testing_support::TempFolder;
using testing_support::ToolRun;

// A 16 x 16 hero: '.' transparent, 'h' hair (the first colour met), 'k' eyes, belt and boots,
// 's' skin, 'c' clothes. 'k' is the colour that the colour rule made transparent.
constexpr const char* kHero[16] = {
    "......hhhh......", ".....hhhhhh.....", ".....hsssss.....", ".....skssks.....",
    ".....ssssss.....", "......ssss......", "....cccccccc....", "...cccccccccc...",
    "...s.cccccc.s...", "...s.kkkkkk.s...", ".....cccccc.....", ".....cc..cc.....",
    ".....cc..cc.....", ".....cc..cc.....", "....kkk..kkk....", "....kkk..kkk....",
};

struct MaskCase {
  const char* name;
  std::string mode;
  std::map<char, int> colours;  // TVC colour of each letter
  std::vector<std::string> options;
};

TEST(ArtistMask, EveryOpaquePixelStaysOpaqueInItsOwnColour) {
  const std::map<char, int> sixteen = {{'h', 14}, {'k', 0}, {'s', 10}, {'c', 9}};
  const std::map<char, int> four = {{'h', 14}, {'k', 0}, {'s', 10}, {'c', 13}};
  const std::map<char, int> blackWhite = {{'h', 15}, {'k', 0}, {'s', 15}, {'c', 15}};
  const std::map<char, int> blackRed = {{'h', 10}, {'k', 0}, {'s', 10}, {'c', 10}};
  const std::vector<MaskCase> cases = {
      {"g16", "16", sixteen, {}},
      {"g16_black_transparent_colour", "16", sixteen, {"--transparent", "0"}},
      {"g4", "4", four, {}},
      {"g4_best_palette", "4", four, {"--palette-auto"}},
      {"g2", "2", blackWhite, {}},
      {"g2_best_pair", "2", blackRed, {"--palette-auto"}},
  };
  for (const MaskCase& c : cases) {
    for (const std::string format : {"inc", "c"}) {
      SCOPED_TRACE(std::string(c.name) + " " + format);
      TempFolder folder;
      Bitmap hero(16, 16, PixelFormat::TrueColor24);
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const char letter = kHero[y][x];
          // Transparent pixels hold a colour that must not leak: white, the hair's in Graphics 2.
          hero.SetPixel(x, y, TvcRgb(letter == '.' ? 15 : c.colours.at(letter)));
          if (letter == '.') hero.SetAlpha(x, y, 0);
        }
      }
      WritePngFile(folder / "hero.png", hero);
      const std::string saved = "hero." + std::string(format == "inc" ? "inc" : "h");
      std::vector<std::string> save = {"save", "--quiet", "--mode",   c.mode, "--mask",
                                       "--format", format, "hero.png", "-o",   saved};
      save.insert(save.end(), c.options.begin(), c.options.end());
      const ToolRun run = RunCliTool(folder.Path(), save);
      ASSERT_EQ(run.status, 0) << run.err;
      const ToolRun decoded = RunCliTool(
          folder.Path(), {"decode", "--quiet", "--mode", c.mode, saved, "-o", "back.png"});
      ASSERT_EQ(decoded.status, 0) << decoded.err;
      PictureReadResult back = ReadPictureFile(folder / "back.png");
      ASSERT_EQ(back.status, PictureStatus::Ok);
      const Bitmap& picture = back.frames.front();
      ASSERT_EQ(picture.Width(), 16);
      ASSERT_EQ(picture.Height(), 16);
      int wrong = 0;
      for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
          const char letter = kHero[y][x];
          if (letter == '.') {
            wrong += picture.Alpha(x, y) != 0;
          } else {
            wrong += picture.Alpha(x, y) != 255 ||
                     !(picture.DisplayColor(x, y) == TvcRgb(c.colours.at(letter)));
          }
        }
      }
      EXPECT_EQ(wrong, 0) << ReadWholeFile(folder / saved);
    }
  }
}

}  // namespace
}  // namespace korvanta
