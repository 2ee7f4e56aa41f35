// Projects: a command line moved into korvanta.toml with --add-to-project and built with
// `korvanta-cli build` writes the bytes the command line writes; a broken project names the
// file, the line and the key and writes nothing; a build again redoes only what changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sstream>

#include "cli/cli.h"
#include "cli/cli_tool.h"
#include "cli/project_commands.h"
#include "convert/pass/conversion.h"
#include "convert/converter_state.h"
#include "convert/pictures/load_picture.h"
#include "convert/chain/tolerances.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "export/save_driver.h"
#include "export/sprite_layouts.h"
#include "support/scripted_ui.h"
#include "support/bmp_builder.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using testing_support::RunCliTool;
using testing_support::TempFolder;
using testing_support::ToolRun;

// The pictures every case reads: a 24-bit photo-like gradient, a 4-colour picture, a sheet of
// three 16 x 16 frames of which the first two are the same, a palette file.
void WriteInputs(const fs::path& folder) {
  // The view carries the length with it, so zero bytes inside a BMP are written like the others
  // and do not end the text early.
  const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
    WriteWholeFile((folder / name).string(),
                   std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  // Each channel stays within its own byte: x and y reach 31, so the upper two end at 31 * 8 = 248
  // and the lowest at (31 + 31) * 4 = 248. A larger picture would let one channel spill into the
  // next.
  write("photo.bmp", testing_support::EncodeTestBmp(24, 32, 32, [](int x, int y) {
          return static_cast<std::uint32_t>((x * 8) << 16 | (y * 8) << 8 | ((x + y) * 4));
        }));
  // Blocks four pixels wide that move by one block a row: row 0 reads 0, 2, 4, 15 and row 1 reads
  // 2, 4, 15, 0. Each row thus holds all four colours.
  write("four.bmp", testing_support::EncodeTestBmp(4, 16, 8, [](int x, int y) {
          return static_cast<std::uint32_t>(std::array<int, 4>{0, 2, 4, 15}[(x / 4 + y) % 4]);
        }));
  // x % 16 makes frames 0 and 1 the same diagonal split of 4 and 2, which gives --dedupe something
  // to find. Frame 2 runs through all sixteen values, so it cannot be taken for a copy of them.
  write("sheet.bmp", testing_support::EncodeTestBmp(4, 48, 16, [](int x, int y) {
          const int frame = x / 16;
          return static_cast<std::uint32_t>(frame == 2 ? (x + y) % 16 : (x % 16 > y ? 4 : 2));
        }));
  // Four names, as many colours as Graphics 4 shows.
  WriteWholeFile((folder / "pal.txt").string(), "black\nred\ngreen\nwhite\n");
}

// Maps each file's path below the folder to its bytes, subfolders included. Comparing two such
// maps finds a missing file, an extra one and a changed one at once. Folders themselves are not
// listed, so an empty one left behind has to be looked for separately.
std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    // Paths are taken relative to the folder so that the contents of two different folders can be
    // compared.
    files[entry.path().lexically_relative(folder).string()] = ReadWholeFile(entry.path().string());
  }
  return files;
}

struct SettingsCase {
  std::vector<std::string> args;  // the command line, command first, pictures last
};

// Carries the parameter only; the test below runs once for each SettingsCase in the list that
// follows it.
class ProjectBytes : public ::testing::TestWithParam<SettingsCase> {};

