// The strip under the preview: what it says about the pixel under the mouse, the mask's
// checkerboard, and the frame grid of a sprite sheet.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSlider>

#include "app_test_support.h"
#include "preview/picture_view.h"

namespace korvanta::app::testing {
namespace {

// A mouse move over the preview, as the window system delivers it.
void HoverPreview(TfrmMain& form, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at),
                   Child<preview::PictureView>(form, "ImageTVC")->mapToGlobal(QPointF(at)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(Child<preview::PictureView>(form, "ImageTVC"), &move);
}

std::string StatusAt(TfrmMain& form, QPoint at) {
  HoverPreview(form, at);
  return Child<QLabel>(form, "lblPixelInfo")->text().toStdString();
}

// Four pixels in a row: red, a grey the chain's fixed rule takes, dark green, black.
std::string WriteFourColours(TempFolder& folder) {
  return WritePicture(folder.File("four.bmp"), 4, 1, [](int x, int) {
    const RgbPixel colours[] = {Rgb(210, 0, 0), Rgb(150, 150, 150), Rgb(0, 169, 0), Rgb(10, 0, 5)};
    return colours[x];
  });
}

TEST_F(FormTest, HoveringThePreviewNamesThePixelAndTheTestThatDecidedIt) {
  Open({WriteFourColours(folder)});
  Child<QSlider>(*form, "trbStretchSize")->setValue(10);
  Child<QCheckBox>(*form, "chbGraphics16WidePixels")
      ->setChecked(false);  // the same view size in every mode
  struct Case {
    int graphicsMode;
    QPoint at;
    const char* text;
  };
  const Case cases[] = {
      {kGraphics16,
       {5, 5},
       "x: 0, y: 0\nForrás: R 210, G 0, B 0\nTVC: 10 Piros\n"
       "Piros korrekció: G 0 < 174"},
      {kGraphics16,
       {19, 9},
       "x: 1, y: 0\nForrás: R 150, G 150, B 150\nTVC: 7 Szürke\n"
       "rögzített szabály: szürke (R, G, B 100 és 190 között, 20-nál "
       "kisebb eltéréssel)"},
      {kGraphics16,
       {25, 0},
       "x: 2, y: 0\nForrás: R 0, G 169, B 0\nTVC: 4 Sötétzöld\n"
       "Sötétzöld korrekció: G 169 < 170"},
      {kGraphics16,
       {39, 9},
       "x: 3, y: 0\nForrás: R 10, G 0, B 5\nTVC: 0 Fekete\n"
       "Fekete korrekció: R 10 < 80, G 0 < 80, B 5 < 80"},
      // Graphics 4: the palette fills in the order colours appear; the chain still explains.
      {kGraphics4,
       {5, 5},
       "x: 0, y: 0\nForrás: R 210, G 0, B 0\nTVC: 10 Piros, paletta: 0. "
       "szín\nPiros korrekció: G 0 < 174"},
      {kGraphics4,
       {39, 9},
       "x: 3, y: 0\nForrás: R 10, G 0, B 5\nTVC: 0 Fekete, paletta: 3. "
       "szín\nFekete korrekció: R 10 < 80, G 0 < 80, B 5 < 80"},
      // Graphics 2 shows black or white; the reason is the chain's colour before that.
      {kGraphics2,
       {25, 0},
       "x: 2, y: 0\nForrás: R 0, G 169, B 0\nTVC: 0 Fekete\n"
       "Sötétzöld korrekció: G 169 < 170"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Child<RadioGroup>(*form, "rgbGraphicsMode")->item(c.graphicsMode)->click();
    EXPECT_EQ(StatusAt(*form, c.at), c.text);
  }
  // Off the picture and on leaving the view the strip is empty.
  EXPECT_EQ(StatusAt(*form, {40, 0}), "");
  StatusAt(*form, {5, 5});
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(Child<preview::PictureView>(*form, "ImageTVC"), &leave);
  EXPECT_EQ(Child<QLabel>(*form, "lblPixelInfo")->text(), "");
}

TEST_F(FormTest, TheReasonIsLeftOutWhenTheChainDidNotDecideAlone) {
  Open({WriteFourColours(folder)});
  Child<QSlider>(*form, "trbStretchSize")->setValue(10);
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<QCheckBox>(*form, "chbGraphics16WidePixels")->setChecked(false);
  Child<QComboBox>(*form, "cmbMatchMethod")->setCurrentIndex(kMatchNearest);
  EXPECT_EQ(StatusAt(*form, {5, 5}), "x: 0, y: 0\nForrás: R 210, G 0, B 0\nTVC: 10 Piros");
  Child<QComboBox>(*form, "cmbMatchMethod")->setCurrentIndex(kMatchChain);
  Child<QComboBox>(*form, "cmbDither")->setCurrentIndex(kDitherFloydSteinberg);
  EXPECT_EQ(StatusAt(*form, {5, 5}).find("korrekció"), std::string::npos);
}

TEST_F(FormTest, AFourBitPictureShowsItsIndex) {
  const std::vector<RgbPixel> table = {Rgb(0, 0, 0), Rgb(255, 255, 0), Rgb(0, 0, 146)};
  Bitmap picture(2, 1, PixelFormat::Indexed4, table);
  picture.SetIndex(0, 0, 2);
  picture.SetIndex(1, 0, 1);
  const std::string path = folder.File("indexed.bmp");
  WriteBmpFile(path, picture);
  Open({path});
  Child<QSlider>(*form, "trbStretchSize")->setValue(10);
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics4)->click();
  EXPECT_EQ(StatusAt(*form, {15, 5}),
            "x: 1, y: 0\nForrás: 1. index (R 255, G 255, B 0)\nTVC: 14 Sárga, paletta: 1. szín\n"
            "Sárga korrekció: R 255 > 160, G 255 > 160, B 0 < 160");
}

// The colour of the view at a point, as painted.
QColor Painted(TfrmMain& form, QPoint at) {
  return Child<preview::PictureView>(form, "ImageTVC")->grab().toImage().pixelColor(at);
}

TEST_F(FormTest, MaskOverlayShowsTheTransparentPixelsAsACheckerboard) {
  // Black and blue on the left, white on the right: in Graphics 2 black and dark blue are
  // transparent, in Graphics 16 only the chosen transparent colour.
  Open({WritePicture(folder.File("m.bmp"), 4, 1, [](int x, int) {
    return x == 0 ? Rgb(0, 0, 0) : x == 1 ? Rgb(0, 0, 146) : Rgb(255, 255, 255);
  })});
  Child<QSlider>(*form, "trbStretchSize")->setValue(8);
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics2)->click();
  EXPECT_EQ(Painted(*form, {1, 1}), QColor(0, 0, 0));
  EXPECT_FALSE(Child<QCheckBox>(*form, "chbShowMask")->isChecked());

