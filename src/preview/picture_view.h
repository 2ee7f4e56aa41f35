#pragma once
// A picture view that shows a bitmap stretched to the view's own size, nearest neighbour,
// painting only the part that is on screen. The magnified picture is never built: a 512 x 480
// picture shown 64 times as wide and 32 times as tall costs no more memory than the picture.
#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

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

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The bitmap to show; not owned, it must outlive the view or be replaced first. nullptr or
  // an empty bitmap shows nothing (the parent's background).
  void setBitmap(const Bitmap* bitmap);
  const Bitmap* bitmap() const { return bitmap_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Bitmap* bitmap_ = nullptr;
};

}  // namespace korvanta::preview
