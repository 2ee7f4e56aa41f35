#include "extras/draw_code.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/errors.h"
#include "export/save_driver.h"
#include "extras_test_support.h"
#include "image/bmp_writer.h"
#include "support/shown_texts.h"

namespace korvanta {
namespace {

using testing_support::GoldenDir;
using testing_support::ReadLines;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::TvcPicture24;
using testing_support::TvcPicture4;

const std::string kBlank(20, ' ');

PackingContext Graphics16(int transparent) {
  PackingContext context;
  context.graphicsMode = kGraphics16;
  context.transparentColor = transparent;
  return context;
}

std::vector<std::string> Routine(const Bitmap& picture, const std::string& name, int transparent) {
  TempDir dir;
  TextFile file;
  file.Open(dir.File("routine.asm"));
  WriteDrawCode(file, picture, name, Graphics16(transparent));
  file.Close();
  return ReadLines(dir.File("routine.asm"));
}

// The instruction texts between the stride line and RET, label fields stripped.
std::vector<std::string> Body(const std::vector<std::string>& lines) {
  std::vector<std::string> body;
  for (std::size_t i = 3; i + 2 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 20), kBlank) << lines[i];
    body.push_back(lines[i].substr(20));
  }
  return body;
}

TEST(DrawCode, ShipExampleMatchesTheGoldenFileByteForByte) {
  TempDir dir;
  TextFile file;
  file.Open(dir.File("Ship.asm"));
  WriteDrawCode(file, TvcPicture24(4, {{0, 9, 15, 12}, {0, 0, 10, 0}}), "Ship", Graphics16(0));
  file.Close();
  EXPECT_EQ(ReadWholeFile(dir.File("Ship.asm")),
            ReadWholeFile(GoldenDir("draw_code_ship") + "/out/Ship.asm"));
}

struct BodyCase {
  const char* what;
  Bitmap picture;
  int transparent;
  std::vector<std::string> body;  // instruction texts after LD DE, up to RET
};

void PrintTo(const BodyCase& c, std::ostream* out) {
  *out << c.what;
}

class DrawCodeBodies : public ::testing::TestWithParam<BodyCase> {};

TEST_P(DrawCodeBodies, EmitsTheExpectedStores) {
  const BodyCase& c = GetParam();
  const std::vector<std::string> lines = Routine(c.picture, "T", c.transparent);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], kBlank + " LD DE," + std::to_string(64 - (c.picture.Width() + 1) / 2));
  EXPECT_EQ(lines[lines.size() - 2], kBlank + " RET");
  EXPECT_EQ(Body(lines), c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DrawCodeBodies,
    ::testing::Values(
        BodyCase{"all transparent: only the address moves",
                 TvcPicture24(4, {{0, 0, 0, 0}}),
                 0,
                 {" INC HL", " INC HL", " ADD HL,DE"}},
        BodyCase{"no transparent pixel: plain stores only",
                 TvcPicture24(4, {{15, 9, 10, 12}, {2, 4, 7, 1}}),
                 0,
                 {" LD (HL),235", " INC HL", " LD (HL),216", " INC HL", " ADD HL,DE", " LD (HL),24",
                  " INC HL", " LD (HL),43", " INC HL", " ADD HL,DE"}},
        BodyCase{"odd width: the last pixel keeps the right half of its byte",
                 TvcPicture24(3, {{9, 0, 10}}),
                 0,
                 {" LD A,85", " AND (HL)", " OR 130", " LD (HL),A", " INC HL",  //
                  " LD A,85", " AND (HL)", " OR 136", " LD (HL),A", " INC HL", " ADD HL,DE"}},
        BodyCase{"odd width, transparent last pixel: nothing stored, address still moves",
                 TvcPicture24(3, {{9, 12, 0}}),
                 0,
                 {" LD (HL),210", " INC HL", " INC HL", " ADD HL,DE"}},
        BodyCase{"width 1",
                 TvcPicture24(1, {{15}, {0}}),
                 0,
                 {" LD A,85", " AND (HL)", " OR 170", " LD (HL),A", " INC HL", " ADD HL,DE",
                  " INC HL", " ADD HL,DE"}},
        BodyCase{"4-bit: indices are colours, odd last pixel from the high nibble",
                 TvcPicture4(3, {{15, 0, 8}, {1, 15, 15}}),
                 15,
                 {" LD A,170", " AND (HL)", " OR 0", " LD (HL),A", " INC HL",  //
                  " LD A,85", " AND (HL)", " OR 128", " LD (HL),A", " INC HL", " ADD HL,DE",
                  " LD A,85", " AND (HL)", " OR 2", " LD (HL),A", " INC HL",  //
                  " INC HL", " ADD HL,DE"}},
        BodyCase{"no transparent colour chosen: every byte is a plain store",
                 TvcPicture24(2, {{0, 0}}),
                 -1,
                 {" LD (HL),0", " INC HL", " ADD HL,DE"}}),
    [](const ::testing::TestParamInfo<BodyCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST(DrawCode, LabelFieldIsTwentyWideButNeverCut) {
  const Bitmap dot = TvcPicture24(2, {{15, 15}});
  const std::vector<std::string> short_ = Routine(dot, "Ab", 0);
  EXPECT_EQ(short_[0], kBlank + " ;{DRAW_Ab_SPR");
  EXPECT_EQ(short_[1], "DRAW_Ab_SPR          LD HL,(SPRITE_VRAM_POS)");
  EXPECT_EQ(short_.back(), kBlank + " ;} end of DRAW_Ab_SPR");
  // 15 characters make a 24-character label, written whole and followed by the instruction.
  const std::vector<std::string> long_ = Routine(dot, "ABCDEFGHIJKLMNO", 0);
  EXPECT_EQ(long_[1], "DRAW_ABCDEFGHIJKLMNO_SPR LD HL,(SPRITE_VRAM_POS)");
}

TEST(DrawCode, WidePictureGivesNegativeStride) {
  const std::vector<std::string> lines = Routine(Bitmap(200, 1, PixelFormat::TrueColor24), "W", 0);
  EXPECT_EQ(lines[2], kBlank + " LD DE,-36");
  EXPECT_EQ(lines.size(), 3u + 100u + 3u);  // all black = transparent: one INC HL per byte
}

class SaveDrawCodeCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    state.source = TvcPicture24(2, {{0, 9}});
    state.imageLoaded = true;
    state.sourcePixelFormat = PixelFormat::TrueColor24;
    settings.graphicsMode = kGraphics16;
    settings.withMask = true;
    settings.spriteName = " my ship ";
    state.selection = {dir.File("first.bmp")};
  }
  ConverterState state;
  Settings settings;
  ScriptedUi ui;
  TempDir dir;
};