  Child<QCheckBox>(*form, "chbShowMask")->click();
  const QColor light = QColor::fromRgb(preview::kCheckerLight);
  const QColor dark = QColor::fromRgb(preview::kCheckerDark);
  EXPECT_EQ(Painted(*form, {1, 1}), light);
  EXPECT_EQ(Painted(*form, {5, 1}), dark);   // the next square of the board
  EXPECT_EQ(Painted(*form, {13, 1}), dark);  // dark blue: transparent in Graphics 2 too
  EXPECT_EQ(Painted(*form, {17, 1}), QColor(255, 255, 255));

  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<QCheckBox>(*form, "chbGraphics16WidePixels")->setChecked(false);
  Child<QCheckBox>(*form, "chbWithMask")->setChecked(true);
  Child<ColorComboBox>(*form, "cmbTransparentColor")->setCurrentIndex(15);
  EXPECT_EQ(Painted(*form, {1, 1}), QColor(0, 0, 0));
  EXPECT_EQ(Painted(*form, {17, 1}), light);

  Child<QCheckBox>(*form, "chbShowMask")->click();
  EXPECT_EQ(Painted(*form, {17, 1}), QColor(255, 255, 255));
}

TEST_F(FormTest, SpriteSheetFrameGridFromFourfoldMagnification) {
  Open({WriteWhitePicture(folder.File("sheet.bmp"), 8, 4)});
  Pane(*form)->setFrameSize(QSize(4, 2));
  const QColor grid = QColor::fromRgb(preview::kFrameGridColor);
  const QColor white(255, 255, 255);

  Child<QSlider>(*form, "trbStretchSize")->setValue(2);
  EXPECT_EQ(Painted(*form, {8, 3}), white);  // where the frames meet at 2x: no line
  EXPECT_EQ(Painted(*form, {3, 4}), white);

  Child<QSlider>(*form, "trbStretchSize")->setValue(4);
  EXPECT_EQ(Painted(*form, {16, 3}), grid);  // between the frames side by side
  EXPECT_EQ(Painted(*form, {3, 8}), grid);   // between the rows of frames
  EXPECT_EQ(Painted(*form, {15, 3}), white);
  EXPECT_EQ(Painted(*form, {17, 5}), white);

  Pane(*form)->setFrameSize(QSize(0, 2));  // no sheet, no grid
  EXPECT_EQ(Painted(*form, {16, 3}), white);
}

}  // namespace
}  // namespace korvanta::app::testing
