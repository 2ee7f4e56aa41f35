#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace korvanta::cli {
namespace {

struct CliResult {
  int status;
  std::string out;
  std::string err;
};

// Run in English: the texts are checked word for word here, and in both languages by the
// language test.
CliResult RunTool(const std::vector<std::string>& args) {
  ::setenv("KORVANTA_LANG", "en", 1);
  std::ostringstream out, err;
  const int status = RunCli(args, out, err);
  ::unsetenv("KORVANTA_LANG");
  return {status, out.str(), err.str()};
}

struct UsageCase {
  std::vector<std::string> args;
  std::string reason;  // part of the one-line reason
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrors, ExitTwoWithOneLineReasonAndAPointerToHelp) {
  const CliResult result = RunTool(GetParam().args);
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.out.empty());
  const std::string firstLine = result.err.substr(0, result.err.find('\n'));
  EXPECT_NE(firstLine.find(GetParam().reason), std::string::npos) << firstLine;
  EXPECT_EQ(result.err.substr(firstLine.size()), "\ntry 'korvanta-cli --help'\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cli, UsageErrors,
    ::testing::Values(
        UsageCase{{}, "no command"}, UsageCase{{"paint", "a.bmp"}, "unknown command: 'paint'"},
        UsageCase{{"save", "--shiny", "a.bmp"}, "unknown option: '--shiny'"},
        UsageCase{{"save", "a.bmp", "--mode"}, "--mode: its value is missing"},
        UsageCase{{"save", "--mode", "8", "a.bmp"}, "--mode: 2, 4 or 16 expected, not '8'"},
        UsageCase{{"save", "--format", "hex", "a.bmp"}, "--format: inc, bin, maskbin or c expected"},
        UsageCase{{"save", "--tolerance", "black=171", "a.bmp"}, "black: 0..170 expected"},
        UsageCase{{"save", "--tolerance", "white=79", "a.bmp"}, "white: 80..255 expected"},
        UsageCase{{"save", "--tolerance", "purple=100", "a.bmp"},
                  "unknown correction name: 'purple'"},
        UsageCase{{"save", "--tolerance", "red", "a.bmp"}, "NAME=VALUE"},
        UsageCase{{"save", "--transparent", "Fekete3", "a.bmp"}, "--transparent: a colour expected"},
        UsageCase{{"save", "--transparent", "16", "a.bmp"}, "--transparent: a colour expected"},
        UsageCase{{"save", "--preset", "4", "a.bmp"}, "--preset: 1, 2 or 3 expected"},
        // Options that would do nothing in the mode.
        UsageCase{{"save", "--mode", "4", "--transparent", "0", "a.bmp"}, "--transparent"},
        UsageCase{{"info", "--mode", "2", "--transparent", "white", "a.bmp"}, "--transparent"},
        UsageCase{{"save", "--mode", "16", "--palette-out", "p.bin", "a.bmp"}, "--palette-out"},
        UsageCase{{"save", "--palette", "0,1,2", "a.bmp"}, "four values"},
        UsageCase{{"save", "--palette", "0,1,2,4", "a.bmp"}, "0..3"},
        UsageCase{{"save"}, "needs at least one picture"},
        UsageCase{{"export-bmp", "a.bmp"}, "-o (the output) is missing"},
        UsageCase{{"export-bmp", "a.bmp", "b.bmp", "-o", "x.bmp"}, "one picture"},
        UsageCase{{"tunnel", "a.bmp"}, "takes no picture"},
        // Options the command or the mode has no use for are named, not passed over.
        UsageCase{{"tunnel", "--mask", "--dither", "atkinson"},
                  "--mask: this option does not apply to the command tunnel"},
        UsageCase{{"colours", "--deps", "x.d"}, "--deps: this option does not apply"},
        UsageCase{{"save", "--width", "8", "a.bmp"}, "--width: this option does not"},
        UsageCase{{"save", "--colours", "0,15", "a.bmp"}, "--colours: 4 colours expected"},
        UsageCase{{"save", "--mode", "16", "--colours", "0,15", "a.bmp"},
                  "--colours: for Graphics 2 and 4 only"},
        UsageCase{{"save", "--format", "bin", "--size", "a.bmp"}, "--size: only an include file"},
        UsageCase{{"save", "--mode", "16", "--palette-auto", "a.bmp"},
                  "--palette-auto: for Graphics 4 and 2 only"},
        UsageCase{{"save", "--mode", "2", "--palette-file", "p.pal", "a.bmp"},
                  "--palette-file: for Graphics 4 only"},
        // show's own option; save takes --shifts and --flip like draw-code.
        UsageCase{{"save", "--at", "1,1", "a.bmp"}, "--at: this option does not apply"}));

TEST(Cli, HelpAndVersionGoToStandardOutput) {
  const CliResult help = RunTool({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("usage: korvanta-cli COMMAND"), std::string::npos);
  // A command's help lists its own options only.
  const CliResult tunnel = RunTool({"tunnel", "--help"});
  EXPECT_EQ(tunnel.status, 0);
  EXPECT_EQ(tunnel.out.find("usage: korvanta-cli tunnel [OPTIONS] [-o OUT]\n"), 0u);
  EXPECT_NE(tunnel.out.find("--syntax"), std::string::npos);
  EXPECT_EQ(tunnel.out.find("--mask"), std::string::npos);
  EXPECT_EQ(tunnel.out.find("--tolerance"), std::string::npos);
  const CliResult version = RunTool({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "korvanta-cli 1.3 beta\n");
}

TEST(Cli, OptionsReachTheSettings) {
  const CliOptions options = ParseArguments({"save", "--trse", "--mode", "16", "--transparent",
                                             "Fehér", "--tolerance", "dark-red=12", "--tolerance",
                                             "dark-red=13", "a.bmp"});
  EXPECT_EQ(options.settings.exportMode, 2);  // --trse implies the mask + sprite file type
  EXPECT_EQ(options.settings.graphicsMode, 2);
  EXPECT_EQ(options.settings.transparentColor, 15);
  ASSERT_EQ(options.tolerances.size(), 2u);
  EXPECT_EQ(options.tolerances.back(), std::make_pair(2, 13));
  EXPECT_EQ(options.files, std::vector<std::string>{"a.bmp"});
  // The palette lists belong to Graphics 4.
  const CliOptions g4 = ParseArguments({"save", "--mode", "4", "--palette", "1,0,2,3", "a.bmp"});
  EXPECT_EQ(g4.settings.graphicsMode, 1);
  EXPECT_EQ(*g4.palette, (std::array<int, 4>{1, 0, 2, 3}));
}

}  // namespace
}  // namespace korvanta::cli
