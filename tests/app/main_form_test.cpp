// The window from start-up through opening pictures: defaults, option rules, colour lists,
// the status memo, and the colour-correction sliders and presets.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionViewItem>

#include "app_test_support.h"
#include "convert/pictures/load_picture.h"
#include "convert/chain/tolerances.h"
#include "support/shown_texts.h"

namespace korvanta::app::testing {
namespace {

using ::testing::ElementsAre;

std::vector<int> SliderValues(const TfrmMain& form) {
  std::vector<int> values;
  for (const QSlider* slider : ToleranceSliders(form)) values.push_back(slider->value());
  return values;
}

TEST_F(FormTest, StartsWithTheDefaultsInForce) {
  EXPECT_EQ(form->windowTitle().toStdString(), "Korvanta v1.3 beta");
  // The design's width; its height grown by the rows of the settings panel's added options.
  EXPECT_EQ(form->size(), QSize(804, 707));
  // The design positions of dark red, dark magenta and dark yellow give way to the defaults.
  EXPECT_THAT(SliderValues(*form),
              ElementsAre(80, 167, 147, 55, 170, 75, 160, 140, 174, 170, 170, 150, 160, 200));
  EXPECT_EQ(form->converterState().colorTolerances, kDefaultColorTolerances);
  EXPECT_EQ(Child<QSlider>(*form, "trbDarkRedTolerance")->toolTip(), "147");
  EXPECT_EQ(Child<QSlider>(*form, "trbStretchSize")->value(), 1);
  EXPECT_TRUE(Child<QSlider>(*form, "trbStretchSize")->isEnabled());
  EXPECT_EQ(Pane(*form)->magnification(), 1);
  EXPECT_FALSE(form->converterState().imageLoaded);
  EXPECT_EQ(form->currentSettings().graphicsMode, kGraphics4);
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbGraphicsMode")->itemIndex(), kGraphics4);
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbExportMode")->itemIndex(), kExportAsm);
  EXPECT_EQ(Child<QLineEdit>(*form, "edtSpriteName")->text(), "Sprite");
  EXPECT_EQ(Child<QLabel>(*form, "lblImageCount")->text(), "0");

  ASSERT_EQ(Child<ColorComboBox>(*form, "cmbTransparentColor")->count(), 16);
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbTransparentColor")->currentIndex(), 0);
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbTransparentColor")->itemText(0), "Fekete");
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbTransparentColor")->itemText(15), "Fehér");

  for (QWidget* hidden : {static_cast<QWidget*>(Child<QLabel>(*form, "lblTransparentColor")),
                          static_cast<QWidget*>(Child<ColorComboBox>(*form, "cmbTransparentColor")),
                          static_cast<QWidget*>(Child<QCheckBox>(*form, "chbGraphics16WidePixels")),
                          static_cast<QWidget*>(Child<QWidget>(*form, "pnlPalette")),
                          static_cast<QWidget*>(Child<QCheckBox>(*form, "chbSaveToOneBinFile")),
                          static_cast<QWidget*>(Child<QPushButton>(*form, "btnTest")),
                          static_cast<QWidget*>(Child<QPushButton>(*form, "btnSaveDefChar"))}) {
    EXPECT_TRUE(hidden->isHidden()) << hidden->objectName().toStdString();
  }
  for (QWidget* disabled :
       {static_cast<QWidget*>(Child<CaptionButton>(*form, "btnSave")),
        static_cast<QWidget*>(Child<CaptionButton>(*form, "btnSaveTRSEGameEnginSprite")),
        static_cast<QWidget*>(Child<QPushButton>(*form, "btnBMPExport")),
        static_cast<QWidget*>(Child<QPushButton>(*form, "btnSaveDefChar"))}) {
    EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
  }

  // The start-up hints replace the design's.
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbExportMode")->toolTip().split('\n').size(), 3);
  EXPECT_TRUE(Child<RadioGroup>(*form, "rgbExportMode")
                  ->toolTip()
                  .startsWith("Asm forrás - sprite adatok assembly DB sorokban, text fájlként "
                              "exportálva\nbináris - "));
  EXPECT_EQ(Child<QCheckBox>(*form, "chbSaveWidthAndHeight")->toolTip(),
            "A kimentett sprite adatok a szélesség,\nmagasság bájtokkal kezdődnek,\nhogy "
            "univerzális sprite-kirakót lehessen írni rá");

  const std::vector<std::string> memo = MemoLines();
  ASSERT_EQ(memo.size(), 48u);
  EXPECT_EQ(memo[0], "Leírás");
  EXPECT_EQ(memo[1], "");
  EXPECT_EQ(memo[2], "A program BMP, PNG és GIF képeket ");  // trailing blank kept
  EXPECT_EQ(memo[20], "4 bites indexed BMP esetén a BMP-");
  EXPECT_EQ(memo[47], "kép ugyanazt a 4 színt használja.");
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "mmoInfo")->geometry(), QRect(16, 80, 257, 529 + 86));
  // The preview gives the pixel inspector's strip (75 pixels) its bottom.
  EXPECT_EQ(InWindow(*form, Child<QScrollArea>(*form, "ScrollBox")),
            QRect(352, 80, 256, 240 + 86 - 75));
}