// The command line writes its files into one folder; the same command line with
// --add-to-project, then build, into another: the two hold the same files, byte for byte.
TEST_P(ProjectBytes, BuildWritesWhatTheCommandLineWrites) {
  TempFolder scratch;
  const fs::path direct = scratch.Path() / "direct";
  const fs::path project = scratch.Path() / "project";
  fs::create_directories(direct);
  fs::create_directories(project);
  // Both folders get the same inputs under the same names, because the arguments name their files
  // relatively and run unchanged in either.
  WriteInputs(direct);
  WriteInputs(project);

  const ToolRun run = RunCliTool(direct, GetParam().args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> adding = GetParam().args;
  // The option goes in behind the command, which has to stay the first argument: "save --mode 2
  // ..." becomes "save --add-to-project korvanta.toml --mode 2 ...".
  adding.insert(adding.begin() + 1, {"--add-to-project", "korvanta.toml"});
  const ToolRun added = RunCliTool(project, adding);
  ASSERT_EQ(added.status, 0) << added.err;
  const std::map<std::string, std::string> beforeBuild = FilesIn(project);
  // Five is the four inputs plus korvanta.toml: adding an asset must not convert anything yet.
  // Another file in WriteInputs changes this number.
  ASSERT_EQ(beforeBuild.size(), 5u) << "--add-to-project wrote more than the project file";
  const ToolRun built = RunCliTool(project, {"build"});
  ASSERT_EQ(built.status, 0) << built.err << ReadWholeFile((project / "korvanta.toml").string());

  std::map<std::string, std::string> fromProject = FilesIn(project);
  fromProject.erase("korvanta.toml");
  // The project file and the record the build leaves beside it have no counterpart in the direct
  // folder, so they are taken out. The inputs stay in both maps, and an input overwritten on one
  // side would show up as well.
  fromProject.erase(".korvanta.toml.built");
  EXPECT_EQ(FilesIn(direct), fromProject) << ReadWholeFile((project / "korvanta.toml").string());
}

// A new case may name only files that WriteInputs makes, by relative path, and has to succeed as a
// plain command line first, since the test stops if that run does not exit with 0. Outputs need no
// listing: whatever the direct run writes is what the build has to match.
INSTANTIATE_TEST_SUITE_P(
    EverySetting, ProjectBytes,
    ::testing::Values(
        SettingsCase{{"save", "--mode", "2", "--name", "Two", "four.bmp"}},
        SettingsCase{{"save", "--mode", "4", "--tolerance", "red=180", "--tolerance", "black=40",
                      "--preset", "2", "--size", "photo.bmp", "-o", "photo.inc"}},
        SettingsCase{{"save", "--mode", "16", "--format", "bin", "--match", "nearest", "--dither",
                      "floyd-steinberg", "--dither-strength", "60", "photo.bmp"}},
        SettingsCase{{"save", "--mode", "4", "--match", "nearest", "--dither", "bayer8",
                      "--palette-auto", "--format", "c", "photo.bmp", "-o", "photo.h"}},
        SettingsCase{{"save", "--mode", "4", "--frames", "16x16", "--dedupe", "--keep-empty",
                      "--syntax", "colon", "sheet.bmp", "-o", "sheet.inc"}},
        SettingsCase{{"save", "--mode", "16", "--format", "maskbin", "--mask", "--transparent",
                      "4", "--out-dir", "bin", "sheet.bmp", "four.bmp"}},
        SettingsCase{{"save", "--trse", "--mode", "4", "four.bmp", "--out-dir", "trse"}},
        SettingsCase{{"save", "--mode", "4", "--palette-file", "pal.txt", "--palette-out",
                      "pal.bin", "--syntax", "sdas", "photo.bmp", "-o", "photo.s"}},
        SettingsCase{{"save", "--mode", "16", "--format", "bin", "--one-file", "--compress",
                      "zx0", "--compress-bundle", "four.bmp", "sheet.bmp", "-o", "all.bin"}},
        SettingsCase{{"save", "--mode", "4", "--colours", "blue,red,yellow,white", "photo.bmp",
                      "-o", "named.inc"}},
        SettingsCase{{"save", "--mode", "2", "--colours", "4,14", "--palette-out", "pair.bin",
                      "photo.bmp", "-o", "pair.inc"}},
        SettingsCase{{"save", "--mode", "4", "--compress", "zx0", "--format", "c", "four.bmp",
                      "-o", "packed.h"}},
        // The files the window writes beside the sprite on request.
        SettingsCase{{"save", "--mode", "4", "--format", "bin", "--palette-beside", "photo.bmp",
                      "four.bmp"}},
        SettingsCase{{"save", "--mode", "4", "--compress", "zx0", "--unpacker-beside",
                      "--syntax", "sdas", "four.bmp", "-o", "packed.s"}},
        // Pre-shifted and mirrored copies, also of a dithered picture (its value map).
        SettingsCase{{"save", "--mode", "2", "--format", "bin", "--mask", "--shifts", "--flip",
                      "hv", "four.bmp"}},
        SettingsCase{{"save", "--mode", "16", "--dither", "floyd-steinberg", "--shifts",
                      "--format", "c", "photo.bmp", "-o", "photo.h"}},
        SettingsCase{{"draw-code", "--shifts", "--flip", "h", "--transparent", "black",
                      "four.bmp", "-o", "draw.asm"}},
        SettingsCase{{"draw-code", "--mode", "4", "--mask", "--syntax", "sdas", "four.bmp", "-o",
                      "draw4.s"}},
        // Title screens: the data, its palette file and its picture; a packed cassette.
        SettingsCase{{"screen", "--mode", "4", "--dither", "floyd-steinberg", "--palette-auto",
                      "--fit", "cover", "photo.bmp", "-o", "title.bin"}},
        SettingsCase{{"cas", "--mode", "16", "--compress", "zx0", "--screen", "photo.bmp", "-o",
                      "title.cas"}}));

// ---- broken projects --------------------------------------------------------------------

struct BrokenCase {
  // Becomes part of the test's name, so it must be unique in the list and made of letters, digits
  // and underscores.
  std::string label;
  std::string toml;
  std::string expected;  // in the message: file, line, key
};

// Runs the test below once for each faulty project text.
class BrokenProject : public ::testing::TestWithParam<BrokenCase> {};

// The folder is recorded before the build and compared after it, so an output, a build record or a
// rewritten project file would each fail the case. The folder "made" is checked by itself because
// FilesIn does not see empty folders.
TEST_P(BrokenProject, NamesFileLineAndKeyAndWritesNothing) {
  TempFolder scratch;
  WriteInputs(scratch.Path());
  WriteWholeFile(scratch / "korvanta.toml", GetParam().toml);
  // Taken after korvanta.toml is written, so the project file belongs to what must stay the same.
  const std::map<std::string, std::string> before = FilesIn(scratch.Path());
  const ToolRun run = RunCliTool(scratch.Path(), {"build"});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.err.find(GetParam().expected), std::string::npos) << run.err;
  EXPECT_EQ(FilesIn(scratch.Path()), before);
  EXPECT_FALSE(fs::exists(scratch / "made")) << "a folder made for an output stayed";
}

