// Nothing a careless or hostile command line gives korvanta-cli may cost the user a file: no
// file that is read is written over, a run that fails leaves every file as it was, standard
// output that cannot be written is a failure, and inputs that are not what they claim (a FIFO,
// /dev/zero, a huge file) are refused without waiting or eating memory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using testing_support::RunCliTool;
using testing_support::ShellQuote;
using testing_support::TempFolder;
using testing_support::ToolRun;

void WriteSprite(const std::string& path, int width = 8, int height = 2) {
  Bitmap picture(width, height, PixelFormat::TrueColor24);
  const RgbPixel colours[4] = {{0, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, colours[(x / 2 + y) % 4]);
  }
  WriteBmpFile(path, picture);
}

void WriteText(const fs::path& path, const std::string& text) { WriteWholeFile(path, text); }

// Every entry below a folder with its bytes (links as their target's name), so that a refused
// run can be shown to have changed nothing, and no temporary file to have stayed behind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    if (entry.is_symlink()) {
      entries[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      entries[name] = ReadWholeFile(entry.path().string());
    } else {
      entries[name] = "<" + std::to_string(static_cast<int>(entry.status().type())) + ">";
    }
  }
  return entries;
}

// Runs a shell command line in folder with korvanta-cli as $CLI; status, stdout, stderr.
ToolRun Shell(const fs::path& folder, const std::string& line) {
  const std::string out = (folder.parent_path() / "shell.out").string();
  const std::string err = (folder.parent_path() / "shell.err").string();
  const std::string command = "cd " + ShellQuote(folder.string()) +
                              " && CLI=" + ShellQuote(KORVANTA_CLI_PATH) + " && (" + line +
                              ") >" + ShellQuote(out) + " 2>" + ShellQuote(err);
  const int raw = std::system(command.c_str());
  ToolRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  fs::remove(out);
  fs::remove(err);
  return run;
}

// A folder with a picture, a palette file and sprite data, the way a project has them.
struct Workspace {
  TempFolder root;
  fs::path work = root.Path() / "work";
  Workspace() {
    fs::create_directories(work);
    WriteSprite((work / "hero.bmp").string());
    WriteText(work / "my.pal", "0\n2\n4\n15\n");
    WriteText(work / "d.bin", std::string(8, '\x11'));
    WriteSprite((work / "sprite.bmp").string());
  }
};

// --- every file read is protected -------------------------------------------------------------

struct ProtectedCase {
  const char* label;
  std::function<void(const fs::path&)> setup;
  std::vector<std::string> args;
  int status;
  std::string errHas;
};

class ReadFilesAreProtected : public ::testing::TestWithParam<ProtectedCase> {};

TEST_P(ReadFilesAreProtected, NoFileChangesAndNothingIsLeftBehind) {
  const ProtectedCase& c = GetParam();
  Workspace w;
  if (c.setup) c.setup(w.work);
  const auto before = Snapshot(w.root.Path());
  const ToolRun run = RunCliTool(w.work, c.args);
  EXPECT_EQ(run.status, c.status) << run.err;
  EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
  EXPECT_EQ(Snapshot(w.root.Path()), before);
}

