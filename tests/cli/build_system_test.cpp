// The examples folder's Makefile run with the built korvanta-cli: a first make builds every
// output, a second finds nothing to do, and a changed picture rebuilds only what it feeds
// (through the dependency files the tool writes).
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

}  // namespace
}  // namespace korvanta
