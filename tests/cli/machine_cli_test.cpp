// korvanta-cli's commands around the emulated TVC, end to end: draw-code in the other modes,
// the blitter, and show with its screen picture and cost lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "image/picture_file.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using Scratch = testing_support::TempFolder;
using testing_support::ToolRun;

std::string Ship() {
  return std::string(KORVANTA_TEST_DATA_DIR) + "/golden/draw_code_ship/in/Ship.bmp";
}

using testing_support::RunToolIn;

TEST(MachineCli, DrawCodeWritesTheAskedModeWithItsCopies) {
  Scratch scratch;
  const ToolRun run = RunToolIn(scratch, {"draw-code", "--mode", "2", "--mask", "--shifts",
                                        "--flip", "h", "--name", "hero", Ship(), "-o", "d.asm"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = ReadWholeFile(scratch.File("d.asm"));
  EXPECT_NE(text.find("; Graphics 2,"), std::string::npos) << text;
  for (const std::string label : {"DRAW_hero_s7_SPR", "DRAW_hero_h_s0_SPR", "DRAW_hero_shifts ",
                                  "DRAW_hero_h_shifts "}) {
    EXPECT_NE(text.find("\n" + label), std::string::npos) << label;
  }
}

TEST(MachineCli, BlitterGoesToStandardOutputOrTheNamedFile) {
  Scratch scratch;
  const ToolRun plain = RunToolIn(scratch, {"blitter", "--format", "bin", "--mode", "4"});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("BLIT_BIN "), std::string::npos) << plain.out;
  EXPECT_NE(plain.out.find("LDIR"), std::string::npos);
  // bin with a mask is the mask + sprite layout, as maskbin.
  const ToolRun masked =
      RunToolIn(scratch, {"blitter", "--format", "bin", "--mask", "--syntax", "sdas", "-o", "b.s"});
  ASSERT_EQ(masked.status, 0) << masked.err;
  EXPECT_NE(ReadWholeFile(scratch.File("b.s")).find("BLIT_MASKBIN::"), std::string::npos);
  // A text file of the tool: every line ends with CR LF, none with a bare LF.
  const std::string file = ReadWholeFile(scratch.File("b.s"));
  for (std::size_t at = file.find('\n'); at != std::string::npos; at = file.find('\n', at + 1))
    ASSERT_TRUE(at > 0 && file[at - 1] == '\r') << "bare LF at byte " << at;
  const ToolRun refused = RunToolIn(scratch, {"blitter", "--format", "inc"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("bin vagy maskbin"), std::string::npos) << refused.err;
}

TEST(MachineCli, ShowWritesTheScreenAndEachSpritesCost) {
  Scratch scratch;
  const ToolRun run =
      RunToolIn(scratch, {"show", "--mode", "16", "--transparent", "0", "--shifts", "--at", "33,100",
                        "--border", "Kék", Ship(), Ship(), "-o", "screen.png"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Ship.bmp: "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(" T-ciklus (a 50 Hz-es képkocka "), std::string::npos) << run.out;
  const Bitmap screen = ReadPictureFile(scratch.File("screen.png")).frames.at(0);
  EXPECT_EQ(screen.Width(), 512);
  EXPECT_EQ(screen.Height(), 480);
  EXPECT_EQ(screen.DisplayColor(0, 0), (RgbPixel{255, 0, 0}));  // light blue, the background

  const ToolRun blitted =
      RunToolIn(scratch, {"show", "--mode", "4", "--routine", "blitter", Ship(), "-o", "s.png"});
  ASSERT_EQ(blitted.status, 0) << blitted.err;
  EXPECT_NE(blitted.out.find(" bájt adat, "), std::string::npos) << blitted.out;
  const ToolRun offScreen =
      RunToolIn(scratch, {"show", "--mode", "16", "--shifts", "--at", "125,0", Ship(), "-o", "x.png"});
  EXPECT_EQ(offScreen.status, 1);
  EXPECT_FALSE(fs::exists(scratch.File("x.png")));
  // Inside a byte the sprite as it is cannot be drawn: that takes the pre-shifted copies.
  const ToolRun insideAByte =
      RunToolIn(scratch, {"show", "--mode", "16", "--at", "1,0", Ship(), "-o", "x.png"});
  EXPECT_EQ(insideAByte.status, 1);
  EXPECT_NE(insideAByte.err.find("--shifts"), std::string::npos) << insideAByte.err;
}

}  // namespace
}  // namespace korvanta