const std::string kIsInput = "A kimeneti fájl megegyezik egy beolvasott fájllal";
const std::string kTwice = "Két kimenet ugyanabba a fájlba kerülne";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFilesAreProtected,
    ::testing::Values(
        ProtectedCase{"deps over the picture", nullptr,
                      {"save", "--deps", "hero.bmp", "-o", "out.inc", "hero.bmp"}, 1, kIsInput},
        ProtectedCase{"deps over the output", nullptr,
                      {"save", "--deps", "out.inc", "-o", "out.inc", "hero.bmp"}, 1, kTwice},
        ProtectedCase{"deps over decode's input", nullptr,
                      {"decode", "--mode", "16", "--width", "4", "--deps", "d.bin", "d.bin", "-o",
                       "x.png"},
                      1, kIsInput},
        ProtectedCase{"save over the palette file", nullptr,
                      {"save", "--mode", "4", "--palette-file", "my.pal", "-o", "my.pal",
                       "hero.bmp"},
                      1, kIsInput},
        ProtectedCase{"export over the palette file", nullptr,
                      {"export-bmp", "--mode", "4", "--palette-file", "my.pal", "-o", "my.pal",
                       "hero.bmp"},
                      1, kIsInput},
        ProtectedCase{"decode through a symbolic link to its input",
                      [](const fs::path& work) { fs::create_symlink("d.bin", work / "link.png"); },
                      {"decode", "--mode", "16", "--width", "4", "d.bin", "-o", "link.png"}, 1,
                      kIsInput},
        ProtectedCase{"decode through a hard link to its input",
                      [](const fs::path& work) { fs::create_hard_link(work / "d.bin", work / "hard.png"); },
                      {"decode", "--mode", "16", "--width", "4", "d.bin", "-o", "hard.png"}, 1,
                      kIsInput},
        ProtectedCase{"decode over its own input", nullptr,
                      {"decode", "--mode", "16", "--width", "2", "sprite.bmp", "-o", "sprite.bmp"},
                      1, kIsInput}),
    [](const ::testing::TestParamInfo<ProtectedCase>& info) {
      std::string name = info.param.label;
      for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

TEST(DepsFile, StandardOutputWhenFreeAndWrittenWithStandardOutputFile) {
  Workspace w;
  ToolRun run = RunCliTool(w.work, {"save", "--quiet", "--deps", "-", "-o", "out.inc", "hero.bmp"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "out.inc: hero.bmp\n");
  EXPECT_FALSE(fs::exists(w.work / "-"));

  run = RunCliTool(w.work, {"save", "--deps", "-", "-o", "-", "hero.bmp"});
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(fs::exists(w.work / "-"));

  // Standard output has no file name for a Makefile line: said, not passed over in silence.
  run = RunCliTool(w.work, {"save", "--quiet", "--deps", "d.d", "-o", "-", "hero.bmp"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--deps: a -o - kimenetének nincs fájlneve"), std::string::npos);
  EXPECT_FALSE(fs::exists(w.work / "d.d"));
}

// --- every write is whole ----------------------------------------------------------------------

TEST(WholeWrites, AFullDiskKeepsTheEarlierFileAndLeavesNoPart) {
  Workspace w;
  WriteSprite((w.work / "big.bmp").string(), 256, 200);
  WriteText(w.work / "big.inc", "good\r\n");
  const auto before = Snapshot(w.root.Path());
  // A file size limit of 16 blocks stands for a small disk: the include file needs far more.
  const ToolRun run =
      Shell(w.work, "ulimit -f 16; trap '' XFSZ; \"$CLI\" save --mode 16 -o big.inc big.bmp");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Megtelt a lemez: big.inc"), std::string::npos) << run.err;
  EXPECT_EQ(Snapshot(w.root.Path()), before);
}

TEST(WholeWrites, ASaveWhoseLaterFileFailsWritesNone) {
  Workspace w;
  WriteSprite((w.work / "a.bmp").string());
  WriteSprite((w.work / "b.bmp").string());
  fs::create_directories(w.work / "out" / "b.bin");  // a folder where b's file must go
  const auto before = Snapshot(w.root.Path());
  const ToolRun run = RunCliTool(w.work, {"save", "--mode", "16", "--format", "bin", "--out-dir",
                                          "out", "a.bmp", "b.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("b.bin"), std::string::npos) << run.err;
  EXPECT_EQ(Snapshot(w.root.Path()), before);
}

TEST(WholeWrites, TwoRunsOnOneOutputNeverMixTheirFiles) {
  Workspace w;
  WriteSprite((w.work / "a.bmp").string(), 256, 200);
  Bitmap other(256, 200, PixelFormat::TrueColor24);
  WriteBmpFile((w.work / "b.bmp").string(), other);
  ASSERT_EQ(RunCliTool(w.work, {"save", "--quiet", "-o", "a.inc", "a.bmp"}).status, 0);
  ASSERT_EQ(RunCliTool(w.work, {"save", "--quiet", "-o", "b.inc", "b.bmp"}).status, 0);
  const std::string a = ReadWholeFile((w.work / "a.inc").string());
  const std::string b = ReadWholeFile((w.work / "b.inc").string());
  for (int round = 0; round < 10; ++round) {
    const ToolRun run = Shell(w.work,
                              "\"$CLI\" save --quiet -o same.inc a.bmp & "
                              "\"$CLI\" save --quiet -o same.inc b.bmp & wait");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string same = ReadWholeFile((w.work / "same.inc").string());
    ASSERT_TRUE(same == a || same == b) << "round " << round << ": a mixed file";
  }
}

TEST(WholeWrites, AStandardOutputThatCannotBeWrittenFails) {
  Workspace w;
  for (const std::string& line :
       {std::string("\"$CLI\" save -o - hero.bmp >/dev/full"),
        std::string("\"$CLI\" info hero.bmp >/dev/full"),
        std::string("\"$CLI\" --help >/dev/full"),
        std::string("\"$CLI\" save --quiet --deps - -o x.inc hero.bmp >/dev/full")}) {
    SCOPED_TRACE(line);
    const ToolRun run = Shell(w.work, line);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("A standard kimenetre nem sikerült írni"), std::string::npos)
        << run.err;
  }
  // A deps file on a full disk: a failure, not an empty .d and success.
  const ToolRun run = RunCliTool(w.work, {"save", "--deps", "/dev/full", "-o", "x.inc", "hero.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("Megtelt a lemez: /dev/full"), std::string::npos) << run.err;
}

// --- inputs that are not what they claim ---------------------------------------------------------

TEST(BoundedInputs, FifosDevicesAndHugeFilesAreRefusedAtOnce) {
  Workspace w;
  ASSERT_EQ(::mkfifo((w.work / "x.png").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((w.work / "fifo.pal").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((w.work / "fifo.bin").c_str(), 0600), 0);
  // Each would block or read without end if the file were opened as it is named; the shell's
  // timeout turns a hang into status 124.
  struct Case {
    std::string line;
    std::string errHas;
  };
  for (const Case& c : std::vector<Case>{
           {"info x.png", "x.png"},
           {"save --mode 4 --palette-file fifo.pal -o o.inc hero.bmp", "Nem szabályos fájl"},
           {"save --mode 4 --palette-file /dev/zero -o o.inc hero.bmp", "Nem szabályos fájl"},
           {"decode --mode 16 --width 8 fifo.bin -o o.png", "Nem szabályos fájl"},
           {"decode --mode 16 --width 8 /dev/zero -o o.png", "Nem szabályos fájl"},
       }) {
    SCOPED_TRACE(c.line);
    const ToolRun run = Shell(w.work, "timeout 20 \"$CLI\" " + c.line);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
  }
  // A palette file beyond a few kilobytes, and sprite data beyond what any save writes.
  WriteText(w.work / "big.pal", std::string(20000, '#'));
  fs::resize_file(w.work / "d.bin", 16 * 1024 * 1024);
  ToolRun run = RunCliTool(w.work, {"save", "--mode", "4", "--palette-file", "big.pal", "-o",
                                    "o.inc", "hero.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("A fájl túl nagy"), std::string::npos) << run.err;
  run = RunCliTool(w.work, {"decode", "--mode", "16", "--width", "8", "d.bin", "-o", "o.png"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("A fájl túl nagy"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(w.work / "o.png"));
  EXPECT_FALSE(fs::exists(w.work / "o.inc"));
}

// --- texts from files, and failures that say what failed -----------------------------------

TEST(EchoedText, ControlCharactersOfAFileAreShownAsQuestionMarks) {
  Workspace w;
  WriteText(w.work / "evil.pal", "\xEF\xBB\xBF" "0\n2\n\x1B]0;PWNED\x07\n15\n");
  ToolRun run = RunCliTool(w.work, {"save", "--mode", "4", "--palette-file", "evil.pal", "-o",
                                    "o.inc", "hero.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("3. sorban"), std::string::npos) << run.err;  // the mark is no line
  EXPECT_NE(run.err.find("?]0;PWNED?"), std::string::npos) << run.err;
  // With the mark and colour names, the palette file is taken.
  WriteText(w.work / "names.pal", "\xEF\xBB\xBF" "fekete\ncian\nPiros\n15\n");
  run = RunCliTool(w.work, {"save", "--mode", "4", "--palette-file", "names.pal", "-o", "o.inc",
                            "hero.bmp"});
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(Failures, EveryFailureSaysWhatFailed) {
  Workspace w;
  WriteText(w.work / "a-file", "x");
  WriteText(w.work / "zero.trse", std::string("\x01\x04\x00", 3));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errHas;
  };
  for (const Case& c : std::vector<Case>{
           {{"save", "--quiet", "--frames", "512x480", "-o", "x.inc", "hero.bmp"}, 1, "hero"},
           {{"save", "--frames", "0x8", "hero.bmp"}, 2, "--frames"},
           {{"save", "--frames", "16x0", "hero.bmp"}, 2, "--frames"},
           {{"decode", "--mode", "16", "--width", "0", "d.bin", "-o", "o.png"}, 2, "1..2048"},
           {{"decode", "--mode", "16", "--format", "trse", "--width", "8", "zero.trse", "-o",
             "o.png"},
            1, "zero.trse"},
           {{"save", "--format", "bin", "--out-dir", "a-file", "hero.bmp"}, 1, "a-file"},
           {{"save", "-o", "nodir/hero.inc", "hero.bmp"}, 1, "A mappa nem létezik: nodir"},
       }) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args[2]);
    const ToolRun run = RunCliTool(w.work, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.errHas), std::string::npos) << run.err;
  }
  // --out-dir is the user's wish for a folder: it is made.
  const ToolRun run = RunCliTool(w.work, {"save", "--format", "bin", "--out-dir", "new/out", "hero.bmp"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(fs::exists(w.work / "new" / "out" / "hero.bin"));
}

}  // namespace
}  // namespace korvanta