TEST_F(FormTest, ControlsCarryTheirNamesAndTabOrder) {
  for (const char* name : {"btnOpenImage", "mmoInfo", "ScrollBox", "ImageTVC", "pnlSettings",
                           "trbWhiteTolerance", "lblDarkMAgentaColorTolerance", "lblSzin3",
                           "cmbColor2", "imgTVCColorsTemplateBMP", "rgbExportMode"}) {
    EXPECT_NE(form->findChild<QWidget*>(name), nullptr) << name;
  }
  // The order in which Tab visits the named controls (others may lie between them).
  const std::vector<QWidget*> expected = {
      Child<QPushButton>(*form, "btnOpenImage"),
      Child<CaptionButton>(*form, "btnSave"),
      Child<QPushButton>(*form, "btnBMPExport"),
      Child<ColorComboBox>(*form, "cmbColor0"),
      Child<ColorComboBox>(*form, "cmbColor3"),
      Child<CaptionButton>(*form, "btnColorToleranceReset"),
      Child<QSlider>(*form, "trbDarkRedTolerance"),
      Child<QSlider>(*form, "trbBlackTolerance"),
      Child<QSlider>(*form, "trbRedTolerance"),
      Child<QSlider>(*form, "trbWhiteTolerance"),
      Child<QPushButton>(*form, "btnColorTolerancePreset3"),
      Child<QPlainTextEdit>(*form, "mmoInfo"),
      Child<QScrollArea>(*form, "ScrollBox"),
      Child<QCheckBox>(*form, "chbFitToScreen"),
      Child<QSlider>(*form, "trbStretchSize"),
      Child<QCheckBox>(*form, "chbGraphics16WidePixels"),
      Child<QLineEdit>(*form, "edtSpriteName"),
      Child<QCheckBox>(*form, "chbWithMask"),
      Child<ColorComboBox>(*form, "cmbTransparentColor"),
      Child<QPushButton>(*form, "btnSaveAsmSprite"),
      Child<CaptionButton>(*form, "btnSaveTRSEGameEnginSprite")};
  std::size_t next = 0;
  QWidget* widget = Child<QPushButton>(*form, "btnOpenImage");
  for (int steps = 0; steps < 200 && next < expected.size(); ++steps) {
    if (widget == expected[next]) ++next;
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(next, expected.size())
      << "first control out of order: "
      << expected[std::min(next, expected.size() - 1)]->objectName().toStdString();
}

struct OptionCase {
  int graphicsMode;
  bool mask;
  int exportMode;
  bool transparentShown;  // lblTransparentColor, cmbTransparentColor
  bool widePixelsShown;
  bool oneFileShown;
};

TEST_F(FormTest, OptionsShowAndHideByModeMaskAndFileType) {
  const OptionCase cases[] = {
      {kGraphics2, false, kExportAsm, false, false, false},
      {kGraphics2, true, kExportBin, false, false, true},
      {kGraphics4, true, kExportMaskBin, false, false, true},
      {kGraphics16, false, kExportAsm, false, true, false},
      {kGraphics16, true, kExportBin, true, true, true},
      {kGraphics4, true, kExportAsm, false, false, false},
      {kGraphics16, true, kExportMaskBin, true, true, true},
      {kGraphics16, false, kExportBin, false, true, true},
  };
  // One window through all cases: the rules must hold whatever came before.
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.graphicsMode << " mask " << c.mask
                                      << " file type " << c.exportMode);
    Child<QCheckBox>(*form, "chbWithMask")->setChecked(c.mask);
    Child<RadioGroup>(*form, "rgbGraphicsMode")->item(c.graphicsMode)->click();
    Child<RadioGroup>(*form, "rgbExportMode")->item(c.exportMode)->click();
    EXPECT_EQ(!Child<QLabel>(*form, "lblTransparentColor")->isHidden(), c.transparentShown);
    EXPECT_EQ(!Child<ColorComboBox>(*form, "cmbTransparentColor")->isHidden(), c.transparentShown);
    // The drawing routines are written in every mode, masked or not.
    EXPECT_FALSE(Child<QPushButton>(*form, "btnSaveAsmSprite")->isHidden());
    EXPECT_EQ(!Child<QCheckBox>(*form, "chbGraphics16WidePixels")->isHidden(), c.widePixelsShown);
    EXPECT_EQ(!Child<QCheckBox>(*form, "chbSaveToOneBinFile")->isHidden(), c.oneFileShown);
    EXPECT_EQ(form->currentSettings().graphicsMode, c.graphicsMode);
    EXPECT_EQ(form->currentSettings().graphicsMode, c.graphicsMode);
    EXPECT_EQ(form->currentSettings().exportMode, c.exportMode);
    EXPECT_EQ(form->currentSettings().withMask, c.mask);
  }
}

