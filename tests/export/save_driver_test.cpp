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
#include "export/zx0_unpacker.h"
#include "support/shown_texts.h"

namespace korvanta {
namespace {

using testing::Bytes;
using testing::operator+;
using testing::TempDir;
using testing::UiCall;

// Picture a, 6x2 in Graphics 4 (colour indexes are the slots), and its bytes worked out by hand.
const std::vector<std::vector<int>> kPictureA = {{0, 1, 2, 3, 0, 1}, {3, 3, 0, 0, 2, 2}};
const Bytes kSpriteA = {83, 64, 204, 12};
const Bytes kMaskA = {136, 136, 51, 0};
const Bytes kMaskSpriteA = {136, 83, 136, 64, 51, 204, 0, 12};
// Picture c, 3x1.
const std::vector<std::vector<int>> kPictureC = {{1, 0, 3}};
const Bytes kSpriteC = {162};
const Bytes kMaskC = {68};
const Bytes kMaskSpriteC = {68, 162};
// The picture of the Hero example, 10x2.
const std::vector<std::vector<int>> kPictureHero = {{0, 0, 0, 0, 1, 1, 0, 0, 2, 0},
                                                    {3, 3, 3, 3, 0, 0, 0, 0, 0, 3}};
const Bytes kMaskSpriteHero = {255, 0, 51, 192, 68, 8, 0, 255, 255, 0, 136, 68};

const std::string kFailed = shown::kSaveFailed;

Bytes AsBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Lines ended by CR LF, as the include file holds them.
std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A DB line whose label is padded to the 21-character column.
std::string Db(const std::string& label, const std::string& values) {
  return label + std::string(21 - label.size(), ' ') + "DB " + values;
}

UiCall Status(const std::string& text) {
  return {"status", text + " mentése kész."};
}
UiCall Confirm(int count, bool mask) {
  return {"confirm", shown::SaveQuestion(count, mask)};
}
UiCall Failure(const std::string& kind, const std::string& message) {
  return {"message", kFailed + "\r" + kind + " hiba! \r" + message};
}
// A file that cannot be written is named in the user's words, without the kind's name.
UiCall IoFailure(const std::string& message) { return {"message", kFailed + "\r" + message}; }
const UiCall kRefusedB = {"error", shown::kWrongFormat + "b.bmp"};
// The mask + sprite file type without a mask: the plain sprite bytes, and a word about it.
const UiCall kNoMaskNote = {"status",
                            "Figyelem: a \"mentés maszkkal\" nincs bekapcsolva, ezért maszk nem "
                            "készült, csak a sprite bájtjai."};

class SaveDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = testing::WriteIndexedBmp(dir_, "a.bmp", kPictureA);
    c_ = testing::WriteIndexedBmp(dir_, "c.bmp", kPictureC);
    b_ = testing::WriteJpegInBmp(dir_, "b.bmp");  // refused for its format
  }

  // Opens the pictures, types the sprite name and forgets the calls of the open command.
  void Open(const std::vector<std::string>& paths, const std::string& typedName = "Hero") {
    ASSERT_TRUE(testing::OpenPictures(state_, settings_, ui_, paths, typedName));
    ui_.calls.clear();
  }

  std::vector<UiCall> Save(bool forTrse = false) {
    ui_.calls.clear();
    SaveSprites(state_, settings_, ui_, forTrse);
    return ui_.calls;
  }

  Bytes File(const std::string& name) const { return testing::ReadBytes(dir_ / name); }

  TempDir dir_;
  std::string a_, b_, c_;
  ConverterState state_;
  Settings settings_;
  testing::ScriptedUi ui_;
};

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

// --- failures ------------------------------------------------------------------------------

