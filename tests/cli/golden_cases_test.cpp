// Every folder under tests/golden/ is one run of korvanta-cli with its expected results; adding
// a case needs no code. A case folder holds:
//   options.txt      the command line after the program name, on one line (words separated by
//                    spaces, "double quotes" keep spaces inside a word);
//   the pictures     every file that options.txt names (except the word after -o), copied into
//                    an empty working folder in which the run happens;
//   expected.out     standard output, exactly (absent: nothing is printed);
//   expected.err     standard error, exactly (absent: nothing);
//   expected.status  the exit status (absent: 0);
//   every other file the files the run must write, byte for byte, at the same place relative to
//                    the working folder. Subfolders of the case exist (empty) before the run, so
//                    -o can name them. The run must write nothing else and change no picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kControlFiles = {"options.txt", "expected.out", "expected.err",
                                             "expected.status"};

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

std::vector<fs::path> CaseFolders() {
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(fs::path(KORVANTA_TEST_DATA_DIR) / "golden")) {
    if (entry.is_directory()) folders.push_back(entry.path());
  }
  std::sort(folders.begin(), folders.end());
  return folders;
}

void RunCase(const fs::path& folder) {
  const std::vector<std::string> args =
      SplitCommandLine(ReadWholeFile((folder / "options.txt").string()));
  ASSERT_FALSE(args.empty());

  std::map<std::string, std::string> inputs;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool outputPath = i > 0 && args[i - 1] == "-o";
    if (!outputPath && fs::is_regular_file(folder / args[i])) {
      inputs[args[i]] = ReadWholeFile((folder / args[i]).string());
    }
  }
  std::map<std::string, std::string> expected = FilesUnder(folder);
  for (const std::string& name : kControlFiles) expected.erase(name);
  for (const auto& [name, bytes] : inputs) expected.erase(name);

  testing_support::TempFolder temp;
  const fs::path work = temp.Path() / "run";
  fs::create_directory(work);
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_directory()) fs::create_directories(work / fs::relative(entry.path(), folder));
  }
  for (const auto& [name, bytes] : inputs) fs::copy_file(folder / name, work / name);

  const testing_support::ToolRun run = testing_support::RunCliTool(work, args);

  const std::string status = ReadIfPresent(folder / "expected.status");
  EXPECT_EQ(run.status, status.empty() ? 0 : std::stoi(status));
  EXPECT_EQ(run.out, ReadIfPresent(folder / "expected.out"));
  EXPECT_EQ(run.err, ReadIfPresent(folder / "expected.err"));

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
    EXPECT_TRUE(found->second == bytes) << name << " differs from the expected file";
    written.erase(found);
  }
  for (const auto& [name, bytes] : written) ADD_FAILURE() << name << " was not expected";
}

TEST(GoldenCases, EveryCaseFolderWritesItsExpectedFilesAndTexts) {
  const std::vector<fs::path> folders = CaseFolders();
  ASSERT_FALSE(folders.empty());
  for (const fs::path& folder : folders) {
    SCOPED_TRACE("tests/golden/" + folder.filename().string());
    RunCase(folder);
  }
}

}  // namespace
}  // namespace korvanta
