/*
 * Keeps a picture's pixel rows, colour table and optional alpha plane, and shares the pixel bytes
 * between copies until one is written to. Pixel writes go through the non-const Row, which calls
 * Writable to separate shared bytes first. The colour table and alpha plane are plain vectors that
 * each copy owns. Coordinates are checked before any access and raise ERangeError.
 */
#include "image/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/errors.h"
#include "image/pixel_memory.h"

namespace korvanta {

namespace {

// Rounds the row's bits up to whole 32-bit units. Five 4-bit pixels are 20 bits and take 4 bytes;
// five 24-bit pixels are 120 bits and take 16.
std::size_t StrideOf(int width, PixelFormat format) {
  const std::size_t bits =
      static_cast<std::size_t>(width) * (format == PixelFormat::TrueColor24 ? 24 : 4);
  return ((bits + 31) / 32) * 4;
}

}  // namespace

Bitmap::Bitmap(int width, int height, PixelFormat format, std::vector<RgbPixel> colorTable)
    : width_(width), height_(height), format_(format), colorTable_(std::move(colorTable)) {
  if (width < 0 || height < 0 ||
      (format != PixelFormat::TrueColor24 && format != PixelFormat::Indexed4)) {
    throw ERangeError();
  }
  stride_ = StrideOf(width, format);
  // make_shared zero-fills the array, so pixels and padding both start at 0. The stride must be
  // set first, because PixelBytes multiplies it by the height.
  data_ = std::make_shared<std::uint8_t[]>(PixelBytes());
  if (format == PixelFormat::TrueColor24) colorTable_.clear();
}

Bitmap Bitmap::ForOverwrite(int width, int height, PixelFormat format,
                            std::vector<RgbPixel> colorTable) {
  if (width < 0 || height < 0 ||
      (format != PixelFormat::TrueColor24 && format != PixelFormat::Indexed4)) {
    throw ERangeError();
  }
  Bitmap bitmap;
  bitmap.width_ = width;
  bitmap.height_ = height;
  bitmap.format_ = format;
  bitmap.stride_ = StrideOf(width, format);
  if (format == PixelFormat::Indexed4) bitmap.colorTable_ = std::move(colorTable);
  bitmap.data_ = PixelMemory(bitmap.PixelBytes());
  bitmap.ZeroPadding();
  return bitmap;
}

// Clears the bytes between the last one holding pixels and the stride. A 4-bit row of width 5 uses
// (20 + 7) / 8 = 3 bytes, so one is cleared.
void Bitmap::ZeroPadding() {
  // Padding is part of what the BMP writer writes, so it is never left undefined.
  const std::size_t used =
      (static_cast<std::size_t>(width_) * (format_ == PixelFormat::TrueColor24 ? 24 : 4) + 7) / 8;
  if (used == stride_) return;
  for (int y = 0; y < height_; ++y) {
    std::memset(data_.get() + stride_ * static_cast<std::size_t>(y) + used, 0, stride_ - used);
  }
}

void Bitmap::TakeShapeOf(const Bitmap& other) {
  if (this == &other) return;
  // Decided before the members are overwritten, because PixelBytes reads the old stride and
  // height. Only the byte count has to match, not the shape.
  const bool reuse = data_ != nullptr && data_.use_count() == 1 && PixelBytes() == other.PixelBytes();
  width_ = other.width_;
  height_ = other.height_;
  format_ = other.format_;
  stride_ = other.stride_;
  colorTable_ = other.colorTable_;
  alpha_ = other.alpha_;
  if (format_ == PixelFormat::None) {
    data_.reset();
    return;
  }
  if (!reuse) data_ = PixelMemory(PixelBytes());
  ZeroPadding();
}

// Copies the bytes only when another picture holds them too. A row pointer fetched before this
// picture was copied still points at the shared bytes, so fetch it again before writing.
std::uint8_t* Bitmap::Writable() {
  if (data_ != nullptr && data_.use_count() > 1) {
    auto own = PixelMemory(PixelBytes());
    std::memcpy(own.get(), data_.get(), PixelBytes());
    data_ = std::move(own);
  }
  return data_.get();
}

const std::uint8_t* Bitmap::Row(int y) const {
  if (y < 0 || y >= height_) throw ERangeError();
  return data_.get() + stride_ * static_cast<std::size_t>(y);
}

std::uint8_t* Bitmap::Row(int y) {
  if (y < 0 || y >= height_) throw ERangeError();
  return Writable() + stride_ * static_cast<std::size_t>(y);
}

// Lets go of this picture's hold on the pixel bytes; copies that share them keep theirs.
void Bitmap::Clear() {
  *this = Bitmap();
}

int Bitmap::NearestColorIndex(RgbPixel color) const {
  int best = 0;
  // Negative means no entry has been measured yet. The strict comparison below then keeps the
  // lowest index on a tie.
  int bestDistance = -1;
  // A 4-bit pixel holds indexes 0..15 only; entries beyond them can never be stored.
  const std::size_t usable = format_ == PixelFormat::Indexed4
                                 ? std::min<std::size_t>(colorTable_.size(), 16)
                                 : colorTable_.size();
  for (std::size_t i = 0; i < usable; ++i) {
    const RgbPixel& entry = colorTable_[i];
    const int distance = std::abs(entry.blue - color.blue) + std::abs(entry.green - color.green) +
                         std::abs(entry.red - color.red);
    if (distance == 0) return static_cast<int>(i);
    if (bestDistance < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void Bitmap::SetIndex(int x, int y, int index) {
  if (x < 0 || x >= width_ || index < 0 || index > 15) throw ERangeError();
  // Two pixels share a byte, so the other nibble has to be preserved. Pixel 5 is in byte 2, in the
  // low nibble. Row checks y.
  std::uint8_t& byte = Row(y)[x / 2];
  if (x % 2 == 0)
    byte = static_cast<std::uint8_t>((byte & 0x0F) | (index << 4));
  else
    byte = static_cast<std::uint8_t>((byte & 0xF0) | index);
}

void Bitmap::SetPixel(int x, int y, RgbPixel color) {
  if (x < 0 || x >= width_) throw ERangeError();
  if (format_ == PixelFormat::TrueColor24) {
    std::uint8_t* p = Row(y) + 3 * static_cast<std::size_t>(x);
    p[0] = color.blue;
    p[1] = color.green;
    p[2] = color.red;
  } else if (format_ == PixelFormat::Indexed4) {
    SetIndex(x, y, NearestColorIndex(color));
  } else {
    throw ERangeError();
  }
}

RgbPixel Bitmap::DisplayColor(int x, int y) const {
  if (x < 0 || x >= width_) throw ERangeError();
  const std::uint8_t* row = Row(y);
  if (format_ == PixelFormat::TrueColor24) {
    const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
    return RgbPixel{p[0], p[1], p[2]};
  }
  const int index = NibbleAt(row, x);
  if (static_cast<std::size_t>(index) < colorTable_.size()) return colorTable_[index];
  return RgbPixel{};
}

std::uint8_t Bitmap::Alpha(int x, int y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) throw ERangeError();
  if (alpha_.empty()) return 255;
  return alpha_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                static_cast<std::size_t>(x)];
}

void Bitmap::SetAlpha(int x, int y, std::uint8_t alpha) {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) throw ERangeError();
  if (alpha_.empty()) {
    // Opaque is already the answer without a plane, so none is created for it.
    if (alpha == 255) return;
    alpha_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 255);
  }
  alpha_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
         static_cast<std::size_t>(x)] = alpha;
}

const std::uint8_t* Bitmap::AlphaRow(int y) const {
  if (y < 0 || y >= height_) throw ERangeError();
  if (alpha_.empty()) return nullptr;
  // Alpha rows are exactly Width() bytes apart, without the padding that pixel rows have.
  return alpha_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

void Bitmap::SetAlphaRow(int y, const std::uint8_t* alpha) {
  if (y < 0 || y >= height_) throw ERangeError();
  const std::size_t width = static_cast<std::size_t>(width_);
  if (alpha_.empty()) {
    // An all-opaque row leaves the picture without a plane. Once a plane exists, such a row is
    // copied like any other, since it may replace lower values.
    if (std::all_of(alpha, alpha + width, [](std::uint8_t a) { return a == 255; })) return;
    alpha_.assign(width * static_cast<std::size_t>(height_), 255);
  }
  std::copy_n(alpha, width, alpha_.data() + static_cast<std::size_t>(y) * width);
}

}  // namespace korvanta