// Every case has one good asset before the fault: it must not be written either.
const std::string kGood =
    "version = 1\n[[sprite]]\npictures = [\"four.bmp\"]\noutput = \"made/deep/good.inc\"\n";

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenProject,
    ::testing::Values(
        BrokenCase{"bad_toml", kGood + "[[sprite]\npictures = []\n", "korvanta.toml:5: "},
        BrokenCase{"no_version", "[[sprite]]\npictures = [\"four.bmp\"]\n",
                   "korvanta.toml:1: version: "},
        BrokenCase{"unknown_key", kGood + "[[sprite]]\npictures = [\"four.bmp\"]\ncolour = 3\n",
                   "korvanta.toml:7: colour: ismeretlen kulcs"},
        BrokenCase{"screen_with_a_sprite_command",
                   kGood + "[[screen]]\npictures = [\"photo.bmp\"]\ncommand = \"save\"\n",
                   "korvanta.toml:7: command: screen vagy cas kell, nem 'save'"},
        BrokenCase{"wrong_type", kGood + "[[sprite]]\npictures = [\"four.bmp\"]\nmask = \"yes\"\n",
                   "korvanta.toml:7: mask: igaz vagy hamis"},
        BrokenCase{"wrong_type_in_defaults",
                   "version = 1\n[defaults]\nmode = true\n[[sprite]]\npictures = [\"four.bmp\"]\n",
                   "korvanta.toml:3: mode: "},
        BrokenCase{"tolerance_out_of_range",
                   kGood + "[[sprite]]\npictures = [\"photo.bmp\"]\n\ntolerance = { red = 900 }\n",
                   "korvanta.toml:8: tolerance.red: 50..255"},
        BrokenCase{"unknown_tolerance",
                   kGood + "[[sprite]]\npictures = [\"photo.bmp\"]\n[sprite.tolerance]\npink = 3\n",
                   "korvanta.toml:8: tolerance.pink: "},
        BrokenCase{"mode_out_of_range", kGood + "[[sprite]]\npictures = [\"four.bmp\"]\nmode = 8\n",
                   "korvanta.toml:7: mode: 2, 4 vagy 16"},
        BrokenCase{"missing_picture", kGood + "[[sprite]]\npictures = [\"gone.png\"]\n",
                   "korvanta.toml:6: pictures: a kép nem található: gone.png"},
        BrokenCase{"settings_that_exclude_each_other",
                   kGood + "[[sprite]]\npictures = [\"four.bmp\"]\nmode = 2\ntransparent = 3\n",
                   "korvanta.toml:8: transparent: csak Graphics 16-ban"},
        BrokenCase{"two_assets_one_output",
                   kGood + "[[sprite]]\npictures = [\"photo.bmp\"]\noutput = \"made/deep/good.inc\"\n",
                   "korvanta.toml:7: output: két eszköz írna ugyanabba a fájlba"},
        BrokenCase{"output_is_its_own_picture",
                   kGood + "[[sprite]]\npictures = [\"photo.bmp\"]\noutput = \"photo.bmp\"\n",
                   "korvanta.toml:7: output: "},
        BrokenCase{"output_is_another_assets_picture",
                   kGood + "[[sprite]]\npictures = [\"photo.bmp\"]\noutput = \"four.bmp\"\n",
                   "korvanta.toml:7: output: a kimenet egy beolvasott fájl"},
        BrokenCase{"output_is_the_project",
                   kGood + "[[sprite]]\npictures = [\"photo.bmp\"]\noutput = \"korvanta.toml\"\n",
                   "korvanta.toml:7: output: a kimenet egy beolvasott fájl"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.label; });

