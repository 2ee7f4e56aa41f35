// korvanta-cli save and save --trse run as a program: the memo's lines on standard output,
// warnings and failures on standard error, the exit status, and the same files as the core.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "export/export_test_support.h"
#include "export/save_driver.h"
#include "support/shown_texts.h"

namespace korvanta {
namespace {

using testing::Bytes;
using testing::operator+;
using testing::TempDir;

using CliRun = testing_support::ToolRun;

CliRun RunTool(const TempDir& dir, const std::vector<std::string>& args) {
  return testing_support::RunCliTool(dir.Path(), args);
}

class CliSave : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteIndexedBmp(dir_, "a.bmp", {{0, 1, 2, 3, 0, 1}, {3, 3, 0, 0, 2, 2}});
    testing::WriteIndexedBmp(dir_, "c.bmp", {{1, 0, 3}});
    testing::WriteJpegInBmp(dir_, "b.bmp");  // refused for its format
    std::filesystem::create_directory(core_.Path() / "out");
  }

  // The same save through the core, with the files written into core_/out.
  void CoreSave(Settings settings, const std::vector<std::string>& names,
                const std::optional<std::string>& typedName, bool forTrse) {
    ConverterState state;
    testing::ScriptedUi ui;
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(dir_ / name);
    settings.binaryOutputFolder = core_ / "out/";
    ui.saveAnswer = core_ / "out/core.inc";
    ASSERT_TRUE(testing::OpenPictures(state, settings, ui, paths, typedName));
    SaveSprites(state, settings, ui, forTrse);
  }

  Bytes CoreFile(const std::string& name) {
    return testing::ReadBytes(core_.Path() / "out" / name);
  }
  Bytes CliFile(const std::string& name) { return testing::ReadBytes(dir_.Path() / name); }

  TempDir dir_;
  TempDir core_;
};

TEST_F(CliSave, BinaryWithMaskReportsEachFileAndTheRefusedPicture) {
  // A run with a refused picture fails, and a failed run writes nothing.
  CliRun run = RunTool(dir_, {"save", "--format", "bin", "--mask", "a.bmp", "b.bmp", "c.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out,
            "Betöltve: BMP 6x2 pixel, 4 bit, 3 db\na mentése kész.\na-Mask.bin mentése kész.\n"
            "c mentése kész.\nc-Mask.bin mentése kész.\n");
  EXPECT_EQ(run.err, shown::kWrongFormat + "b.bmp\n" + shown::kNothingWritten + "\n");
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));

  run = RunTool(dir_, {"save", "--format", "bin", "--mask", "a.bmp", "c.bmp"});
  EXPECT_EQ(run.status, 0) << run.err;
  Settings settings;
  settings.exportMode = kExportBin;
  settings.withMask = true;
  CoreSave(settings, {"a.bmp", "b.bmp", "c.bmp"}, std::nullopt, false);
  for (const char* name : {"a.bin", "a-Mask.bin", "c.bin", "c-Mask.bin"}) {
    EXPECT_EQ(CliFile(name), CoreFile(name)) << name;
    EXPECT_FALSE(CliFile(name).empty()) << name;
  }
}

TEST_F(CliSave, TrseOneFileIntoTheOutputFolder) {
  std::filesystem::create_directory(dir_.Path() / "sprites");
  const CliRun run = RunTool(dir_, {"save", "--trse", "--one-file", "--mask", "--name", "All",
                                    "a.bmp", "c.bmp", "-o", "sprites"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Betöltve: BMP 6x2 pixel, 4 bit, 2 db\na mentése kész.\nc mentése kész.\n");
  EXPECT_EQ(run.err, "");

  Settings settings;
  settings.exportMode = kExportMaskBin;
  settings.withMask = true;
  settings.saveToOneBinFile = true;
  CoreSave(settings, {"a.bmp", "c.bmp"}, "All", true);
  EXPECT_EQ(CliFile("sprites/All.bin"), CoreFile("All.bin"));
  EXPECT_EQ(CliFile("sprites/All.bin").size(), 3u + 8 + 2);
}

TEST_F(CliSave, TrseTooWideFailsWithTheFailureTextOnErrorOutput) {
  testing::WritePatternBmp(dir_, "wide.bmp", 511, 2);
  const CliRun run = RunTool(dir_, {"save", "--trse", "--mode", "16", "wide.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Betöltve: BMP 511x2 pixel, 4 bit\n");
  EXPECT_EQ(run.err, "A TVC sprite mentése nem sikerült.\nEIntOverflow hiba! \nInteger overflow\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "wide.bin"));
}

TEST_F(CliSave, OneFileNameWithAFolderIsRefused) {
  const CliRun run =
      RunTool(dir_, {"save", "--format", "bin", "--one-file", "--name", "../x", "a.bmp"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Betöltve: BMP 6x2 pixel, 4 bit\n");
  EXPECT_EQ(run.err,
            "A sprite neve nem tartalmazhat mappa-elválasztót vagy vezérlőkaraktert, és nem lehet "
            "\".\" vagy \"..\"! Ebből a névből fájlnév lesz, ezért a mentés elmarad. Név: ../x\n");
  EXPECT_FALSE(std::filesystem::exists(dir_.Path().parent_path() / "x.bin"));
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
}

TEST_F(CliSave, IncludeFileDefaultsToTheLabelInTheCurrentFolder) {
  const CliRun run = RunTool(dir_, {"save", "--mask", "a.bmp", "c.bmp"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Betöltve: BMP 6x2 pixel, 4 bit, 2 db\na.inc mentése kész.\n");
  EXPECT_EQ(run.err, "");

  Settings settings;
  settings.withMask = true;
  CoreSave(settings, {"a.bmp", "c.bmp"}, std::nullopt, false);
  EXPECT_EQ(CliFile("a.inc"), CoreFile("core.inc"));
}

TEST_F(CliSave, UnreadablePictureIsNamedAndNothingIsSaved) {
  testing::WriteBytes(dir_ / "junk.bmp", Bytes{'B', 'M', 1, 2, 3});
  const CliRun run = RunTool(dir_, {"save", "--format", "maskbin", "a.bmp", "junk.bmp", "c.bmp"});
  EXPECT_EQ(run.status, 1);
  // The mask + sprite file type without --mask is said to have written no mask.
  EXPECT_EQ(run.out,
            "Betöltve: BMP 6x2 pixel, 4 bit, 3 db\na mentése kész.\nc mentése kész.\n"
            "Figyelem: a \"mentés maszkkal\" nincs bekapcsolva, ezért maszk nem készült, csak a "
            "sprite bájtjai.\n");
  EXPECT_NE(run.err.find("junk.bmp"), std::string::npos) << run.err;
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "junk.bmp"}));
}

}  // namespace
}  // namespace korvanta