TEST_F(FormTest, HidingTheOneFileOptionKeepsItsCheck) {
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportBin)->click();
  Child<QCheckBox>(*form, "chbSaveToOneBinFile")->setChecked(true);
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportAsm)->click();
  EXPECT_TRUE(Child<QCheckBox>(*form, "chbSaveToOneBinFile")->isHidden());
  EXPECT_TRUE(Child<QCheckBox>(*form, "chbSaveToOneBinFile")->isChecked());
  EXPECT_TRUE(form->currentSettings().saveToOneBinFile);
}

TEST_F(FormTest, SameGraphicsModeAgainConvertsNothing) {
  Open({WriteWhitePicture(folder.File("white.bmp"), 8, 8)});
  form->ResetCounts();
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics4)->click();
  // As if the toolkit reported a click on the selected item.
  emit Child<RadioGroup>(*form, "rgbGraphicsMode")->itemIndexChanged(kGraphics4);
  EXPECT_EQ(form->fullRefreshes + form->quickRefreshes, 0);
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  EXPECT_EQ(form->fullRefreshes, 1);
  EXPECT_TRUE(Child<QWidget>(*form, "pnlPalette")->isHidden());
  Child<QCheckBox>(*form, "chbGraphics16WidePixels")->click();
  EXPECT_EQ(form->fullRefreshes, 2);
}

// The colour of the middle of a painted list item or closed box.
QColor MiddleColor(const QImage& image, const QRect& rect) {
  return image.pixelColor(rect.center());
}

// Whether some pixel of rect is dark enough to be a letter on a light background.
bool HasText(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      if (image.pixelColor(x, y).lightness() < 100) return true;
    }
  }
  return false;
}

