// The preview: how large it is shown (magnified, widened, fitted, following the window) and
// how the visible part of a magnified picture is painted.
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

#include "app_test_support.h"
#include "preview/picture_view.h"

namespace korvanta::app::testing {
namespace {

struct SizeCase {
  int graphicsMode;
  bool widePixels;
  int magnification;
  QSize expected;
};

TEST_F(FormTest, PreviewSizeFollowsMagnificationAndWidePixels) {
  Open({WriteWhitePicture(folder.File("p.bmp"), 100, 50)});
  const SizeCase cases[] = {
      {kGraphics4, true, 3, {300, 150}},   {kGraphics16, true, 3, {600, 150}},
      {kGraphics16, false, 3, {300, 150}}, {kGraphics2, true, 1, {100, 50}},
      {kGraphics16, true, 1, {200, 50}},   {kGraphics16, true, 32, {6400, 1600}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.graphicsMode << " wide " << c.widePixels
                                      << " x" << c.magnification);
    Child<RadioGroup>(*form, "rgbGraphicsMode")->item(c.graphicsMode)->click();
    Child<QCheckBox>(*form, "chbGraphics16WidePixels")->setChecked(c.widePixels);
    Child<QSlider>(*form, "trbStretchSize")->setValue(c.magnification);
    EXPECT_EQ(Pane(*form)->magnification(), c.magnification);
    EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(), c.expected);
  }
}

TEST_F(FormTest, FitToWindowMagnifiesByTheLargestWholeFactorThatFits) {
  Open({WriteWhitePicture(folder.File("p.bmp"), 100, 50)});
  Child<QSlider>(*form, "trbStretchSize")->setValue(3);
  Child<QCheckBox>(*form, "chbFitToScreen")->click();
  // 414-80-8-75 (the inspector's strip) by 616-352-8
  EXPECT_EQ(InWindow(*form, Child<QScrollArea>(*form, "ScrollBox")), QRect(352, 80, 256, 251));
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(),
            QSize(200, 100));  // twice; three times is too wide
  EXPECT_EQ(Child<QLabel>(*form, "lblStretchSize")->text(), "Nagyítás: 2x");
  EXPECT_EQ(Pane(*form)->magnification(), 1);
  EXPECT_FALSE(Child<QSlider>(*form, "trbStretchSize")->isEnabled());
  EXPECT_EQ(Child<QSlider>(*form, "trbStretchSize")->value(), 3);

  // A colour slider step keeps the fitted size; so do a new conversion and a larger window.
  Child<QSlider>(*form, "trbRedTolerance")->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(), QSize(200, 100));
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  EXPECT_FALSE(Child<QSlider>(*form, "trbStretchSize")->isEnabled());
  form->resize(1000, 800);
  EXPECT_EQ(InWindow(*form, Child<QScrollArea>(*form, "ScrollBox")), QRect(352, 80, 452, 419 - 75));
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(),
            QSize(400, 100));  // 200 x 50 with wide pixels, twice
  EXPECT_EQ(Child<QWidget>(*form, "pnlSettings")->pos(), QPoint(812, 80));
  // The colour engine's strip on top of the colour corrections, both anchored to the bottom.
  EXPECT_EQ(Child<QWidget>(*form, "pnlColorEngine")->pos(), QPoint(280, 507));
  EXPECT_EQ(Child<QWidget>(*form, "pnlColorTolerances")->pos(), QPoint(280, 543));
  EXPECT_EQ(Child<QPushButton>(*form, "btnBMPExport")->pos(), QPoint(820, 8));

  Child<QCheckBox>(*form, "chbFitToScreen")->click();
  EXPECT_TRUE(Child<QSlider>(*form, "trbStretchSize")->isEnabled());
  EXPECT_EQ(Pane(*form)->magnification(), 3);
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(),
            QSize(600, 150));  // Graphics 16, wide pixels
  EXPECT_EQ(Child<QLabel>(*form, "lblStretchSize")->text(), "Nagyítás: 3x");
}

TEST(FittedSize, KeepsTheAspectWithAWholeFactorOrElseAFraction) {
  struct Case {
    QSize picture, box, expected;
    double factor;
  };
  const Case cases[] = {
      {{16, 16}, {256, 240}, {240, 240}, 15},     // the narrower side decides
      {{512, 480}, {256, 240}, {256, 240}, 0.5},  // too large: the fraction that fits
      {{512, 480}, {200, 240}, {200, 187}, 200.0 / 512},
      {{100, 50}, {100, 50}, {100, 50}, 1},
      {{1000, 1}, {10, 10}, {10, 1}, 0.01},  // never below one pixel
      {{0, 0}, {256, 240}, {0, 0}, 0},
      {{16, 16}, {0, 0}, {0, 0}, 0},
  };
  for (const Case& c : cases) {
    double factor = -1;
    EXPECT_EQ(preview::FittedSize(c.picture, c.box, &factor), c.expected)
        << c.picture.width() << "x" << c.picture.height();
    EXPECT_DOUBLE_EQ(factor, c.factor);
  }
}

TEST_F(FormTest, FitToWindowShowsAWideSpriteWholeWithWidePixels) {
  Open({WriteWhitePicture(folder.File("s.bmp"), 16, 16)});
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<QCheckBox>(*form, "chbFitToScreen")->click();
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(),
            QSize(256, 128));  // 32 x 16 eight times in 256 x 240
  EXPECT_EQ(Child<QLabel>(*form, "lblStretchSize")->text(), "Nagyítás: 8x");
  Child<QCheckBox>(*form, "chbGraphics16WidePixels")->click();
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(),
            QSize(240, 240));  // fifteen times in 256 x 251
}

