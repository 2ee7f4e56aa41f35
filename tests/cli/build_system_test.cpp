// korvanta-cli in a build: the examples folder's Makefile run with the built tool (a first make
// builds every output, a second finds nothing to do, a changed picture rebuilds only what it
// feeds), and the features a build script leans on: -o -, --quiet, --deps, colour names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

using testing_support::ShellQuote;

struct MakeRun {
  int status = -1;
  std::string out;
};

MakeRun Make(const fs::path& folder, const std::string& arguments) {
  const std::string log = folder.string() + ".log";
  const std::string command = "make -C " + ShellQuote(folder.string()) + " --no-print-directory " +
                              arguments + " KORVANTA_CLI=" + ShellQuote(KORVANTA_CLI_PATH) + " >" +
                              ShellQuote(log) + " 2>&1";
  const int raw = std::system(command.c_str());
  MakeRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWholeFile(log);
  fs::remove(log);
  return run;
}

std::vector<std::string> Outputs(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder / "out"))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(BuildSystem, ExamplesBuildOnceThenOnlyWhatAChangedPictureFeeds) {
  if (std::system("make --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "make is missing";
  testing_support::TempFolder scratch;
  const fs::path examples = scratch.Path() / "examples";
  fs::copy(fs::path(KORVANTA_TEST_DATA_DIR) / ".." / "examples", examples,
           fs::copy_options::recursive);
  fs::remove_all(examples / "out");

  const MakeRun first = Make(examples, "");
  ASSERT_EQ(first.status, 0) << first.out;
  const std::vector<std::string> expected = {
      "ball.bin", "ball.bin.d", "ball.h", "ball.h.d", "ball.inc", "ball.inc.d",
      "hero.bin", "hero.bin.d", "hero.h", "hero.h.d", "hero.inc", "hero.inc.d",
      "ship.bin", "ship.bin.d", "ship.h", "ship.h.d", "ship.inc", "ship.inc.d"};
  EXPECT_EQ(Outputs(examples), expected);
  EXPECT_EQ(ReadWholeFile((examples / "out" / "hero.bin.d").string()), "out/hero.bin: hero.bmp\n");
  // --quiet: the tool adds nothing to make's own echo of the commands.
  EXPECT_EQ(first.out.find("mentése kész"), std::string::npos) << first.out;

  EXPECT_EQ(Make(examples, "-q").status, 0);
  const MakeRun second = Make(examples, "");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, "make: Nothing to be done for 'all'.\n");

  // A picture newer than its outputs: only its three outputs are made again. The times are
  // set back rather than waited for.
  const auto now = fs::file_time_type::clock::now();
  for (const auto& entry : fs::directory_iterator(examples / "out"))
    fs::last_write_time(entry.path(), now - std::chrono::hours(2));
  for (const char* picture : {"ball.bmp", "hero.bmp", "ship.bmp"})
    fs::last_write_time(examples / picture, now - std::chrono::hours(3));
  fs::last_write_time(examples / "hero.bmp", now - std::chrono::hours(1));
  EXPECT_EQ(Make(examples, "-q").status, 1);
  const MakeRun third = Make(examples, "");
  ASSERT_EQ(third.status, 0) << third.out;
  EXPECT_EQ(std::count(third.out.begin(), third.out.end(), '\n'), 3) << third.out;
  EXPECT_NE(third.out.find("hero.bmp -o out/hero.inc"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("--out-dir out hero.bmp"), std::string::npos) << third.out;
  EXPECT_NE(third.out.find("hero.bmp -o out/hero.h"), std::string::npos) << third.out;
  EXPECT_EQ(Make(examples, "-q").status, 0);
}

using Scratch = testing_support::TempFolder;
using testing_support::ToolRun;

std::string Example(const std::string& name) {
  return (fs::path(KORVANTA_TEST_DATA_DIR) / ".." / "examples" / name).string();
}

// A folder holding the example pictures hero.bmp (Graphics 4) and ship.bmp (Graphics 16).
struct PictureFolder : Scratch {
  PictureFolder() {
    fs::copy_file(Example("hero.bmp"), File("hero.bmp"));
    fs::copy_file(Example("ship.bmp"), File("ship.bmp"));
  }
};

using testing_support::RunToolIn;

TEST(CliBuildFeatures, DashOutputWritesTheTextFileToStandardOutputAndNothingElse) {
  const std::vector<std::vector<std::string>> commands = {
      {"save", "--mask", "--size", "hero.bmp"},
      {"save", "--format", "c", "--mask", "hero.bmp", "ship.bmp"},
      {"draw-code", "--transparent", "black", "ship.bmp"},
      {"char-defs", "hero.bmp"},
      {"tunnel", "--syntax", "sdas"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.front() + " " + command[1]);
    PictureFolder scratch;
    // Standard output gets what a file named "stdout" gets (a C header's guard is STDOUT_H).
    const ToolRun toFile = RunToolIn(scratch, command, {"-o", "stdout"});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    const std::string file = ReadWholeFile(scratch / "stdout");
    fs::remove(scratch / "stdout");

    const ToolRun toOut = RunToolIn(scratch, command, {"-o", "-"});
    EXPECT_EQ(toOut.status, 0) << toOut.err;
    EXPECT_EQ(toOut.out, file);
    // The status lines moved to standard error; no file was left behind.
    EXPECT_EQ(toOut.err.find("korvanta-cli-"), std::string::npos) << toOut.err;
    EXPECT_EQ(scratch.Files(), (std::vector<std::string>{"hero.bmp", "ship.bmp"}));
    EXPECT_EQ(RunToolIn(scratch, command, {"-o", "-", "--quiet"}).err, "");
  }
}

TEST(CliBuildFeatures, QuietLeavesOutTheStatusLinesAndWritesTheSameFiles) {
  const std::vector<std::vector<std::string>> commands = {
      {"save", "--mask", "hero.bmp", "ship.bmp", "-o", "both.inc"},
      {"save", "--format", "maskbin", "--mask", "--out-dir", ".", "hero.bmp"},
      {"export-bmp", "--mode", "16", "ship.bmp", "-o", "ship-tvc.bmp"},
      {"draw-code", "ship.bmp", "-o", "draw.asm"},
      {"char-defs", "hero.bmp", "-o", "chars.bas"},
      {"decode", "--width", "12", "--format", "maskbin", "hero.bmp", "-o", "hero.png"},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command.front());
    PictureFolder loud, quiet;
    const ToolRun said = RunToolIn(loud, command);
    const ToolRun silent = RunToolIn(quiet, command, {"--quiet"});
    EXPECT_NE(said.out, "");
    EXPECT_EQ(silent.out, "");
    EXPECT_EQ(silent.err, said.err);
    EXPECT_EQ(silent.status, said.status);
    ASSERT_EQ(quiet.Files(), loud.Files());
    for (const std::string& name : loud.Files())
      EXPECT_EQ(ReadWholeFile(quiet / name), ReadWholeFile(loud / name)) << name;
  }
}

TEST(CliBuildFeatures, DepsWritesTheWrittenFilesAsTargetsOfTheFilesRead) {
  struct Case {
    std::vector<std::string> args;
    std::string deps;
  };
  const std::vector<Case> cases = {
      {{"save", "hero.bmp", "-o", "hero.inc"}, "hero.inc: hero.bmp\n"},
      {{"save", "--format", "bin", "--mask", "--out-dir", "sub", "hero.bmp", "my ship.bmp"},
       "sub/hero.bin sub/hero-Mask.bin sub/my\\ ship.bin sub/my\\ ship-Mask.bin: hero.bmp "
       "my\\ ship.bmp\n"},
      {{"save", "--palette-file", "pal.txt", "--format", "c", "hero.bmp", "-o", "hero.h"},
       "hero.h: hero.bmp pal.txt\n"},
      {{"export-bmp", "ship.bmp", "-o", "shown.bmp"}, "shown.bmp: ship.bmp\n"},
      {{"draw-code", "ship.bmp", "-o", "draw.asm"}, "draw.asm: ship.bmp\n"},
      {{"decode", "--width", "12", "hero.bmp", "-o", "back 1.png"}, "back\\ 1.png: hero.bmp\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deps);
    PictureFolder scratch;
    fs::copy_file(scratch / "ship.bmp", scratch / "my ship.bmp");
    fs::create_directory(scratch / "sub");
    scratch.Write("pal.txt", {'0', '\n', '1', '5', '\n', '1', '0', '\n', '1', '3', '\n'});
    const ToolRun run = RunToolIn(scratch, c.args, {"--quiet", "--deps", "out.d"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(scratch / "out.d"), c.deps);
  }
}

TEST(CliBuildFeatures, ColourNamesIgnoreCaseAndAccents) {
  const std::vector<std::vector<std::string>> spellings = {
      {"15", "feher", "Fehér", "FEHER", "FEHÉR", "white", "White"},
      {"13", "cián", "Cian", "CIÁN", "cyan"},
      {"0", "fekete", "Fekete", "BLACK"},
  };
  std::vector<std::string> seen;
  for (const auto& names : spellings) {
    SCOPED_TRACE(names.front());
    PictureFolder scratch;
    std::string first;
    for (const std::string& name : names) {
      const ToolRun run = RunToolIn(scratch, {"save", "--quiet", "--mode", "16", "--transparent",
                                            name, "--mask", "hero.bmp", "-o", "-"});
      ASSERT_EQ(run.status, 0) << name << ": " << run.err;
      if (first.empty()) first = run.out;
      EXPECT_EQ(run.out, first) << name;
    }
    // Each colour gives bytes of its own: the name reached the conversion.
    EXPECT_EQ(std::find(seen.begin(), seen.end(), first), seen.end());
    seen.push_back(first);
  }
}

TEST(CliBuildFeatures, ColoursListsEveryIndexWithItsNames) {
  Scratch scratch;
  const ToolRun run = RunToolIn(scratch, {"colours"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 16);
  EXPECT_EQ(run.out.rfind("0  Fekete      black  RGB 0,0,0\n", 0), 0u);
  EXPECT_NE(run.out.find("\n7  Szürke      grey  RGB 146,146,146\n"), std::string::npos);
  EXPECT_NE(run.out.find("\n15 Fehér       white  RGB 255,255,255\n"), std::string::npos);
}

TEST(CliBuildFeatures, UsageErrorsPrintOneLineAndThePointerToHelp) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"save", "--shiny", "hero.bmp"}, "ismeretlen opció: '--shiny'"},
      {{"paint"}, "ismeretlen parancs: 'paint'"},
      {{"save", "--format", "maskbin", "hero.bmp", "-o", "-"},
       "-o -: csak szöveges kimenet mehet a standard kimenetre"},
      {{"save", "--out-dir", "x", "hero.bmp"}, "--out-dir: csak bináris mentéshez"},
      {{"save", "--frames", "16", "hero.bmp"}, "--frames: WxH kell, nem '16'"},
      {{"save", "--syntax", "gas", "hero.bmp"}, "--syntax: pasmo, colon vagy sdas kell, nem 'gas'"},
  };
  for (const auto& [args, reason] : cases) {
    SCOPED_TRACE(reason);
    PictureFolder scratch;
    const ToolRun run = RunToolIn(scratch, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "korvanta-cli: " + reason + "\nlásd: korvanta-cli --help\n");
    EXPECT_EQ(scratch.Files(), (std::vector<std::string>{"hero.bmp", "ship.bmp"}));
  }
}

}  // namespace
}  // namespace korvanta
