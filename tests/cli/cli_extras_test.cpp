// korvanta-cli run end to end for the auxiliary outputs: export-bmp, draw-code, char-defs,
// tunnel and colour-sample. Their golden cases run in golden_cases_test.cpp.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

using Scratch = testing_support::TempFolder;
using testing_support::RunToolIn;
using testing_support::ToolRun;

std::string Golden(const std::string& caseName, const std::string& file = "") {
  return std::string(KORVANTA_TEST_DATA_DIR) + "/golden/" + caseName + (file.empty() ? "" : "/") +
         file;
}


TEST(CliExtras, TunnelAndColourSampleWriteTheirDefaultFilesInTheWorkingFolder) {
  Scratch scratch;
  const ToolRun tunnel = RunToolIn(scratch, {"tunnel"});
  EXPECT_EQ(tunnel.status, 0) << tunnel.err;
  EXPECT_EQ(tunnel.out, "");
  const std::string tables = ReadWholeFile(scratch.File("TunnelData.asm"));
  EXPECT_EQ(std::count(tables.begin(), tables.end(), '\n'), 64);
  EXPECT_EQ(tables.rfind("Tunnel1 DB ", 0), 0u);

  const ToolRun sample = RunToolIn(scratch, {"colour-sample"});
  EXPECT_EQ(sample.status, 0) << sample.err;
  EXPECT_EQ(sample.out, "");
  EXPECT_EQ(fs::file_size(scratch.File("TVC-szinek.bmp")), 24054u);

  EXPECT_EQ(RunToolIn(scratch, {"tunnel", "-o", "t2.asm"}).status, 0);
  EXPECT_EQ(ReadWholeFile(scratch.File("t2.asm")), tables);
  EXPECT_EQ(RunToolIn(scratch, {"colour-sample", "-o", "c2.bmp"}).status, 0);
  EXPECT_EQ(ReadWholeFile(scratch.File("c2.bmp")), ReadWholeFile(scratch.File("TVC-szinek.bmp")));
}

TEST(CliExtras, DrawCodeIsGraphics16WithoutModeAndNamesLaterPicturesByTitle) {
  Scratch scratch;
  fs::copy_file(Golden("draw_code_ship", "in/Ship.bmp"), scratch.File("enemy.bmp"));
  const ToolRun run =
      RunToolIn(scratch, {"draw-code", "--transparent", "Fekete",
                        Golden("draw_code_ship", "in/Ship.bmp"), "enemy.bmp", "-o", "all.asm"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::string ship = ReadWholeFile(Golden("draw_code_ship", "out/Ship.asm"));
  std::string enemy = ship;
  for (std::size_t at; (at = enemy.find("DRAW_Ship_SPR     ")) != std::string::npos;) {
    enemy.replace(at, 18, "DRAW_enemy1_SPR   ");
  }
  for (std::size_t at; (at = enemy.find("DRAW_Ship_SPR")) != std::string::npos;) {
    enemy.replace(at, 13, "DRAW_enemy1_SPR");
  }
  EXPECT_EQ(ReadWholeFile(scratch.File("all.asm")), ship + enemy);
}

TEST(CliExtras, CharDefsWithAnUnreadablePictureFailsTheRunAndWritesNothing) {
  Scratch scratch;
  std::ofstream(scratch.File("broken.bmp")) << "BM but not really";
  const std::string bars = Golden("char_defs_example", "in/Bars.bmp");
  const ToolRun run =
      RunToolIn(scratch, {"char-defs", "--mode", "16", bars, "broken.bmp", bars, "-o", "defs.inc"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("broken.bmp"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(scratch.File("defs.inc")));
}

TEST(CliExtras, WriteFailuresEndWithStatusOne) {
  Scratch scratch;
  const std::string ship = Golden("draw_code_ship", "in/Ship.bmp");
  const ToolRun exportRun = RunToolIn(scratch, {"export-bmp", ship, "-o", "missing/x.bmp"});
  EXPECT_EQ(exportRun.status, 1);
  EXPECT_NE(exportRun.err.find("Az exportálás nem sikerült.\nA mappa nem létezik: missing\n"),
            std::string::npos)
      << exportRun.err;
  const ToolRun drawRun = RunToolIn(scratch, {"draw-code", ship, "-o", "missing/x.asm"});
  EXPECT_EQ(drawRun.status, 1);
  EXPECT_NE(drawRun.err.find("A TVC sprite kirakó assembly fájl mentése nem sikerült."),
            std::string::npos)
      << drawRun.err;
  EXPECT_EQ(RunToolIn(scratch, {"char-defs", ship, "-o", "missing/x.inc"}).status, 1);
  EXPECT_EQ(RunToolIn(scratch, {"tunnel", "-o", "missing/t.asm"}).status, 1);
  EXPECT_EQ(RunToolIn(scratch, {"colour-sample", "-o", "missing/c.bmp"}).status, 1);
}

}  // namespace
}  // namespace korvanta
