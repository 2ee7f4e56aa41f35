#include "preview/picture_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace korvanta::preview {

QImage RenderArea(const Bitmap& bitmap, QSize shownSize, QRect area) {
  const int sourceWidth = bitmap.Width();
  const int sourceHeight = bitmap.Height();
  area &= QRect(QPoint(0, 0), shownSize);
  if (bitmap.Empty() || sourceWidth <= 0 || sourceHeight <= 0 || area.isEmpty()) return {};

  const qint64 shownWidth = shownSize.width();
  const qint64 shownHeight = shownSize.height();
  QImage image(area.size(), QImage::Format_RGB32);

  // Which source column each view column shows; the same for every row.
  std::vector<int> column(static_cast<std::size_t>(area.width()));
  for (int i = 0; i < area.width(); ++i) {
    column[static_cast<std::size_t>(i)] =
        static_cast<int>(static_cast<qint64>(area.x() + i) * sourceWidth / shownWidth);
  }
  // A 4-bit picture's indexes through its colour table; an index beyond the table is black.
  QRgb table[16];
  const auto& colorTable = bitmap.ColorTable();
  for (std::size_t i = 0; i < 16; ++i) {
    table[i] = i < colorTable.size()
                   ? qRgb(colorTable[i].red, colorTable[i].green, colorTable[i].blue)
                   : qRgb(0, 0, 0);
  }
  const bool trueColor = bitmap.Format() == PixelFormat::TrueColor24;
  const int width = area.width();
  const int* columns = column.data();
  const std::size_t lineBytes = static_cast<std::size_t>(width) * sizeof(QRgb);

  int previousRow = -1;
  for (int j = 0; j < area.height(); ++j) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
    const int y = static_cast<int>(static_cast<qint64>(area.y() + j) * sourceHeight / shownHeight);
    if (y == previousRow) {
      // A magnified row repeats the line above it.
      std::memcpy(line, image.constScanLine(j - 1), lineBytes);
      continue;
    }
    previousRow = y;
    const std::uint8_t* row = bitmap.Row(y);
    if (trueColor) {
      for (int i = 0; i < width; ++i) {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(columns[i]);
        line[i] = qRgb(p[2], p[1], p[0]);
      }
    } else {
      for (int i = 0; i < width; ++i) {
        const int x = columns[i];
        const std::uint8_t byte = row[x / 2];
        line[i] = table[(x % 2 == 0) ? (byte >> 4) : (byte & 0x0F)];
      }
    }
  }
  return image;
}

QSize FittedSize(QSize picture, QSize box, double* factor) {
  if (factor != nullptr) *factor = 0;
  if (picture.isEmpty() || box.isEmpty()) return {0, 0};
  const int whole = std::min(box.width() / picture.width(), box.height() / picture.height());
  if (whole >= 1) {
    if (factor != nullptr) *factor = whole;
    return picture * whole;
  }
  const double scale = std::min(static_cast<double>(box.width()) / picture.width(),
                                static_cast<double>(box.height()) / picture.height());
  if (factor != nullptr) *factor = scale;
  return {std::max(1, static_cast<int>(picture.width() * scale)),
          std::max(1, static_cast<int>(picture.height() * scale))};
}

void PaintCheckerboard(QImage& image, QSize shownSize, QRect area,
                       const std::vector<std::uint8_t>& transparent, int width, int height) {
  area &= QRect(QPoint(0, 0), shownSize);
  if (image.isNull() || area.isEmpty() || width <= 0 || height <= 0 ||
      transparent.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return;
  }
  std::vector<int> column(static_cast<std::size_t>(area.width()));
  for (int i = 0; i < area.width(); ++i) {
    column[static_cast<std::size_t>(i)] =
        static_cast<int>(static_cast<qint64>(area.x() + i) * width / shownSize.width());
  }
  for (int j = 0; j < area.height() && j < image.height(); ++j) {
    const int viewY = area.y() + j;
    const int y = static_cast<int>(static_cast<qint64>(viewY) * height / shownSize.height());
    const std::uint8_t* flags = transparent.data() + static_cast<std::size_t>(y) * width;
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
    for (int i = 0; i < area.width() && i < image.width(); ++i) {
      if (flags[column[static_cast<std::size_t>(i)]] == 0) continue;
      const int viewX = area.x() + i;
      line[i] = ((viewX / kCheckerSquare + viewY / kCheckerSquare) % 2 == 0) ? kCheckerLight
                                                                             : kCheckerDark;
    }
  }
}

PictureView::PictureView(QWidget* parent) : QWidget(parent) {}

void PictureView::setCheckerboard(std::vector<std::uint8_t> transparent) {
  if (transparent == transparent_) return;
  transparent_ = std::move(transparent);
  update();
}

void PictureView::setFrameGrid(QSize cell) {
  if (cell.width() <= 0 || cell.height() <= 0) cell = QSize();
  if (cell == frameGrid_) return;
  frameGrid_ = cell;
  update();
}

void PictureView::setBitmap(const Bitmap* bitmap) {
  bitmap_ = bitmap;
  update();
}

void PictureView::paintEvent(QPaintEvent* event) {
  if (bitmap_ == nullptr) return;
  const QRect area = event->rect() & rect();
  QImage image = RenderArea(*bitmap_, size(), area);
  if (image.isNull()) return;
  if (!transparent_.empty()) {
    PaintCheckerboard(image, size(), area, transparent_, bitmap_->Width(), bitmap_->Height());
  }
  QPainter painter(this);
  painter.drawImage(area.topLeft(), image);
  if (frameGrid_.isValid()) {
    painter.setPen(QColor::fromRgb(kFrameGridColor));
    const QRect visible = area.adjusted(-1, -1, 1, 1);
    const int firstColumn = std::max(visible.left() / frameGrid_.width(), 0);
    for (int x = firstColumn * frameGrid_.width(); x <= visible.right() && x < width();
         x += frameGrid_.width()) {
      painter.drawLine(x, area.top(), x, area.bottom());
    }
    const int firstRow = std::max(visible.top() / frameGrid_.height(), 0);
    for (int y = firstRow * frameGrid_.height(); y <= visible.bottom() && y < height();
         y += frameGrid_.height()) {
      painter.drawLine(area.left(), y, area.right(), y);
    }
  }
}

}  // namespace korvanta::preview