TEST_F(SaveDriver, FullDiskStopsTheSaveWritesNothingAndClosesTheOutput) {
  const int before = testing::OpenDescriptorsOn("/dev/full");
  Open({a_, c_});
  ui_.saveAnswer = "/dev/full";
  EXPECT_EQ(Save(), (std::vector<UiCall>{{"save-dialog", "Hero.inc"},
                                         IoFailure("Megtelt a lemez: /dev/full")}));
  EXPECT_EQ(testing::OpenDescriptorsOn("/dev/full"), before);

  // The binary save of a, c and hero, where c.bin lands on the full disk.
  const std::string hero = testing::WriteIndexedBmp(dir_, "hero.bmp", kPictureHero);
  std::filesystem::create_symlink("/dev/full", dir_ / "c.bin");
  settings_.exportMode = kExportBin;
  Open({a_, c_, hero});
  EXPECT_EQ(Save(), (std::vector<UiCall>{Confirm(3, false), Status("a"),
                                         IoFailure("Megtelt a lemez: " + dir_ / "c.bin")}));
  // a.bin was finished before the failure; the save is taken back whole.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "hero.bin"));
  EXPECT_EQ(testing::OpenDescriptorsOn("/dev/full"), before);
}

TEST_F(SaveDriver, ReadOnlyFolderGivesAccessDenied) {
  const bool root = ::geteuid() == 0;
  // Readable by everyone (the pictures are read again), writable by no one but root.
  namespace fs = std::filesystem;
  for (const std::string& picture : {a_, c_}) {
    fs::permissions(picture,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  if (!root && ::access(dir_.Path().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "cannot make a folder unwritable here";
  }
  Open({a_, c_});
  const auto saveAsNobody = [&] {
    // Root writes anywhere; an unprivileged user meets the folder's permissions.
    if (root) {
      ASSERT_EQ(::seteuid(65534), 0);
    }
    Save();
    if (root) {
      ASSERT_EQ(::seteuid(0), 0);
    }
  };
  ui_.saveAnswer = dir_ / "out.inc";
  saveAsNobody();
  EXPECT_EQ(ui_.calls,
            (std::vector<UiCall>{{"save-dialog", "Hero.inc"},
                                 IoFailure("Nincs jog a fájl írásához: " + dir_ / "out.inc")}));
  settings_.exportMode = kExportMaskBin;
  saveAsNobody();
  EXPECT_EQ(ui_.calls,
            (std::vector<UiCall>{Confirm(2, false),
                                 IoFailure("Nincs jog a fájl írásához: " + dir_ / "a.bin")}));
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
}

// --- the first picture is read again at every save --------------------------------------------

TEST_F(SaveDriver, SecondSaveWritesTheFirstPictureAgainNotTheLastLoaded) {
  settings_.exportMode = kExportBin;
  Open({a_, b_, c_});
  Save();  // leaves c loaded; the field shows again what was typed
  ASSERT_EQ(settings_.spriteName, "Hero");
  settings_.saveToOneBinFile = true;
  settings_.spriteName = "Both";
  Save();
  EXPECT_EQ(File("Both.bin"), kSpriteA + kSpriteC);
}

TEST_F(SaveDriver, AfterARefusedLastPictureTheFirstIsStillSavedUnderTheTypedName) {
  Open({a_, b_});
  ui_.saveAnswer = dir_ / "first.inc";
  Save();  // b is refused last: the source picture is empty afterwards
  settings_.spriteName = "Hero";
  ui_.saveAnswer = dir_ / "second.inc";
  Save();
  EXPECT_EQ(testing::ReadText(dir_ / "second.inc"),
            Crlf({";{Hero 1-2", Db("Hero", "83,64"), Db("", "204,12"), "",
                  Db("HeroPalette", "0,1,4,5 ;palette -I-G-R-B"), ""}) +
                Crlf({";}"}));
}

// A save writes the pictures as they were opened (each file is decoded once, at the open),
// even when the first file has gone since: what the user saw is what is saved.
TEST_F(SaveDriver, FirstPictureGoneSinceOpeningIsSavedAsOpened) {
  settings_.exportMode = kExportBin;
  Open({a_, c_});
  const std::vector<UiCall> calls = Save();
  const Bytes first = File("a.bin");
  const Bytes third = File("c.bin");
  std::filesystem::remove(dir_ / "a.bin");
  std::filesystem::remove(dir_ / "c.bin");
  std::filesystem::remove(a_);
  EXPECT_EQ(Save(), calls);
  EXPECT_EQ(File("a.bin"), first);
  EXPECT_EQ(File("c.bin"), third);
}

TEST_F(SaveDriver, ReadingAgainKeepsThePaletteAsTheUserArrangedIt) {
  // 24-bit black, red, green, white: slots 0..3 in that order. The user swaps red and green.
  const std::string path = dir_ / "rgb.bmp";
  const std::uint32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF};
  testing::WriteBytes(path,
                      testing::EncodeTestBmp(24, 4, 1, [&](int x, int) { return colours[x]; }));
  settings_.exportMode = kExportBin;
  Open({path});
  ASSERT_EQ(state_.paletteSlots, (PaletteSlots{0, 10, 12, 15}));
  settings_.paletteSelection = {0, 2, 1, 3};
  Save();
  EXPECT_EQ(File("rgb.bin"), (Bytes{4 + 32 + 17}));  // red in slot 2, green in slot 1
  std::filesystem::remove(dir_ / "rgb.bin");
  Save();
  EXPECT_EQ(File("rgb.bin"), (Bytes{4 + 32 + 17}));
}

// --- the one-file name --------------------------------------------------------------------

struct OneFileNameCase {
  std::string typed;
  bool oneFile;
  std::string written;  // the file written; empty when the name is refused
  friend void PrintTo(const OneFileNameCase& c, std::ostream* out) {
    *out << '"' << c.typed << '"' << (c.oneFile ? " one file" : "");
  }
};

class OneFileName : public SaveDriver, public ::testing::WithParamInterface<OneFileNameCase> {};

// The one file is named after the field as typed, inside the pictures' folder: a name that
// would reach another folder is refused before the question.
TEST_P(OneFileName, StaysInThePicturesFolder) {
  const OneFileNameCase& c = GetParam();
  std::filesystem::create_directory(dir_ / "sub");
  settings_.exportMode = kExportBin;
  settings_.saveToOneBinFile = c.oneFile;
  Open({a_}, c.typed);
  const std::vector<UiCall> calls = Save();
  if (c.written.empty()) {
    EXPECT_EQ(
        calls,
        (std::vector<UiCall>{{"error",
                              "A sprite neve nem tartalmazhat mappa-elválasztót vagy "
                              "vezérlőkaraktert, és nem lehet \".\" vagy \"..\"! Ebből a névből "
                              "fájlnév lesz, ezért a mentés elmarad. Név: " +
                                  c.typed}}));
    EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp", "sub"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "sub"));
  } else {
    EXPECT_EQ(calls, (std::vector<UiCall>{Confirm(1, false), Status("a")}));
    EXPECT_EQ(File(c.written), kSpriteA);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Names, OneFileName,
    ::testing::Values(OneFileNameCase{"sub/x", true, ""}, OneFileNameCase{"..\\x", true, ""},
                      OneFileNameCase{"/tmp/x", true, ""}, OneFileNameCase{".", true, ""},
                      OneFileNameCase{"..", true, ""}, OneFileNameCase{"", true, ".bin"},
                      OneFileNameCase{" my hero ", true, " my hero .bin"},
                      OneFileNameCase{"...", true, "....bin"},
                      OneFileNameCase{"sub/x", false, "a.bin"}));

// --- the palette file beside a binary save -------------------------------------------------

struct PaletteBesideCase {
  std::string label;
  bool oneFile;
  bool twoPictures;
  int graphicsMode;
  std::string palette;  // the palette file written, empty: none
  friend void PrintTo(const PaletteBesideCase& c, std::ostream* out) { *out << c.label; }
};

class PaletteBeside : public SaveDriver,
                      public ::testing::WithParamInterface<PaletteBesideCase> {};

// The window's binary saves carry the Graphics 2/4 palette register values in a file of their
// own beside the sprite data; Graphics 16 has no palette to write.
TEST_P(PaletteBeside, IsNamedAfterTheSpriteFileAndHoldsTheRegisterValues) {
  const PaletteBesideCase& c = GetParam();
  settings_.exportMode = kExportBin;
  settings_.saveToOneBinFile = c.oneFile;
  settings_.graphicsMode = c.graphicsMode;
  settings_.paletteBesideSprite = true;
  Open(c.twoPictures ? std::vector<std::string>{a_, c_} : std::vector<std::string>{a_});
  Save();
  ASSERT_EQ(ui_.Texts("message"), std::vector<std::string>{});
  std::vector<std::string> palettes;
  for (const std::string& name : dir_.Files()) {
    if (name.find("-Palette") != std::string::npos) palettes.push_back(name);
  }
  if (c.palette.empty()) {
    EXPECT_EQ(palettes, std::vector<std::string>{});
    return;
  }
  EXPECT_EQ(palettes, std::vector<std::string>{c.palette});
  EXPECT_EQ(File(c.palette), (Bytes{0, 1, 4, 5}));  // the slots of a.bmp's colour table
}

INSTANTIATE_TEST_SUITE_P(
    Saves, PaletteBeside,
    ::testing::Values(PaletteBesideCase{"OnePicture", false, false, kGraphics4, "a-Palette.bin"},
                      PaletteBesideCase{"OneFile", true, true, kGraphics4, "Hero-Palette.bin"},
                      PaletteBesideCase{"FilePerPicture", false, true, kGraphics4,
                                        "Hero-Palette.bin"},
                      PaletteBesideCase{"Graphics16", false, false, kGraphics16, ""}),
    [](const auto& info) { return info.param.label; });

// A palette file named after a sprite name that leaves the folder is refused before a byte is
// written, as the one file named after it is.
TEST_F(SaveDriver, PaletteBesideSeveralFilesKeepsToThePicturesFolder) {
  settings_.exportMode = kExportBin;
  settings_.paletteBesideSprite = true;
  Open({a_, c_}, "../x");
  Save();
  EXPECT_EQ(ui_.Texts("error").size(), 1u);
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
}

// A packed include file gets the unpacker it needs beside it, in its own dialect, when asked.
TEST_F(SaveDriver, UnpackerBesideThePackedIncludeInItsDialect) {
  settings_.exportMode = kExportAsm;
  settings_.compression = kCompressZx0;
  settings_.unpackerBeside = true;
  Open({a_});
  for (const auto& [syntax, name] :
       std::vector<std::pair<int, std::string>>{{kAsmPasmo, "zx0_unpack.asm"},
                                                {kAsmSdas, "zx0_unpack.s"}}) {
    settings_.asmSyntax = syntax;
    ui_.saveAnswer = dir_ / "out.inc";
    Save();
    ASSERT_EQ(ui_.Texts("message"), std::vector<std::string>{});
    std::string text = testing::ReadText(dir_ / name);
    for (std::size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
    EXPECT_EQ(text, Zx0UnpackerSource(syntax, false)) << name;
  }
  settings_.unpackerBeside = false;
  std::filesystem::remove(dir_ / "zx0_unpack.asm");
  Save();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "zx0_unpack.asm"));
}

// A save the user cancels part-way leaves every file as it was, in every file type: the
// staged outputs are dropped, an existing target keeps its bytes.
TEST_F(SaveDriver, CancelledPartWayWritesNothing) {
  for (const int exportMode : {kExportAsm, kExportBin, kExportMaskBin, kExportC}) {
    SCOPED_TRACE(exportMode);
    TempDir dir;
    const std::string a = testing::WriteIndexedBmp(dir, "a.bmp", kPictureA);
    const std::string c = testing::WriteIndexedBmp(dir, "c.bmp", kPictureC);
    const std::string d = testing::WriteIndexedBmp(dir, "d.bmp", kPictureC);
    testing::ScriptedUi ui;
    ConverterState state;
    Settings settings;
    settings.exportMode = exportMode;
    settings.withMask = true;
    ASSERT_TRUE(testing::OpenPictures(state, settings, ui, {a, c, d}, "Hero"));
    {
      std::ofstream old(dir / "a.bin", std::ios::binary);
      old << "old";
    }
    const std::vector<std::string> before = dir.Files();
    ui.calls.clear();
    ui.saveAnswer = dir / "out.h";
    ui.cancelAt = 2;
    SaveSprites(state, settings, ui, false);
    EXPECT_EQ(dir.Files(), before);
    EXPECT_EQ(testing::ReadText(dir / "a.bin"), "old");
    EXPECT_EQ(ui.progress, (std::vector<std::string>{"1/3", "2/3"}));
    EXPECT_EQ(ui.Texts("status").back(), "A mentés megszakítva, egy fájl sem lett kiírva.");
    EXPECT_EQ(ui.Texts("message"), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace korvanta
