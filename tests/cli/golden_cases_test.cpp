// Every folder under tests/golden/ is one run of korvanta-cli with its expected results, run and
// reported as a test of its own (GoldenCase.Run/<folder>); adding a case needs no code. A case
// folder holds:
//   options.txt  the command line after the program name, on one line (words separated by
//                spaces, "double quotes" keep spaces inside a word);
//   in/          the files the run reads, copied into an empty working folder in which the run
//                happens (absent: nothing is read);
//   out/         the files the run must write, under their real names, byte for byte, at the
//                same place relative to the working folder (absent: nothing is written). Its
//                folders exist (empty) before the run, so -o can name them. The run must write
//                nothing else and change no input;
//   stdout, stderr  standard output and standard error, exactly (absent: nothing);
//   status       the exit status (absent: 0).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, inWord = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

std::string ReadIfPresent(const fs::path& path) {
  return fs::exists(path) ? ReadWholeFile(path.string()) : std::string();
}

// The files under folder (relative paths with '/') and their contents.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).generic_string()] =
          ReadWholeFile(entry.path().string());
    }
  }
  return files;
}

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(KORVANTA_TEST_DATA_DIR) / "golden")) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class GoldenCase : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenCase, Run) {
  const fs::path folder = fs::path(KORVANTA_TEST_DATA_DIR) / "golden" / GetParam();
  const std::vector<std::string> args =
      SplitCommandLine(ReadWholeFile((folder / "options.txt").string()));
  ASSERT_FALSE(args.empty());
  const std::map<std::string, std::string> inputs =
      fs::is_directory(folder / "in") ? FilesUnder(folder / "in") : std::map<std::string, std::string>{};
  const std::map<std::string, std::string> expected =
      fs::is_directory(folder / "out") ? FilesUnder(folder / "out") : std::map<std::string, std::string>{};

  testing_support::TempFolder temp;
  const fs::path work = temp.Path() / "run";
  fs::create_directory(work);
  for (const char* side : {"in", "out"}) {
    if (!fs::is_directory(folder / side)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder / side)) {
      if (entry.is_directory()) {
        fs::create_directories(work / fs::relative(entry.path(), folder / side));
      }
    }
  }
  for (const auto& [name, bytes] : inputs) fs::copy_file(folder / "in" / name, work / name);

  const testing_support::ToolRun run = testing_support::RunCliTool(work, args);

  const std::string status = ReadIfPresent(folder / "status");
  EXPECT_EQ(run.status, status.empty() ? 0 : std::stoi(status));
  EXPECT_EQ(run.out, ReadIfPresent(folder / "stdout"));
  EXPECT_EQ(run.err, ReadIfPresent(folder / "stderr"));

  std::map<std::string, std::string> written = FilesUnder(work);
  for (const auto& [name, bytes] : inputs) {
    EXPECT_EQ(written[name], bytes) << name << " was changed";
    written.erase(name);
  }
  for (const auto& [name, bytes] : expected) {
    const auto found = written.find(name);
    if (found == written.end()) {
      ADD_FAILURE() << name << " was not written";
      continue;
    }
    EXPECT_TRUE(found->second == bytes) << name << " differs from out/" << name;
    written.erase(found);
  }
  for (const auto& [name, bytes] : written) ADD_FAILURE() << name << " was not expected";
}

// Folder names are letters, digits and underscores, which gtest takes as parameter names.
INSTANTIATE_TEST_SUITE_P(Golden, GoldenCase, ::testing::ValuesIn(CaseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace korvanta