TEST_F(FormTest, WithoutPictureAResizeEmptiesThePreviewControl) {
  Child<QSlider>(*form, "trbStretchSize")->setValue(4);
  EXPECT_EQ(Pane(*form)->magnification(), 4);
  form->resize(900, 780);
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(), QSize(0, 0));
  EXPECT_EQ(Child<QScrollArea>(*form, "ScrollBox")->size(), QSize(352, 399 - 75));
}

TEST_F(FormTest, LargestMagnificationScrollsToThePicturesLastPixel) {
  Open({WritePicture(folder.File("big.bmp"), 512, 480, [](int x, int y) {
    return x == 511 && y == 479 ? Rgb(255, 0, 0) : Rgb(0, 0, 0);
  })});
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<QSlider>(*form, "trbStretchSize")->setValue(32);
  ASSERT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(), QSize(32768, 15360));
  Child<QScrollArea>(*form, "ScrollBox")
      ->horizontalScrollBar()
      ->setValue(Child<QScrollArea>(*form, "ScrollBox")->horizontalScrollBar()->maximum());
  Child<QScrollArea>(*form, "ScrollBox")
      ->verticalScrollBar()
      ->setValue(Child<QScrollArea>(*form, "ScrollBox")->verticalScrollBar()->maximum());
  const QImage shown = Child<QScrollArea>(*form, "ScrollBox")->viewport()->grab().toImage();
  const QPoint corner(shown.width() - 1, shown.height() - 1);
  EXPECT_EQ(shown.pixelColor(corner), QColor(255, 0, 0));
  EXPECT_EQ(shown.pixelColor(corner - QPoint(64, 0)), QColor(0, 0, 0));
}

Bitmap Stripes(int width, int height) {
  Bitmap bitmap(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.SetPixel(x, y, Rgb(x * 10, y * 10, 7));
    }
  }
  return bitmap;
}

TEST(RenderArea, MagnifiesByNearestNeighbour) {
  const Bitmap bitmap = Stripes(3, 2);
  const QImage image = preview::RenderArea(bitmap, QSize(9, 6), QRect(0, 0, 9, 6));
  ASSERT_EQ(image.size(), QSize(9, 6));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 9; ++x) {
      EXPECT_EQ(image.pixelColor(x, y), QColor((x / 3) * 10, (y / 3) * 10, 7)) << x << "," << y;
    }
  }
}

TEST(RenderArea, ShrinkingDropsColumnsAndRows) {
  const Bitmap bitmap = Stripes(10, 4);
  const QImage image = preview::RenderArea(bitmap, QSize(5, 2), QRect(0, 0, 5, 2));
  for (int x = 0; x < 5; ++x) EXPECT_EQ(image.pixelColor(x, 1), QColor(x * 20, 20, 7));
}

TEST(RenderArea, PaintsOnlyTheAskedPartOfAHugeView) {
  const Bitmap bitmap = Stripes(512, 480);
  const QSize shown(32768, 15360);  // x32 with wide pixels
  const QImage image = preview::RenderArea(bitmap, shown, QRect(32700, 15300, 200, 200));
  ASSERT_EQ(image.size(), QSize(68, 60));  // clipped to the view
  EXPECT_EQ(image.pixelColor(0, 0), QColor((32700 / 64) * 10 % 256, (15300 / 32) * 10 % 256, 7));
  EXPECT_EQ(image.pixelColor(67, 59), QColor(511 * 10 % 256, 479 * 10 % 256, 7));
  EXPECT_TRUE(preview::RenderArea(bitmap, shown, QRect(40000, 0, 10, 10)).isNull());
  EXPECT_TRUE(preview::RenderArea(Bitmap(), shown, QRect(0, 0, 10, 10)).isNull());
}

TEST(RenderArea, FourBitPixelsGoThroughTheColourTable) {
  Bitmap bitmap(3, 1, PixelFormat::Indexed4, {Rgb(1, 2, 3), Rgb(200, 100, 50)});
  bitmap.SetIndex(0, 0, 1);
  bitmap.SetIndex(1, 0, 0);
  bitmap.SetIndex(2, 0, 9);  // beyond the table
  const QImage image = preview::RenderArea(bitmap, QSize(3, 1), QRect(0, 0, 3, 1));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(200, 100, 50));
  EXPECT_EQ(image.pixelColor(1, 0), QColor(1, 2, 3));
  EXPECT_EQ(image.pixelColor(2, 0), QColor(0, 0, 0));
}

}  // namespace
}  // namespace korvanta::app::testing

namespace korvanta::app::testing {
namespace {

TEST_F(FormTest, PixelInspectorNamesThePixelUnderTheMouse) {
  EXPECT_EQ(Pane(*form)->PixelInfoAt(QPoint(0, 0)), "");
  Open({WritePicture(folder.File("p.bmp"), 4, 2,
                     [](int x, int) { return x < 2 ? Rgb(255, 0, 0) : Rgb(0, 0, 0); })});
  Child<QSlider>(*form, "trbStretchSize")->setValue(10);
  EXPECT_EQ(Pane(*form)->PixelInfoAt(QPoint(5, 15)).toStdString(),
            "x: 0, y: 1\nForrás: R 255, G 0, B 0\nTVC: Piros");
  EXPECT_EQ(Pane(*form)->PixelInfoAt(QPoint(39, 0)).toStdString(),
            "x: 3, y: 0\nForrás: R 0, G 0, B 0\nTVC: Fekete");
  EXPECT_EQ(Pane(*form)->PixelInfoAt(QPoint(40, 0)), "");  // beside the picture
}

}  // namespace
}  // namespace korvanta::app::testing