TEST_F(FormTest, ColourListsPaintASwatchAndTheColoursName) {
  struct Case {
    const char* name;
    QColor expected;
  };
  const Case cases[] = {{"Fekete", Qt::black},
                        {"Piros", QColor(255, 0, 0)},
                        {"Sötétzöld", QColor(0, 146, 0)},
                        {"Fehér", QColor(255, 255, 255)},
                        {"piros", Qt::black},
                        {"nem szín", Qt::black}};
  ColorComboBox* list = Child<ColorComboBox>(*form, "cmbColor1");
  list->clear();
  for (const Case& c : cases) list->addItem(QString::fromUtf8(c.name));

  // The items of the open list, through the list's item painter: the swatch at the left, the
  // name on the base colour beside it, the highlighted item on the selection colour.
  const QRect rect(0, 0, 120, 20);
  const QRect swatch(4, 4, 12, 12);
  const QRect name(26, 2, 90, 16);
  for (int i = 0; i < list->count(); ++i) {
    for (const bool selected : {false, true}) {
      QImage image(rect.size(), QImage::Format_RGB32);
      image.fill(Qt::gray);
      QPainter painter(&image);
      QStyleOptionViewItem option;
      option.rect = rect;
      option.state =
          QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
      list->itemDelegate()->paint(&painter, option, list->model()->index(i, 0));
      painter.end();
      EXPECT_EQ(MiddleColor(image, swatch), cases[i].expected) << cases[i].name;
      const QColor background =
          selected ? list->palette().highlight().color() : list->palette().base().color();
      EXPECT_EQ(image.pixelColor(rect.right() - 1, 1), background) << cases[i].name;
      if (!selected) {
        EXPECT_TRUE(HasText(image, name)) << cases[i].name;
      }
    }
  }
  EXPECT_EQ(
      list->itemDelegate()->sizeHint(QStyleOptionViewItem(), list->model()->index(0, 0)).height(),
      20);

  // The closed box shows the selected item's swatch; the transparent colour list starts black.
  ColorComboBox* transparent = Child<ColorComboBox>(*form, "cmbTransparentColor");
  transparent->show();
  const QRect field(8, transparent->height() / 2 - 1, 3, 3);
  EXPECT_EQ(MiddleColor(transparent->grab().toImage(), field), QColor(Qt::black));
  transparent->setCurrentIndex(14);
  const QImage shown = transparent->grab().toImage();
  EXPECT_EQ(MiddleColor(shown, field), QColor(255, 255, 0));
  EXPECT_TRUE(HasText(shown, QRect(30, 4, 60, transparent->height() - 8)));
  EXPECT_EQ(form->currentSettings().transparentColor, 14);
}

TEST_F(FormTest, OpeningOnePictureReportsItAndEnablesTheCommands) {
  Open({WritePicture(folder.File("hero.bmp"), 64, 48,
                     [](int x, int) { return x < 32 ? Rgb(0, 0, 0) : Rgb(255, 0, 0); })});
  EXPECT_TRUE(dialogs->boxes.empty());
  EXPECT_THAT(MemoLines(), ElementsAre("Betöltve: BMP 64x48 pixel, 24 bit"));
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "mmoInfo")->geometry(), QRect(16, 328, 257, 278));
  EXPECT_EQ(Child<QLabel>(*form, "lblImageCount")->text(), "1");
  EXPECT_EQ(Child<QLineEdit>(*form, "edtSpriteName")->text(), "hero");
  EXPECT_EQ(form->currentSettings().spriteName, "hero");
  for (QWidget* enabled :
       {static_cast<QWidget*>(Child<CaptionButton>(*form, "btnSave")),
        static_cast<QWidget*>(Child<CaptionButton>(*form, "btnSaveTRSEGameEnginSprite")),
        static_cast<QWidget*>(Child<QPushButton>(*form, "btnBMPExport")),
        static_cast<QWidget*>(Child<QPushButton>(*form, "btnSaveDefChar"))}) {
    EXPECT_TRUE(enabled->isEnabled()) << enabled->objectName().toStdString();
  }
  EXPECT_TRUE(Child<QPushButton>(*form, "btnSaveDefChar")->isHidden());
  EXPECT_TRUE(form->converterState().imageLoaded);
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageBMP")->size(), QSize(64, 48));
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(), QSize(64, 48));
  EXPECT_EQ(form->fullRefreshes, 1);

  // Graphics 4: the palette in order of appearance, each list selecting its own slot.
  EXPECT_FALSE(Child<QWidget>(*form, "pnlPalette")->isHidden());
  ColorComboBox* lists[4] = {
      Child<ColorComboBox>(*form, "cmbColor0"), Child<ColorComboBox>(*form, "cmbColor1"),
      Child<ColorComboBox>(*form, "cmbColor2"), Child<ColorComboBox>(*form, "cmbColor3")};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(lists[k]->count(), 4);
    EXPECT_EQ(lists[k]->currentIndex(), k);
    EXPECT_EQ(lists[k]->itemText(0), "Fekete");
    EXPECT_EQ(lists[k]->itemText(1), "Piros");
  }
  EXPECT_EQ(form->currentSettings().paletteSelection, (std::array<int, 4>{0, 1, 2, 3}));
}

