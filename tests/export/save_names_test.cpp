// Where a save puts its files: the one file named after the field, the palette and unpacker
// files beside the sprite, and a save cancelled part-way that leaves every file as it was.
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
