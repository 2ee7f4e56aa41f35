// The colour engine's controls: matching method, dithering, best palette, palette files.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <fstream>

#include "app_test_support.h"
#include "convert/palette/palette_file.h"

namespace korvanta::app::testing {
namespace {

// A picture of a black and a white half.
std::string WriteTwoColourPicture(const TempFolder& folder) {
  return WritePicture(folder.File("two.bmp"), 8, 4,
                      [](int x, int) { return x < 4 ? Rgb(0, 0, 0) : Rgb(255, 255, 255); });
}

TEST_F(FormTest, MatchMethodSetsTheSettingAndRestsTheSlidersForNearest) {
  EXPECT_EQ(Child<QComboBox>(*form, "cmbMatchMethod")->itemText(0), "küszöbök (csúszkák)");
  EXPECT_EQ(Child<QComboBox>(*form, "cmbMatchMethod")->itemText(1), "legközelebbi szín");
  EXPECT_EQ(Child<QLabel>(*form, "lblMatchMethod")->text(), "Színillesztés");
  Open({WriteTwoColourPicture(folder)});
  form->ResetCounts();
  Child<QComboBox>(*form, "cmbMatchMethod")->setCurrentIndex(1);
  EXPECT_EQ(form->currentSettings().matchMethod, kMatchNearest);
  EXPECT_EQ(form->fullRefreshes, 1);
  for (QSlider* slider : ToleranceSliders(*form)) EXPECT_FALSE(slider->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(*form, "btnColorTolerancePreset1")->isEnabled());
  Child<QComboBox>(*form, "cmbMatchMethod")->setCurrentIndex(0);
  EXPECT_EQ(form->currentSettings().matchMethod, kMatchChain);
  for (QSlider* slider : ToleranceSliders(*form)) EXPECT_TRUE(slider->isEnabled());
}

TEST_F(FormTest, DitherChoiceAndStrengthReachTheSettings) {
  const char* names[] = {"nincs", "Floyd–Steinberg", "Atkinson", "Bayer 4x4", "Bayer 8x8"};
  ASSERT_EQ(Child<QComboBox>(*form, "cmbDither")->count(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(Child<QComboBox>(*form, "cmbDither")->itemText(i), names[i]);
  EXPECT_FALSE(Child<QSlider>(*form, "trbDitherStrength")->isEnabled());
  Child<QComboBox>(*form, "cmbDither")->setCurrentIndex(3);
  EXPECT_EQ(form->currentSettings().dither, kDitherBayer4);
  EXPECT_TRUE(Child<QSlider>(*form, "trbDitherStrength")->isEnabled());
  Child<QSlider>(*form, "trbDitherStrength")->setValue(40);
  EXPECT_EQ(form->currentSettings().ditherStrength, 40);
  EXPECT_EQ(Child<QLabel>(*form, "lblDitherStrengthValue")->text(), "40");
}

TEST_F(FormTest, BestPaletteAndPaletteFilesFillThePaletteLists) {
  Open({WritePicture(folder.File("p.bmp"), 8, 2,
                     [](int x, int) { return x < 4 ? Rgb(255, 0, 0) : Rgb(0, 0, 255); })});
  ASSERT_FALSE(Child<QWidget>(*form, "pnlPalette")->isHidden());
  Child<CaptionButton>(*form, "btnBestPalette")->click();
  EXPECT_EQ(form->currentSettings().graphics4Colors[0], 10);  // red, the first pixel's colour
  EXPECT_EQ(form->currentSettings().graphics4Colors[1], 9);   // blue
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbColor0")->currentText(), "Piros");
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbColor1")->currentText(), "Kék");

  // Saved as the lists arrange it, loaded back into them.
  const std::string saved = folder.File("p.pal");
  dialogs->paletteAnswers.emplace_back(saved);
  Child<QAction>(*form, "mniSavePalette")->trigger();
  EXPECT_EQ(ReadPaletteFile(saved), form->currentSettings().graphics4Colors);
  std::ofstream(folder.File("other.pal")) << "15\n0\n12\n14\n";
  dialogs->paletteAnswers.emplace_back(folder.File("other.pal"));
  Child<QAction>(*form, "mniLoadPalette")->trigger();
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbColor0")->currentText(), "Fehér");
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbColor3")->currentText(), "Sárga");

  // A damaged file: a warning, and the palette stays.
  std::ofstream(folder.File("bad.pal")) << "15\n99\n";
  dialogs->paletteAnswers.emplace_back(folder.File("bad.pal"));
  Child<QAction>(*form, "mniLoadPalette")->trigger();
  ASSERT_FALSE(dialogs->boxes.empty());
  EXPECT_EQ(dialogs->boxes.back().kind, "Warning");
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbColor0")->currentText(), "Fehér");
}

// Graphics 2: the button alone on the panel; the pair it picks draws the preview and is named
// in the memo, until the graphics mode changes.
TEST_F(FormTest, BestPairInGraphics2DrawsThePreviewAndNamesTheColours) {
  Open({WritePicture(folder.File("p.bmp"), 8, 2,
                     [](int x, int) { return x < 4 ? Rgb(255, 0, 0) : Rgb(0, 255, 0); })});
  Child<QComboBox>(*form, "cmbMatchMethod")
      ->setCurrentIndex(1);  // nearest colour: each pixel takes its nearer one
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics2)->click();
  ASSERT_FALSE(Child<QWidget>(*form, "pnlPalette")->isHidden());
  EXPECT_TRUE(Child<ColorComboBox>(*form, "cmbColor0")->isHidden());
  Child<CaptionButton>(*form, "btnBestPalette")->click();
  EXPECT_EQ(form->currentSettings().graphics2Colors, (std::array<int, 2>{10, 12}));
  EXPECT_TRUE(
      Child<QPlainTextEdit>(*form, "mmoInfo")->toPlainText().startsWith("Paletta: Piros, Zöld\n"))
      << Child<QPlainTextEdit>(*form, "mmoInfo")->toPlainText().toStdString();
  EXPECT_EQ(form->converterState().preview.DisplayColor(0, 0), Rgb(255, 0, 0));
  EXPECT_EQ(form->converterState().preview.DisplayColor(7, 1), Rgb(0, 255, 0));

  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics4)->click();
  EXPECT_FALSE(Child<ColorComboBox>(*form, "cmbColor0")->isHidden());
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics2)->click();
  EXPECT_EQ(form->currentSettings().graphics2Colors, (std::array<int, 2>{-1, -1}));
  EXPECT_NE(form->converterState().preview.DisplayColor(0, 0), Rgb(255, 0, 0));
}

}  // namespace
}  // namespace korvanta::app::testing