TEST_F(FormTest, ThreePicturesAddACountedStatusLineOnTop) {
  Open({WriteWhitePicture(folder.File("first.bmp"), 10, 10)});
  Open({WriteWhitePicture(folder.File("a.bmp"), 32, 32),
        WriteWhitePicture(folder.File("b.bmp"), 8, 8),
        WriteWhitePicture(folder.File("c.bmp"), 8, 8)});
  EXPECT_THAT(MemoLines(), ElementsAre("Betöltve: BMP 32x32 pixel, 24 bit, 3 db",
                                       "Betöltve: BMP 10x10 pixel, 24 bit"));
  EXPECT_EQ(Child<QLabel>(*form, "lblImageCount")->text(), "3");
  EXPECT_EQ(Child<QLineEdit>(*form, "edtSpriteName")->text(), "a");
  EXPECT_EQ(form->converterState().selection.size(), 3u);
}

TEST_F(FormTest, ARefusedPictureAfterAGoodOneKeepsThePreview) {
  Open({WriteWhitePicture(folder.File("good.bmp"), 20, 10)});
  Child<QLineEdit>(*form, "edtSpriteName")->setText("typed");
  Open({WriteJpegInBmpPicture(folder.File("eight.bmp"), 1000, 1000)});
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].kind, "Warning");
  EXPECT_EQ(dialogs->boxes[0].text, shown::kWrongFormat + "eight.bmp");
  EXPECT_FALSE(Child<CaptionButton>(*form, "btnSave")->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(*form, "btnBMPExport")->isEnabled());
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageBMP")->size(),
            QSize(0, 0));  // the source picture is emptied
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(),
            QSize(20, 10));  // the last conversion stays on show
  EXPECT_EQ(form->converterState().preview.Width(), 20);
  EXPECT_EQ(Child<QLineEdit>(*form, "edtSpriteName")->text(), "typed");
  EXPECT_THAT(MemoLines(), ElementsAre("Betöltve: BMP 20x10 pixel, 24 bit"));
  EXPECT_TRUE(form->converterState().imageLoaded);

  // A damaged file gets its own warning box; a cancelled dialog changes nothing.
  const std::string damaged = folder.File("damaged.bmp");
  std::ofstream(damaged) << "BM not really a picture";
  Open({damaged});
  ASSERT_EQ(dialogs->boxes.size(), 2u);
  EXPECT_EQ(dialogs->boxes[1].kind, "Warning");
  EXPECT_EQ(dialogs->boxes[1].text, "A fájl nem olvasható be képként: damaged.bmp (sérült vagy csonka BMP fájl)");
  Child<QPushButton>(*form, "btnOpenImage")->click();  // no answer queued: cancelled
  EXPECT_EQ(Child<QLabel>(*form, "lblImageCount")->text(), "1");
  EXPECT_EQ(form->converterState().selection, std::vector<std::string>{damaged});
}

TEST_F(FormTest, FirstStatusLineMovesTheMemoEvenInAGrownWindow) {
  form->resize(804, 780);
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "mmoInfo")->geometry(), QRect(16, 80, 257, 529 + 159));
  Open({WriteWhitePicture(folder.File("w.bmp"), 4, 4)});
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "mmoInfo")->geometry(), QRect(16, 328, 257, 278));
  form->resize(900, 880);  // anchored left, top and bottom: it grows from its new place
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "mmoInfo")->geometry(), QRect(16, 328, 257, 378));
}

