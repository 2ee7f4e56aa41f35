// The save command end to end: pictures opened from BMP files as the window opens them, saved
// through SaveSprites, the files and the user interface calls compared with what they must be.
#include "export/save_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/pictures/load_picture.h"
#include "core/errors.h"
#include "export/asm_syntax.h"
#include "export/export_test_support.h"
#include "export/save_test_fixture.h"
#include "export/zx0_unpacker.h"
#include "support/shown_texts.h"

namespace korvanta {
namespace {

using namespace save_test;

// --- the file set of each file type ----------------------------------------------------------

struct FileSetCase {
  std::string label;
  int exportMode;
  bool mask;
  bool oneFile;
  bool three;  // a, b (refused), c; otherwise a alone
  std::vector<std::pair<std::string, Bytes>> files;
  std::vector<UiCall> calls;
  friend void PrintTo(const FileSetCase& c, std::ostream* out) { *out << c.label; }
};

std::vector<FileSetCase> FileSetCases() {
  const std::string rowsA = Crlf({Db("Hero", "83,64"), Db("", "204,12")});
  const std::string maskRowsA = Crlf({Db("HeroMask", "136,136"), Db("", "51,0")});
  const std::string spriteBlockA = Crlf({";{Hero 6x2 pixel (2x2 byte)"}) + rowsA + Crlf({";}"});
  const std::string maskBlockA = Crlf({";{HeroMask (6x2)"}) + maskRowsA + Crlf({";}"});
  // "c" names a register: as a label it gets a trailing "_" (its mask label "cMask" is free).
  const std::string rowsC = Crlf({Db("c_", "162")});
  const std::string maskRowsC = Crlf({Db("cMask", "68")});
  // Graphics 4: the palette register values of the 4-bit pictures' slots (their colour
  // table's first four entries, the TVC colours 0..3), after the sprites.
  const std::string palette = Crlf({Db("HeroPalette", "0,1,4,5 ;palette -I-G-R-B"), ""});
  const UiCall incDialog = {"save-dialog", "Hero.inc"};
  const UiCall incDone = Status("out.inc");

  std::vector<FileSetCase> cases;
  for (const bool oneFile : {false, true}) {  // the include file ignores the one-file option
    cases.push_back({"inc",
                     0,
                     false,
                     oneFile,
                     false,
                     {{"out.inc", AsBytes(spriteBlockA + "\r\n" + palette)}},
                     {incDialog, incDone}});
    cases.push_back({"inc_mask",
                     0,
                     true,
                     oneFile,
                     false,
                     {{"out.inc", AsBytes(spriteBlockA + "\r\n" + maskBlockA + "\r\n" + palette)}},
                     {incDialog, incDone}});
    cases.push_back({"inc_three",
                     0,
                     false,
                     oneFile,
                     true,
                     {{"out.inc", AsBytes(Crlf({";{Hero 1-3"}) + rowsA + "\r\n" + rowsC + "\r\n" +
                                          palette + Crlf({";}"}))}},
                     {incDialog, kRefusedB, incDone}});
    cases.push_back(
        {"inc_three_mask",
         0,
         true,
         oneFile,
         true,
         {{"out.inc", AsBytes(Crlf({";{Hero 1-3"}) + rowsA + "\r\n" + maskRowsA + "\r\n" + rowsC +
                              "\r\n" + maskRowsC + "\r\n" + palette + Crlf({";}"}))}},
         {incDialog, kRefusedB, incDone}});
  }
  for (auto& c : cases) c.label += c.oneFile ? "_onefile" : "";

  const std::vector<FileSetCase> binary = {
      {"bin", 1, false, false, false, {{"a.bin", kSpriteA}}, {Confirm(1, false), Status("a")}},
      {"bin_mask",
       1,
       true,
       false,
       false,
       {{"a.bin", kSpriteA}, {"a-Mask.bin", kMaskA}},
       {Confirm(1, true), Status("a"), Status("a-Mask.bin")}},
      {"bin_onefile",
       1,
       false,
       true,
       false,
       {{"Hero.bin", kSpriteA}},
       {Confirm(1, false), Status("a")}},
      {"bin_mask_onefile",
       1,
       true,
       true,
       false,
       {{"Hero.bin", kSpriteA + kMaskA}},
       {Confirm(1, true), Status("a"), Status("Hero.bin")}},
      {"bin_three",
       1,
       false,
       false,
       true,
       {{"a.bin", kSpriteA}, {"c.bin", kSpriteC}},
       {Confirm(3, false), Status("a"), kRefusedB, Status("c")}},
      {"bin_three_mask",
       1,
       true,
       false,
       true,
       {{"a.bin", kSpriteA}, {"a-Mask.bin", kMaskA}, {"c.bin", kSpriteC}, {"c-Mask.bin", kMaskC}},
       {Confirm(3, true), Status("a"), Status("a-Mask.bin"), kRefusedB, Status("c"),
        Status("c-Mask.bin")}},
      {"bin_three_onefile",
       1,
       false,
       true,
       true,
       {{"Hero.bin", kSpriteA + kSpriteC}},
       {Confirm(3, false), Status("a"), kRefusedB, Status("c")}},
      {"bin_three_mask_onefile",
       1,
       true,
       true,
       true,
       {{"Hero.bin", kSpriteA + kMaskA + kSpriteC + kMaskC}},
       {Confirm(3, true), Status("a"), Status("Hero.bin"), kRefusedB, Status("c"),
        Status("Hero.bin")}},
      {"maskbin",
       2,
       false,
       false,
       false,
       {{"a.bin", kSpriteA}},
       {Confirm(1, false), Status("a"), kNoMaskNote}},
      {"maskbin_mask",
       2,
       true,
       false,
       false,
       {{"a.bin", kMaskSpriteA}},
       {Confirm(1, true), Status("a")}},
      {"maskbin_onefile",
       2,
       false,
       true,
       false,
       {{"Hero.bin", kSpriteA}},
       {Confirm(1, false), Status("a"), kNoMaskNote}},
      {"maskbin_mask_onefile",
       2,
       true,
       true,
       false,
       {{"Hero.bin", kMaskSpriteA}},
       {Confirm(1, true), Status("a")}},
      {"maskbin_three",
       2,
       false,
       false,
       true,
       {{"a.bin", kSpriteA}, {"c.bin", kSpriteC}},
       {Confirm(3, false), Status("a"), kRefusedB, Status("c"), kNoMaskNote}},
      {"maskbin_three_mask",
       2,
       true,
       false,
       true,
       {{"a.bin", kMaskSpriteA}, {"c.bin", kMaskSpriteC}},
       {Confirm(3, true), Status("a"), kRefusedB, Status("c")}},
      {"maskbin_three_onefile",
       2,
       false,
       true,
       true,
       {{"Hero.bin", kSpriteA + kSpriteC}},
       {Confirm(3, false), Status("a"), kRefusedB, Status("c"), kNoMaskNote}},
      {"maskbin_three_mask_onefile",
       2,
       true,
       true,
       true,
       {{"Hero.bin", kMaskSpriteA + kMaskSpriteC}},
       {Confirm(3, true), Status("a"), kRefusedB, Status("c")}},
  };
  cases.insert(cases.end(), binary.begin(), binary.end());
  return cases;
}

class FileSet : public SaveDriver, public ::testing::WithParamInterface<FileSetCase> {};

TEST_P(FileSet, WritesTheFilesOfTheFileTypeAndReportsEachInOrder) {
  const FileSetCase& c = GetParam();
  settings_.exportMode = c.exportMode;
  settings_.withMask = c.mask;
  settings_.saveToOneBinFile = c.oneFile;
  ui_.saveAnswer = dir_ / "out.inc";
  Open(c.three ? std::vector<std::string>{a_, b_, c_} : std::vector<std::string>{a_});

  EXPECT_EQ(Save(), c.calls);

  std::vector<std::string> expectedNames = {"a.bmp", "b.bmp", "c.bmp"};
  for (const auto& [name, bytes] : c.files) {
    expectedNames.push_back(name);
    EXPECT_EQ(File(name), bytes) << name;
  }
  std::sort(expectedNames.begin(), expectedNames.end());
  EXPECT_EQ(dir_.Files(), expectedNames);
}

INSTANTIATE_TEST_SUITE_P(Table, FileSet, ::testing::ValuesIn(FileSetCases()),
                         [](const auto& info) { return info.param.label; });

TEST_F(SaveDriver, HeroExampleMatchesTheGoldenIncludeFile) {
  const std::string golden = std::string(KORVANTA_TEST_DATA_DIR) + "/golden/hero_asm/";
  // Options of golden/hero_asm/options.txt.
  settings_.graphicsMode = kGraphics4;
  settings_.exportMode = kExportAsm;
  settings_.saveWidthAndHeight = true;
  settings_.withMask = true;
  ui_.saveAnswer = dir_ / "Hero.inc";
  Open({golden + "in/hero.bmp"}, "Hero");

  EXPECT_EQ(Save(), (std::vector<UiCall>{{"save-dialog", "Hero.inc"}, Status("Hero.inc")}));
  EXPECT_EQ(File("Hero.inc"), testing::ReadBytes(golden + "out/Hero.inc"));
}

TEST_F(SaveDriver, CancelledDialogOrQuestionWritesNothing) {
  Open({a_, c_});
  EXPECT_EQ(Save(), (std::vector<UiCall>{{"save-dialog", "Hero.inc"}}));
  settings_.exportMode = kExportBin;
  ui_.confirmAnswer = false;
  EXPECT_EQ(Save(), (std::vector<UiCall>{Confirm(2, false)}));
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
}

TEST_F(SaveDriver, NothingLoadedGivesTheWarningOnly) {
  EXPECT_EQ(Save(), (std::vector<UiCall>{{"error", shown::kOpenFirst}}));
}

// --- TRSE ----------------------------------------------------------------------------------

TEST_F(SaveDriver, TrseHeaderInFrontOfTheMaskAndSpriteData) {
  const std::string hero = testing::WriteIndexedBmp(dir_, "hero.bmp", kPictureHero);
  // Graphics 2, 8x8, a diagonal line: one byte a row.
  std::vector<std::vector<int>> diagonal(8, std::vector<int>(8, 0));
  for (int i = 0; i < 8; ++i) diagonal[i][i] = 15;
  const std::string diag = testing::WriteIndexedBmp(dir_, "diag.bmp", diagonal);

  settings_.exportMode = kExportMaskBin;
  settings_.withMask = true;
  Open({hero});
  EXPECT_EQ(Save(true), (std::vector<UiCall>{Confirm(1, true), Status("hero")}));
  EXPECT_EQ(File("hero.bin"), Bytes({2, 3, 2}) + kMaskSpriteHero);

  settings_.graphicsMode = kGraphics2;
  settings_.withMask = false;
  Open({diag});
  Save(true);
  EXPECT_EQ(File("diag.bin"), (Bytes{1, 1, 8, 128, 64, 32, 16, 8, 4, 2, 1}));
}

TEST_F(SaveDriver, TrseHeightByteStopsAt255WhileEveryRowFollows) {
  std::vector<std::vector<int>> rows(300, std::vector<int>{1, 2});
  const std::string tall = testing::WriteIndexedBmp(dir_, "tall.bmp", rows);
  settings_.graphicsMode = kGraphics16;
  settings_.exportMode = kExportMaskBin;
  Open({tall});
  Save(true);
  EXPECT_EQ(File("tall.bin"), Bytes({1, 1, 255}) + Bytes(300, 2 + 4));  // colours 1 and 2
}

TEST_F(SaveDriver, TrseOneFileHasOneHeaderFromTheFirstPictureAndMatchesTheNormalSave) {
  const std::string hero = testing::WriteIndexedBmp(dir_, "hero.bmp", kPictureHero);
  settings_.exportMode = kExportMaskBin;
  settings_.withMask = true;
  settings_.saveToOneBinFile = true;
  Open({hero, a_, c_}, "All");
  const std::vector<UiCall> calls = Save(true);
  EXPECT_EQ(calls,
            (std::vector<UiCall>{Confirm(3, true), Status("hero"), Status("a"), Status("c")}));
  const Bytes data = kMaskSpriteHero + kMaskSpriteA + kMaskSpriteC;
  EXPECT_EQ(File("All.bin"), Bytes({2, 3, 2}) + data);

  // The next normal save of the same pictures: the same bytes without the header, since the
  // flag follows each command.
  settings_.spriteName = "All";
  Save(false);
  EXPECT_EQ(File("All.bin"), data);
}

struct WideCase {
  int width;
  std::vector<UiCall> calls;
  Bytes header;  // what the file holds up to the first data byte
  friend void PrintTo(const WideCase& c, std::ostream* out) { *out << "width " << c.width; }
};

class TrseWidth : public SaveDriver, public ::testing::WithParamInterface<WideCase> {};

// The header's row count is one byte: Graphics 16 fits 510 pixels; 511 overflows it and 512
// is out of its range. The failure box comes after the type byte; the file is closed, and a
// failed save leaves no file.
TEST_P(TrseWidth, Graphics16RowByteLimit) {
  const WideCase& c = GetParam();
  const std::string wide = testing::WritePatternBmp(dir_, "wide.bmp", c.width, 2);
  settings_.graphicsMode = kGraphics16;
  settings_.exportMode = kExportMaskBin;
  settings_.withMask = true;
  Open({wide});
  EXPECT_EQ(Save(true), c.calls);
  const Bytes written = File("wide.bin");
  if (c.header.size() == 1) {
    EXPECT_FALSE(std::filesystem::exists(dir_ / "wide.bin"));
  } else {
    ASSERT_GE(written.size(), c.header.size());
    EXPECT_EQ(Bytes(written.begin(), written.begin() + static_cast<long>(c.header.size())),
              c.header);
  }
  EXPECT_EQ(testing::OpenDescriptorsOn(dir_ / "wide.bin"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TrseWidth,
    ::testing::Values(
        WideCase{510, {Confirm(1, true), Status("wide")}, {2, 255, 2}},
        WideCase{511, {Confirm(1, true), Failure("EIntOverflow", "Integer overflow")}, {2}},
        WideCase{512, {Confirm(1, true), Failure("ERangeError", "Range check error")}, {2}}));

TEST_F(SaveDriver, TrseOneFileTooWideIsClosedWithItsTypeByte) {
  const std::string wide = testing::WritePatternBmp(dir_, "wide.bmp", 511, 1);
  settings_.graphicsMode = kGraphics16;
  settings_.exportMode = kExportMaskBin;
  settings_.saveToOneBinFile = true;
  Open({wide, c_}, "W");
  EXPECT_EQ(Save(true),
            (std::vector<UiCall>{Confirm(2, false), Failure("EIntOverflow", "Integer overflow")}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "W.bin"));
  EXPECT_EQ(testing::OpenDescriptorsOn(dir_ / "W.bin"), 0);
}

}  // namespace
}  // namespace korvanta