// ---- incremental builds -----------------------------------------------------------------

void SetTime(const fs::path& file, fs::file_time_type time) { fs::last_write_time(file, time); }

// File times are set by hand instead of waiting for the clock, which lets each step make exactly
// one input newer than the outputs. The steps build on each other: the times and files one leaves
// are the starting point of the next, so they cannot be reordered freely.
TEST(ProjectBuild, RebuildsOnlyWhatChangedAndListsEveryFileRead) {
  TempFolder scratch;
  WriteInputs(scratch.Path());
  WriteWholeFile(scratch / "korvanta.toml",
                 "version = 1\n[defaults]\nmode = 4\n"
                 "[[sprite]]\nname = \"hero\"\npictures = [\"four.bmp\"]\noutput = \"out/hero.inc\"\n"
                 "[[sprite]]\npictures = [\"photo.bmp\"]\npalette-file = \"pal.txt\"\n"
                 "format = \"bin\"\nout-dir = \"out\"\n"
                 "[[sprite]]\npictures = \"sheet.bmp\"\nframes = \"16x16\"\noutput = \"out/sheet.inc\"\n");
  // An hour back, so that the inputs are clearly older than the outputs, even after those are
  // moved back half an hour below.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const char* input : {"four.bmp", "photo.bmp", "sheet.bmp", "pal.txt", "korvanta.toml"})
    SetTime(scratch.Path() / input, past);

  ToolRun run = RunCliTool(scratch.Path(), {"build", "--jobs", "2", "--deps", "deps.mk"});
  ASSERT_EQ(run.status, 0) << run.err;
  // No output exists yet, so no asset may be reported as up to date on the first build.
  EXPECT_EQ(run.out.find("naprakész"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("hero: 1 fájl, "), std::string::npos) << run.out;
  // Every file read stands in the dependency lines: each picture, the palette file, the project.
  const std::string deps = ReadWholeFile(scratch / "deps.mk");
  // Each line gives the output, then its pictures, then a palette file if there is one, and the
  // project last. The paths are relative to the project's folder.
  EXPECT_NE(deps.find("out/hero.inc: four.bmp korvanta.toml"), std::string::npos) << deps;
  EXPECT_NE(deps.find("out/photo.bin: photo.bmp pal.txt korvanta.toml"), std::string::npos) << deps;
  EXPECT_NE(deps.find("out/sheet.inc: sheet.bmp korvanta.toml"), std::string::npos) << deps;

  // Nothing changed: nothing is built again.
  const std::map<std::string, std::string> built = FilesIn(scratch.Path() / "out");
  const auto now = fs::file_time_type::clock::now();
  // The outputs are moved to 30 minutes ago, between the inputs at 60 and the changes to come at
  // 10 and 5. Left at the present time, they would be newer than those changes and nothing would
  // be rebuilt.
  for (const auto& [name, bytes] : built) SetTime(scratch.Path() / "out" / name, now - std::chrono::minutes(30));
  run = RunCliTool(scratch.Path(), {"build"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Compared whole: one line for each asset in the project's order. The first is called by its
  // name key, the other two, which have none, after their pictures.
  EXPECT_EQ(run.out, "hero: naprakész\nphoto: naprakész\nsheet: naprakész\n");

  // A newer picture rebuilds its asset alone; a newer palette file the asset that reads it.
  SetTime(scratch.Path() / "sheet.bmp", now - std::chrono::minutes(10));
  run = RunCliTool(scratch.Path(), {"build"});
  // sheet.bmp at 10 minutes ago is now newer than sheet.inc at 30. The check stops before the byte
  // count, which is not fixed here.
  EXPECT_TRUE(run.out.starts_with("hero: naprakész\nphoto: naprakész\nsheet: 1 fájl, ")) << run.out;
  SetTime(scratch.Path() / "pal.txt", now - std::chrono::minutes(5));
  run = RunCliTool(scratch.Path(), {"build"});
  // pal.txt at 5 minutes ago is newer than photo.bin at 30, though photo.bmp itself has not
  // changed. sheet.inc was written a moment ago by the last build, so it counts as up to date
  // again.
  EXPECT_TRUE(run.out.starts_with("hero: naprakész\nphoto: 1 fájl, ")) << run.out;
  EXPECT_NE(run.out.find("sheet: naprakész"), std::string::npos) << run.out;

  // A newer project file rebuilds them all, and so does --force.
  SetTime(scratch.Path() / "korvanta.toml", now + std::chrono::hours(1));
  // The project file's time lies an hour ahead, so it is newer even than the files written by the
  // builds in between.
  run = RunCliTool(scratch.Path(), {"build", "--jobs", "1"});
  EXPECT_EQ(run.out.find("naprakész"), std::string::npos) << run.out;
  run = RunCliTool(scratch.Path(), {"build", "--force", "--quiet"});
  EXPECT_EQ(run.out, "");
  // After all the rebuilding the folder must hold the same files and bytes as the first build made
  // with two jobs. deps.mk lies outside "out" and does not enter the comparison.
  EXPECT_EQ(FilesIn(scratch.Path() / "out"), built);
  // A deleted output rebuilds its asset.
  fs::remove(scratch.Path() / "out" / "hero.inc");
  run = RunCliTool(scratch.Path(), {"build"});
  EXPECT_NE(run.out.find("hero: 1 fájl"), std::string::npos) << run.out;
}

// Unlike the faults above, this one cannot be seen in the project text: broken.bmp exists, and the
// trouble shows when it is read as a picture. Such a failure costs its own asset and the exit
// status, but not the other asset's output.
TEST(ProjectBuild, AFailedAssetFailsTheBuildWhileTheOthersAreWritten) {
  TempFolder scratch;
  WriteInputs(scratch.Path());
  // Starts with the two letters of a BMP signature but has no valid header behind them.
  WriteWholeFile(scratch / "broken.bmp", "BM not a picture");
  WriteWholeFile(scratch / "korvanta.toml",
                 "version = 1\n[[sprite]]\npictures = [\"broken.bmp\"]\noutput = \"broken.inc\"\n"
                 "[[sprite]]\npictures = [\"four.bmp\"]\noutput = \"four.inc\"\n");
  // The dry run has to come first: after the real build four.inc exists and its absence could no
  // longer be checked. It still finds the bad picture and exits with 1.
  const ToolRun dry = RunCliTool(scratch.Path(), {"build", "--dry-run"});
  EXPECT_EQ(dry.status, 1);
  EXPECT_FALSE(fs::exists(scratch / "four.inc"));
  const ToolRun run = RunCliTool(scratch.Path(), {"build"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("korvanta.toml:2: broken: nem sikerült"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(scratch / "four.inc"));
  EXPECT_FALSE(fs::exists(scratch / "broken.inc"));
}

// A plain save must give the same bytes when it goes through a project whose defaults say
// otherwise. Here mode, mask and the red tolerance would all change the output, so the added asset
// has to hold its own values against them.
TEST(ProjectBuild, AddToProjectKeepsTheCommandLinesSettingsAgainstTheDefaults) {
  TempFolder scratch;
  WriteInputs(scratch.Path());
  fs::create_directories(scratch.Path() / "sub");
  WriteWholeFile(scratch / "sub/korvanta.toml",
                 "version = 1\n# shared\n[defaults]\nmode = 2\nmask = true\ntolerance = { red = 60 }\n");
  // The yardstick: the same picture with the tool's own settings and no project involved.
  ToolRun run = RunCliTool(scratch.Path(), {"save", "four.bmp", "-o", "direct.inc"});
  ASSERT_EQ(run.status, 0) << run.err;
  run = RunCliTool(scratch.Path(), {"save", "--add-to-project", "sub/korvanta.toml", "four.bmp",
                                    "-o", "viaproject.inc"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string project = ReadWholeFile(scratch / "sub/korvanta.toml");
  EXPECT_NE(project.find("# shared"), std::string::npos) << project;  // kept as the user wrote it
  // The command ran in the parent folder and the project lies in sub, so the picture's path is
  // rewritten to start from the project file: four.bmp becomes ../four.bmp.
  EXPECT_NE(project.find("pictures = [\"../four.bmp\"]"), std::string::npos) << project;
  run = RunCliTool(scratch.Path(), {"build", "sub/korvanta.toml"});
  ASSERT_EQ(run.status, 0) << run.err << project;
  // viaproject.inc is looked for in the parent folder, where the command line that added it was
  // run, and not in sub beside the project.
  EXPECT_EQ(ReadWholeFile(scratch / "viaproject.inc"), ReadWholeFile(scratch / "direct.inc"));
  // A default the command line cannot undo refuses the asset and leaves the project as it was.
  WriteWholeFile(scratch / "sub/korvanta.toml", "version = 1\n[defaults]\nname = \"X\"\n");
  run = RunCliTool(scratch.Path(), {"save", "--add-to-project", "sub/korvanta.toml", "four.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("sub/korvanta.toml:3: name: "), std::string::npos) << run.err;
  EXPECT_EQ(ReadWholeFile(scratch / "sub/korvanta.toml"), "version = 1\n[defaults]\nname = \"X\"\n");
}

// Two builds in one folder: mode = 7 is refused with the file, line and key in front as in
// Hungarian, then a good project gives the status line in English.
TEST(ProjectBuild, EnglishStatusLines) {
  TempFolder scratch;
  WriteInputs(scratch.Path());
  WriteWholeFile(scratch / "korvanta.toml",
                 "version = 1\n[[sprite]]\npictures = [\"four.bmp\"]\nmode = 7\n");
  ::setenv("KORVANTA_LANG", "en", 1);
  ToolRun run = RunCliTool(scratch.Path(), {"build"});
  EXPECT_NE(run.err.find("korvanta.toml:4: mode: "), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Nothing was written"), std::string::npos) << run.err;
  WriteWholeFile(scratch / "korvanta.toml",
                 "version = 1\n[[sprite]]\npictures = [\"four.bmp\"]\noutput = \"f.inc\"\n");
  run = RunCliTool(scratch.Path(), {"build"});
  ::unsetenv("KORVANTA_LANG");
  // The byte count is read from the written file rather than fixed here. The asset is called four
  // after its picture, although its output is f.inc.
  EXPECT_EQ(run.out, "four: 1 file, " + std::to_string(fs::file_size(scratch / "f.inc")) + " bytes\n");
}

// ---- the window's settings -------------------------------------------------------------

// What a user sets in the window before Save: the options, then the sliders and palette on the
// opened pictures.
struct WindowCase {
  std::string label;
  std::vector<std::string> pictures;
  Settings settings;
  std::vector<std::pair<int, int>> tolerances;  // index, value
  // A first entry of -1 leaves the step out, and the same holds for the two arrays below. Zero
  // cannot serve for that, because it is a colour index in its own right.
  std::array<int, 4> palette{-1, -1, -1, -1};   // Graphics 4: the four colours chosen
  std::array<int, 2> pair{-1, -1};              // Graphics 2: the two colours chosen
  std::array<int, 4> lists{-1, -1, -1, -1};     // Graphics 4: the four lists rearranged
};

// Runs the test below once for each entry of kWindowCases.
class WindowProject : public ::testing::TestWithParam<WindowCase> {};

// What a save or a build made: the files in the folder without the inputs, the project file and
// the build record. The names must keep step with WriteInputs, because an input not listed here
// would count as an output and be deleted by RemoveOutputs before the build could read it.
std::map<std::string, std::string> OutputsIn(const fs::path& folder) {
  std::map<std::string, std::string> files = FilesIn(folder);
  for (const char* input : {"photo.bmp", "four.bmp", "sheet.bmp", "pal.txt", "korvanta.toml",
                            ".korvanta.toml.built"})
    files.erase(input);
  return files;
}

// Called between the rounds so that a comparison cannot pass on files left from the round before.
// The inputs and the project file stay.
void RemoveOutputs(const fs::path& folder) {
  for (const auto& [name, bytes] : OutputsIn(folder)) fs::remove(folder / name);
}

// The window's Save, its "add to project" then build, and the asset loaded back into a new
// window and saved: the same files, byte for byte, each time.
TEST_P(WindowProject, SaveAddToProjectBuildAndLoadAgainWriteTheSameBytes) {
  TempFolder scratch;
  WriteInputs(scratch.Path());
  const WindowCase& c = GetParam();
  ConverterState state;
  Settings settings = c.settings;
  testing_support::ScriptedUi ui;
  std::vector<std::string> pictures;
  // Full paths, as no working folder is handed to OpenSelection.
  for (const std::string& picture : c.pictures) pictures.push_back(scratch / picture);
  ASSERT_TRUE(OpenSelection(state, settings, ui, pictures));
  // The save dialog answers with the file the asset names: the sprite's, beside the project.
  const std::string named =
      scratch / (settings.spriteName + (settings.exportMode == kExportC ? ".h" : ".inc"));
  ui.saveAnswer = named;
  // The sliders belong to the opened state, so they are set after OpenSelection, and the
  // conversion is refreshed with them before a palette or a pair is chosen.
  for (const auto& [index, value] : c.tolerances) state.colorTolerances[static_cast<std::size_t>(index)] = value;
  ASSERT_TRUE(RefreshConversion(state, settings, ui));
  if (c.palette[0] >= 0) {
    ASSERT_TRUE(ApplyChosenPalette(state, settings, c.palette));
  }
  if (c.pair[0] >= 0) {
    ASSERT_TRUE(ApplyChosenPair(state, settings, c.pair));
  }
  // Goes straight into the settings with no refresh in between, so the Save below is the first
  // step to use the new order.
  if (c.lists[0] >= 0) settings.paletteSelection = c.lists;
  SaveSprites(state, settings, ui, false);
  // Any error or message shown during the steps fails the case, and the recorded calls are printed
  // to tell which one it was.
  ASSERT_TRUE(ui.errors.empty() && ui.messages.empty()) << ::testing::PrintToString(ui.calls);
  const std::map<std::string, std::string> fromWindow = OutputsIn(scratch.Path());
  // Without this a Save that wrote nothing would match a build that wrote nothing.
  ASSERT_FALSE(fromWindow.empty());
  RemoveOutputs(scratch.Path());

  const std::string project = scratch / "korvanta.toml";
  // No project file exists yet, so AppendAsset starts it. The command line is made from the state
  // as it is after the Save, with sliders and chosen colours included.
  cli::AppendAsset(project, cli::WindowCommandLine(state, settings));
  std::ostringstream out, err;
  ASSERT_EQ(cli::RunCli({"build", project}, out, err), 0) << err.str() << ReadWholeFile(project);
  const std::map<std::string, std::string> built = OutputsIn(scratch.Path());
  EXPECT_EQ(built, fromWindow) << ReadWholeFile(project);
  RemoveOutputs(scratch.Path());

  // Loaded back: every setting, sliders and palette included, and the same Save.
  const Project read = ReadProject(project);
  // The project holds the single asset appended above, so the front one is the one to load.
  const cli::AssetCommand asset = cli::AssetCommandLine(read, read.assets.front());
  ConverterState loadedState;
  Settings loaded;
  testing_support::ScriptedUi loadedUi;
  loadedUi.saveAnswer = named;
  // State and settings are new objects, so what the checks below find can have come only from the
  // project file.
  ASSERT_TRUE(cli::OpenAsCommandLine(asset.options, loadedState, loaded, loadedUi));
  // The settings are compared one by one as well as through the files, because a lost setting need
  // not change the bytes: a dither strength, for one, has no effect where no dithering is chosen.
  EXPECT_EQ(loadedState.colorTolerances, state.colorTolerances);
  EXPECT_EQ(loaded.graphics4Colors, settings.graphics4Colors);
  EXPECT_EQ(loaded.graphics2Colors, settings.graphics2Colors);
  EXPECT_EQ(loaded.dither, settings.dither);
  EXPECT_EQ(loaded.ditherStrength, settings.ditherStrength);
  EXPECT_EQ(loaded.spriteName, settings.spriteName);
  EXPECT_EQ(loaded.paletteSelection, settings.paletteSelection);
  SaveSprites(loadedState, loaded, loadedUi, false);
  // The outputs were removed after the build, so these files come from the reloaded window's Save.
  EXPECT_EQ(OutputsIn(scratch.Path()), built);
}

// Sets the two options each case must choose; the others keep the defaults of Settings until the
// case changes them.
Settings WindowSettings(int mode, int exportMode) {
  Settings settings;
  settings.graphicsMode = mode;
  settings.exportMode = exportMode;
  return settings;
}

// Each entry is a lambda called on the spot, which lets a case change single fields after filling
// in the first ones. The empty braces at the end of the initialiser are the tolerances; palette,
// pair and lists are left at their -1 defaults, so the test skips those steps unless the case sets
// them.
const WindowCase kWindowCases[] = {
    [] {
      WindowCase c{"graphics4_sliders_palette_nearest_atkinson", {"photo.bmp"},
                   WindowSettings(kGraphics4, kExportAsm), {}};
      c.settings.matchMethod = kMatchNearest;
      c.settings.dither = kDitherAtkinson;
      c.settings.ditherStrength = 70;
      c.settings.asmSyntax = 2;
      c.settings.saveWidthAndHeight = true;
      // Pairs of slider index and value: the first sets colorTolerances[0] to 30. Sliders not
      // named keep what opening the picture gave them.
      c.tolerances = {{0, 30}, {8, 200}, {13, 230}};
      c.palette = {0, 10, 12, 15};
      return c;
    }(),
    [] {
      WindowCase c{"graphics16_frames_binary_mask", {"sheet.bmp"},
                   WindowSettings(kGraphics16, kExportMaskBin), {}};
      c.settings.frameWidth = 16;
      // With a width of 16 this cuts the 48 x 16 sheet into three frames, the first two alike, so
      // dedupe has one to drop.
      c.settings.frameHeight = 16;
      c.settings.dedupe = true;
      c.settings.withMask = true;
      c.settings.transparentColor = 4;
      c.settings.binaryOutputFolder = "";
      return c;
    }(),
    [] {
      WindowCase c{"graphics4_lists_rearranged_binary", {"four.bmp"},
                   WindowSettings(kGraphics4, kExportBin), {}};
      // Swaps the first list with the second and the third with the fourth. Each index still
      // appears once, so the four colours stay and only their order changes.
      c.lists = {1, 0, 3, 2};
      c.settings.binaryOutputFolder = "";
      return c;
    }(),
    [] {
      WindowCase c{"graphics4_shifted_mirrored_maskbin", {"four.bmp"},
                   WindowSettings(kGraphics4, kExportMaskBin), {}};
      // Mask, shifted copies and mirroring are set together, so the project has to carry their
      // combination and not just each alone.
      c.settings.withMask = true;
      c.settings.preShifted = true;
      c.settings.flip = "v";
      c.settings.binaryOutputFolder = "";
      return c;
    }(),
    [] {
      WindowCase c{"graphics2_pair_c_header_packed", {"photo.bmp"},
                   WindowSettings(kGraphics2, kExportAsm), {}};
      // Replaces the assembly mode given above. The test reads this field to choose the file name,
      // which here ends in .h instead of .inc.
      c.settings.exportMode = kExportC;
      c.settings.compression = kCompressZx0;
      c.settings.dither = kDitherBayer4;
      // The test applies the slider below first and this pair after it, whatever the order of the
      // lines here.
      c.pair = {1, 14};
      c.tolerances = {{1, 100}};
      return c;
    }(),
};

// The label serves as the test's name, under the same rules as for the broken projects.
INSTANTIATE_TEST_SUITE_P(
    Window, WindowProject, ::testing::ValuesIn(kWindowCases),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return info.param.label; });

}  // namespace
}  // namespace korvanta