TEST_F(FormTest, EachSliderStepConvertsOnce) {
  Open({WriteWhitePicture(folder.File("w.bmp"), 16, 16)});
  Child<QSlider>(*form, "trbRedTolerance")->setValue(150);
  form->ResetCounts();
  for (int i = 0; i < 3; ++i)
    Child<QSlider>(*form, "trbRedTolerance")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(form->quickRefreshes, 3);
  EXPECT_EQ(form->fullRefreshes, 0);
  EXPECT_EQ(form->converterState().colorTolerances[8], 153);
  EXPECT_EQ(Child<QSlider>(*form, "trbRedTolerance")->toolTip(), "153");

  Child<QSlider>(*form, "trbRedTolerance")->setValue(153);  // the position it already has
  EXPECT_EQ(form->quickRefreshes, 3);

  // Page steps: 10 for black, 2 for the others; a position beyond the range stops at its end.
  Child<QSlider>(*form, "trbBlackTolerance")->triggerAction(QAbstractSlider::SliderPageStepAdd);
  Child<QSlider>(*form, "trbDarkRedTolerance")->triggerAction(QAbstractSlider::SliderPageStepSub);
  Child<QSlider>(*form, "trbWhiteTolerance")->setValue(300);
  EXPECT_EQ(form->converterState().colorTolerances[0], 90);
  EXPECT_EQ(form->converterState().colorTolerances[2], 145);
  EXPECT_EQ(form->converterState().colorTolerances[13], 255);
  EXPECT_EQ(form->quickRefreshes, 6);
}

