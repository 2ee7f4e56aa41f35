#pragma once
// A picture view that shows a bitmap stretched to the view's own size, nearest neighbour,
// painting only the part that is on screen. The magnified picture is never built: a 512 x 480
// picture shown 64 times as wide and 32 times as tall costs no more memory than the picture.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "image/bitmap.h"

namespace korvanta::preview {

// The pixels of area (in the coordinates of a view of shownSize) of bitmap stretched to
// shownSize: view pixel x shows source column x * width / shownWidth, rows likewise.
// area is clipped to the view; an empty bitmap or view gives a null image.
QImage RenderArea(const Bitmap& bitmap, QSize shownSize, QRect area);

// The size of a picture of size picture (wide pixels already counted in) fitted into box with
// its aspect kept: magnified by the largest whole factor that fits, or, when even the picture
// itself does not fit, shrunk by the fraction that does. factor, when given, receives the
// scale used. An empty picture or box gives an empty size.
QSize FittedSize(QSize picture, QSize box, double* factor = nullptr);

// The colours of the checkerboard that stands for transparent pixels, in squares of
// kCheckerSquare view pixels, and of the frame grid lines.
inline constexpr QRgb kCheckerLight = 0xFFCCCCCC;
inline constexpr QRgb kCheckerDark = 0xFF999999;
inline constexpr int kCheckerSquare = 4;
inline constexpr QRgb kFrameGridColor = 0xFFFF0080;

// Paints the view pixels of image (the area of a view of shownSize, as RenderArea made it) whose
// source pixel is flagged in transparent (width x height flags, row after row) as a
// checkerboard fixed to the view.
void PaintCheckerboard(QImage& image, QSize shownSize, QRect area,
                       const std::vector<std::uint8_t>& transparent, int width, int height);

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The bitmap to show; not owned, it must outlive the view or be replaced first. nullptr or
  // an empty bitmap shows nothing (the parent's background).
  void setBitmap(const Bitmap* bitmap);
  const Bitmap* bitmap() const { return bitmap_; }

  // Transparent pixels shown as a checkerboard: one flag per bitmap pixel, row after row; an
  // empty list (or one that does not fit the bitmap) shows the picture as it is.
  void setCheckerboard(std::vector<std::uint8_t> transparent);
  // Lines around cells of this many view pixels, from the top left (frames of a sprite
  // sheet); an empty size draws none.
  void setFrameGrid(QSize cell);
  QSize frameGrid() const { return frameGrid_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Bitmap* bitmap_ = nullptr;
  std::vector<std::uint8_t> transparent_;
  QSize frameGrid_;
};

}  // namespace korvanta::preview