TEST_F(SaveDrawCodeCommand, NoPictureWarnsAndAsksNothing) {
  state.source.Clear();
  SaveDrawCode(state, settings, ui);
  EXPECT_EQ(ui.errors, std::vector<std::string>{shown::kOpenFirst});
  EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(SaveDrawCodeCommand, CancelWritesAndShowsNothing) {
  SaveDrawCode(state, settings, ui);
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].first, SaveDialogKind::Sprite);
  EXPECT_EQ(ui.dialogs[0].second, "my_ship.asm");
  EXPECT_TRUE(ui.statuses.empty());
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(SaveDrawCodeCommand, RoutinesFollowTheSelectionAndSkipPicturesThatFailToLoad) {
  WriteBmpFile(dir.File("enemy.bmp"), TvcPicture24(2, {{15, 15}}));
  std::ofstream(dir.File("broken.bmp")) << "not a picture";
  WriteBmpFile(dir.File("hero.bmp"), TvcPicture24(2, {{12, 12}}));
  state.selection = {dir.File("first.bmp"), dir.File("enemy.bmp"), dir.File("broken.bmp"),
                     dir.File("hero.bmp")};
  ui.saveAnswer = dir.File("all.asm");
  SaveDrawCode(state, settings, ui);
  EXPECT_EQ(ui.statuses, std::vector<std::string>{"all.asm mentése kész."});
  EXPECT_TRUE(ui.messages.empty());

  std::vector<std::string> labels;
  for (const std::string& line : ReadLines(dir.File("all.asm"))) {
    if (line.find(" LD HL,(SPRITE_VRAM_POS)") != std::string::npos) labels.push_back(line);
  }
  // The first name is the field as the user left it, its blanks made "_" so that it stays one
  // label; then titles plus index. The field gets its text back afterwards.
  EXPECT_EQ(labels, (std::vector<std::string>{"DRAW__my_ship__SPR   LD HL,(SPRITE_VRAM_POS)",
                                              "DRAW_enemy1_SPR      LD HL,(SPRITE_VRAM_POS)",
                                              "DRAW_hero3_SPR       LD HL,(SPRITE_VRAM_POS)"}));
  EXPECT_EQ(settings.spriteName, " my ship ");
}

TEST_F(SaveDrawCodeCommand, FileErrorGoesToTheMessageDialog) {
  ui.saveAnswer = dir.File("no-such-folder/out.asm");
  SaveDrawCode(state, settings, ui);
  ASSERT_EQ(ui.messages.size(), 1u);
  EXPECT_EQ(ui.messages[0], "A TVC sprite kirakó assembly fájl mentése nem sikerült.\r"
                            "A mappa nem létezik: " + dir / "no-such-folder");
  EXPECT_TRUE(ui.statuses.empty());
}

}  // namespace
}  // namespace korvanta