TEST_F(FormTest, SliderWithoutPictureStoresTheValueOnly) {
  Child<QSlider>(*form, "trbCyanTolerance")->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(form->converterState().colorTolerances[11], 149);
  EXPECT_EQ(form->quickRefreshes + form->fullRefreshes, 0);
  EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(FormTest, PresetsStartFromTheDefaultsAndConvertOnce) {
  Open({WriteWhitePicture(folder.File("w.bmp"), 16, 16)});
  form->ResetCounts();
  Child<QPushButton>(*form, "btnColorTolerancePreset1")->click();
  EXPECT_EQ(Child<QSlider>(*form, "trbDarkRedTolerance")->value(), 50);
  EXPECT_EQ(Child<QSlider>(*form, "trbDarkYellowTolerance")->value(), 70);
  Child<QPushButton>(*form, "btnColorTolerancePreset2")->click();
  EXPECT_THAT(SliderValues(*form),
              ElementsAre(80, 167, 147, 55, 150, 75, 174, 140, 170, 170, 170, 150, 160, 200));
  EXPECT_EQ(Child<QSlider>(*form, "trbDarkYellowTolerance")->toolTip(), "174");
  EXPECT_EQ(form->fullRefreshes, 2);
  Child<QPushButton>(*form, "btnColorTolerancePreset2")
      ->click();  // nothing moves, still one conversion
  EXPECT_EQ(form->fullRefreshes, 3);
  Child<QPushButton>(*form, "btnColorTolerancePreset3")->click();
  EXPECT_THAT(SliderValues(*form),
              ElementsAre(80, 167, 177, 55, 170, 75, 180, 140, 174, 170, 170, 150, 174, 200));
  Child<QSlider>(*form, "trbGreenTolerance")->setValue(60);
  form->ResetCounts();
  Child<CaptionButton>(*form, "btnColorToleranceReset")->click();
  EXPECT_EQ(form->converterState().colorTolerances, kDefaultColorTolerances);
  EXPECT_THAT(SliderValues(*form),
              ElementsAre(80, 167, 147, 55, 170, 75, 160, 140, 174, 170, 170, 150, 160, 200));
  EXPECT_EQ(form->fullRefreshes, 1);
  EXPECT_EQ(form->quickRefreshes, 0);
}

// Controls that may lie over others: the memo covers the source picture until the first
// status line, and hidden controls take no room.
bool Placed(const QWidget* widget) {
  return !widget->isHidden() && widget->objectName() != "pnlSourcePicture";
}

// Every shown control inside its parent, no two shown siblings overlapping, and every caption
// of a check box, radio button or label as wide as it asks for.
void ExpectTidyLayout(const QWidget& parent) {
  const QList<QWidget*> children = parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (const QWidget* child : children) {
    if (!Placed(child) || child->isWindow()) continue;
    const std::string name = child->objectName().toStdString();
    EXPECT_TRUE(parent.rect().contains(child->geometry())) << name << " leaves its parent";
    if (qobject_cast<const QCheckBox*>(child) || qobject_cast<const QRadioButton*>(child) ||
        qobject_cast<const QLabel*>(child)) {
      EXPECT_GE(child->width(), child->sizeHint().width()) << name << " is cut off";
    }
    for (const QWidget* other : children) {
      if (other == child || !Placed(other) || other->isWindow()) continue;
      EXPECT_FALSE(child->geometry().intersects(other->geometry()))
          << name << " overlaps " << other->objectName().toStdString();
    }
  }
}

TEST_F(FormTest, NothingOverlapsOrIsCutOffAtTheDesignSizeOrLarger) {
  Open({WriteWhitePicture(folder.File("p.bmp"), 512, 480)});
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<QCheckBox>(*form, "chbWithMask")->setChecked(true);
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportBin)->click();
  for (const QSize size : {QSize(804, 707), QSize(1280, 960)}) {
    SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
    form->resize(size);
    for (const QWidget* panel :
         {static_cast<QWidget*>(form.get()), Child<QWidget>(*form, "pnlSettings"),
          Child<QWidget>(*form, "pnlColorTolerances"), Child<QWidget>(*form, "pnlColorEngine"),
          Child<QWidget>(*form, "pnlPalette"), Child<QWidget>(*form, "pnlPreview")}) {
      ExpectTidyLayout(*panel);
    }
    // The source picture shows only in its own area, left of the palette, above the memo;
    // larger than the area, it scrolls there.
    QCoreApplication::processEvents();  // the scroll area shows its bars in a queued step
    const auto* source = Child<preview::PictureView>(*form, "ImageBMP");
    const auto* area = Child<QScrollArea>(*form, "pnlSourcePicture");
    const QRect shown =
        source->visibleRegion().boundingRect().translated(source->mapTo(form.get(), QPoint(0, 0)));
    EXPECT_EQ(InWindow(*form, area), QRect(16, 80, 257, 240));
    EXPECT_TRUE(QRect(16, 80, 257, 240).contains(shown));
    EXPECT_EQ(shown, InWindow(*form, area->viewport()));
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(source->size(), QSize(512, 480));
  }
  form->resize(500, 400);
  EXPECT_EQ(form->size(), QSize(804, 707));  // the smallest size at which everything shows
}

TEST_F(FormTest, EverySliderShowsItsValueBesideIt) {
  Child<QSlider>(*form, "trbRedTolerance")->setValue(201);
  Child<QSlider>(*form, "trbBlackTolerance")->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(ToleranceValues(*form)[8]->text(), "201");
  EXPECT_EQ(ToleranceValues(*form)[0]->text(), "90");
  EXPECT_EQ(ToleranceValues(*form)[13]->text(), "200");
  for (std::size_t k = 0; k < ToleranceSliders(*form).size(); ++k) {
    const QRect slider = ToleranceSliders(*form)[k]->geometry();
    const QRect value = ToleranceValues(*form)[k]->geometry();
    EXPECT_LE(value.left() - slider.right(), 4) << k;  // right beside the slider
    EXPECT_EQ(value.center().y(), slider.center().y()) << k;
  }
  Child<QPushButton>(*form, "btnColorTolerancePreset1")->click();
  EXPECT_EQ(ToleranceValues(*form)[8]->text().toInt(),
            Child<QSlider>(*form, "trbRedTolerance")->value());
  Child<QSlider>(*form, "trbStretchSize")->setValue(4);
  EXPECT_EQ(Child<QLabel>(*form, "lblStretchSize")->text(), "Nagyítás: 4x");
}

}  // namespace
}  // namespace korvanta::app::testing
