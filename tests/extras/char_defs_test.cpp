#include "extras/char_defs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/errors.h"
#include "extras_test_support.h"
#include "image/bmp_writer.h"

namespace korvanta {
namespace {

using testing_support::GoldenDir;
using testing_support::ReadLines;
using testing_support::ScriptedUi;
using testing_support::TempDir;
using testing_support::TvcPicture24;
using testing_support::TvcPicture4;

// A 24-bit picture whose pixel (x, y) is white where lit(x, y), black elsewhere.
template <typename Lit>
Bitmap Pattern(int width, int height, Lit lit) {
  std::vector<std::vector<int>> rows(height, std::vector<int>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows[y][x] = lit(x, y) ? 15 : 0;
  }
  return TvcPicture24(width, rows);
}

PackingContext Context(int mode, int transparent) {
  PackingContext context;
  context.graphicsMode = mode;
  context.transparentColor = transparent;
  return context;
}

std::vector<std::string> Definitions(const Bitmap& picture, const PackingContext& context) {
  TempDir dir;
  TextFile file;
  file.Open(dir.File("defs.inc"));
  WriteCharDefs(file, picture, context);
  file.Close();
  return ReadLines(dir.File("defs.inc"));
}

std::string Repeat(const std::string& value, int count, const std::string& end) {
  std::string text = "(";
  for (int i = 0; i < count; ++i) text += value + (i + 1 < count ? "," : "");
  return text + end;
}

struct DefsCase {
  const char* what;
  Bitmap picture;
  PackingContext context;
  std::vector<std::string> lines;
};

void PrintTo(const DefsCase& c, std::ostream* out) {
  *out << c.what;
}

class CharDefs : public ::testing::TestWithParam<DefsCase> {};

TEST_P(CharDefs, WritesOneLinePerCharacterStripByStrip) {
  EXPECT_EQ(Definitions(GetParam().picture, GetParam().context), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CharDefs,
    ::testing::Values(
        DefsCase{
            "25 rows: two full characters and an open one of five values",
            Pattern(8, 25, [](int x, int y) { return x == y % 8; }),
            Context(kGraphics16, 0),
            {"(128,64,32,16,8,4,2,1,128,64);", "(32,16,8,4,2,1,128,64,32,16);", "(8,4,2,1,128,"}},
        DefsCase{"width 12: the narrow last strip is padded with clear bits",
                 Pattern(12, 25, [](int x, int) { return x % 2 == 0; }),
                 Context(kGraphics16, 0),
                 {Repeat("170", 10, ");"), Repeat("170", 10, ");"), Repeat("170", 5, ","),
                  Repeat("160", 10, ");"), Repeat("160", 10, ");"), Repeat("160", 5, ",")}},
        DefsCase{"width 16, 10 rows: one line per strip",
                 Pattern(16, 10, [](int x, int) { return x == 0 || x == 15; }),
                 Context(kGraphics16, 0),
                 {Repeat("128", 10, ");"), Repeat("1", 10, ");")}},
        DefsCase{"the transparent colour's index decides, whatever the colour",
                 TvcPicture24(8, {{15, 0, 9, 10, 15, 1, 15, 14}}),
                 Context(kGraphics2, 15),
                 {"(117,"}},
        DefsCase{"Graphics 4: palette slots are compared, a pixel without a slot is lit",
                 [] {
                   Bitmap p(3, 1, PixelFormat::TrueColor24);
                   p.SetPixel(0, 0, RgbPixel{255, 255, 255});  // slot 1, transparent here
                   p.SetPixel(1, 0, RgbPixel{0, 0, 0});        // slot 0
                   p.SetPixel(2, 0, RgbPixel{0, 0, 205});      // red 205: no slot
                   return p;
                 }(),
                 [] {
                   PackingContext c = Context(kGraphics4, 1);
                   c.paletteSlots = {0, 15, 10, 13};
                   return c;
                 }(),
                 {"(96,"}},
        DefsCase{"4-bit: colour-table indices are read over the whole width, in every mode",
                 TvcPicture4(9, {{1, 0, 15, 0, 8, 0, 0, 0, 3}, {0, 0, 0, 0, 2, 0, 0, 0, 0}}),
                 Context(kGraphics4, 0),
                 {"(168,8,", "(128,0,"}}),
    [](const ::testing::TestParamInfo<DefsCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST(CharDefs, TallAndWidePicturesHaveNoByteLimit) {
  const std::vector<std::string> lines = Definitions(
      Pattern(300, 261, [](int x, int y) { return (x + y) % 3 == 0; }), Context(kGraphics16, 0));
  // 38 strips (the last of 4 columns), each of 26 characters and one open line of one value.
  ASSERT_EQ(lines.size(), 38u * 27u);
  EXPECT_EQ(lines.back().back(), ',');
  EXPECT_EQ(lines.back().find(','), lines.back().size() - 1);
  for (const std::string& line : lines) EXPECT_NE(line, "(");
}

class SaveCharDefsCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    state.source = Pattern(8, 12, [](int x, int) { return x == 0 || x == 7; });
    state.imageLoaded = true;
    state.sourcePixelFormat = PixelFormat::TrueColor24;
    settings.graphicsMode = kGraphics16;
    settings.spriteName = "Bars";
    state.selection = {dir.File("Bars.bmp")};
  }
  ConverterState state;
  Settings settings;
  ScriptedUi ui;
  TempDir dir;
};

TEST_F(SaveCharDefsCommand, ExampleMatchesTheGoldenFile) {
  ui.saveAnswer = dir.File("Bars.inc");
  SaveCharDefs(state, settings, ui);
  EXPECT_EQ(ui.questions,
            std::vector<std::string>{"Indulhat a BASIC character definíciók mentése a képből?"});
  ASSERT_EQ(ui.dialogs.size(), 1u);
  EXPECT_EQ(ui.dialogs[0].first, SaveDialogKind::Sprite);
  EXPECT_EQ(ui.dialogs[0].second, "Bars.inc");
  EXPECT_EQ(ReadWholeFile(dir.File("Bars.inc")),
            ReadWholeFile(GoldenDir("char_defs_example") + "/out/Bars.inc"));
  EXPECT_EQ(ui.statuses, std::vector<std::string>{"Bars.inc mentése kész."});
}

TEST_F(SaveCharDefsCommand, ThreePicturesFollowOneAnotherEachWithAnEmptyLine) {
  WriteBmpFile(dir.File("two.bmp"), Pattern(8, 1, [](int x, int) { return x == 1; }));
  WriteBmpFile(dir.File("three.bmp"), Pattern(4, 2, [](int x, int) { return x < 2; }));
  state.source = Pattern(8, 1, [](int x, int) { return x == 0; });
  state.selection = {dir.File("one.bmp"), dir.File("two.bmp"), dir.File("three.bmp")};
  ui.saveAnswer = dir.File("all.inc");
  SaveCharDefs(state, settings, ui);
  EXPECT_EQ(ReadLines(dir.File("all.inc")),
            (std::vector<std::string>{"(128,", "", "(64,", "", "(192,192,", ""}));
}

TEST_F(SaveCharDefsCommand, NothingHappensWithoutPictureOrConsent) {
  state.imageLoaded = false;
  SaveCharDefs(state, settings, ui);
  EXPECT_TRUE(ui.questions.empty());

  state.imageLoaded = true;
  ui.yesNoAnswer = false;
  SaveCharDefs(state, settings, ui);
  EXPECT_EQ(ui.questions.size(), 1u);
  EXPECT_TRUE(ui.dialogs.empty());

  ui.yesNoAnswer = true;
  SaveCharDefs(state, settings, ui);  // the dialog is cancelled
  EXPECT_EQ(ui.dialogs.size(), 1u);
  EXPECT_TRUE(ui.statuses.empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(SaveCharDefsCommand, FileErrorReachesTheCaller) {
  ui.saveAnswer = dir.File("no-such-folder/defs.inc");
  EXPECT_THROW(SaveCharDefs(state, settings, ui), EInOutError);
  EXPECT_TRUE(ui.statuses.empty());
}

}  // namespace
}  // namespace korvanta
