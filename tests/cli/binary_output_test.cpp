// -o names the file of a binary save that writes one, as a Makefile target does; a folder
// (or --out-dir) still takes the files of several pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::RunCliTool;
using testing_support::TempFolder;
using testing_support::ToolRun;

std::vector<std::string> FilesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(BinaryOutput, MinusONamesTheFileOfASaveThatWritesOne) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> written;  // besides the pictures and the deps file
    std::string deps;
  };
  const Case cases[] = {
      {"one picture",
       {"save", "--format", "bin", "--mask", "a.bmp", "-o", "out/hero.bin"},
       0,
       {"out/hero-Mask.bin", "out/hero.bin"},
       "out/hero.bin out/hero-Mask.bin: a.bmp\n"},
      {"one file of two",
       {"save", "--format", "maskbin", "--one-file", "a.bmp", "b.bmp", "-o", "out/all.dat"},
       0,
       {"out/all.dat"},
       "out/all.dat: a.bmp b.bmp\n"},
      {"a folder as before",
       {"save", "--format", "bin", "a.bmp", "b.bmp", "-o", "out"},
       0,
       {"out/a.bin", "out/b.bin"},
       "out/a.bin out/b.bin: a.bmp b.bmp\n"},
      {"two pictures, one named file",
       {"save", "--format", "bin", "a.bmp", "b.bmp", "-o", "out/x.bin"},
       1,
       {},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder;
    std::filesystem::create_directory(folder.Path() / "out");
    Bitmap picture(4, 2, PixelFormat::TrueColor24);
    WriteBmpFile(folder / "a.bmp", picture);
    WriteBmpFile(folder / "b.bmp", picture);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--deps", "deps.d"});
    const ToolRun run = RunCliTool(folder.Path(), args);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::vector<std::string> expected = {"a.bmp", "b.bmp"};
    expected.insert(expected.end(), c.written.begin(), c.written.end());
    if (!c.deps.empty()) expected.push_back("deps.d");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(FilesBelow(folder.Path()), expected);
    if (!c.deps.empty()) {
      EXPECT_EQ(ReadWholeFile(folder / "deps.d"), c.deps);
    }
  }
}

}  // namespace
}  // namespace korvanta
