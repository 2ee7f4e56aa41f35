#pragma once
// The in-memory picture: rows from the top, each laid out like a BMP row (24-bit: blue,
// green, red per pixel; 4-bit: two pixels a byte, the left one in the high nibble) and
// padded to a multiple of 4 bytes; a 4-bit picture carries its colour table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/types.h"

namespace korvanta {

// The 4-bit index of pixel x in a row of two pixels a byte, the left one in the high nibble.
inline int NibbleAt(const std::uint8_t* row, int x) {
  const std::uint8_t byte = row[x / 2];
  return (x % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
}

// Copies of a picture share its pixel bytes until one of them changes a pixel (any non-const
// access to the rows), so that handing a decoded picture on costs no copy of it.
class Bitmap {
 public:
  Bitmap() = default;
  // Allocates width x height pixels set to zero bytes. Only TrueColor24 and Indexed4.
  Bitmap(int width, int height, PixelFormat format, std::vector<RgbPixel> colorTable = {});
  // The same, for a writer that sets every pixel: the pixel bytes are left as the memory comes
  // (not written twice), only the padding at the end of each row is zero. (For a 4-bit
  // picture of odd width the last byte's low nibble is the writer's to set.)
  static Bitmap ForOverwrite(int width, int height, PixelFormat format,
                             std::vector<RgbPixel> colorTable = {});
  // Takes other's size, format, colour table and alpha plane, but not its pixels: the pixel
  // bytes are left undefined for the caller to set (row padding is zero). The own pixel memory
  // is reused when it has the size and nothing shares it.
  void TakeShapeOf(const Bitmap& other);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelFormat Format() const { return format_; }
  bool Empty() const { return format_ == PixelFormat::None; }
  std::size_t Stride() const { return stride_; }

  // Row y, 0 being the top row; ERangeError outside 0..Height()-1. The writable one first
  // gives this picture pixel bytes of its own if a copy shares them.
  const std::uint8_t* Row(int y) const;
  std::uint8_t* Row(int y);

  // Entries of the colour table in index order (empty for 24-bit).
  const std::vector<RgbPixel>& ColorTable() const { return colorTable_; }

  // Back to the empty picture.
  void Clear();

  // Sets one pixel to an RGB colour; a 4-bit picture stores its nearest colour-table entry
  // (the exact one when the table holds it).
  void SetPixel(int x, int y, RgbPixel color);
  // Index of the colour-table entry nearest to color: the first exact match, else the
  // smallest sum of absolute differences, ties to the lowest index. 0 for an empty table.
  // A 4-bit picture looks only at the first 16 entries, the ones its pixels can hold.
  int NearestColorIndex(RgbPixel color) const;
  // Stores a raw index into a 4-bit picture.
  void SetIndex(int x, int y, int index);

  // The pixel's colour as shown: 24-bit bytes, or the 4-bit index looked up in the table
  // (black when the index lies outside the table).
  RgbPixel DisplayColor(int x, int y) const;

  // Alpha, for pictures whose format carries it (PNG, GIF, 32-bit BMP). A picture without an
  // alpha plane is opaque everywhere; SetAlpha creates the plane (all 255) on first use.
  bool HasAlpha() const { return !alpha_.empty(); }
  std::uint8_t Alpha(int x, int y) const;
  void SetAlpha(int x, int y, std::uint8_t alpha);
  // Row y of the alpha plane, Width() bytes; nullptr when the picture has no plane.
  const std::uint8_t* AlphaRow(int y) const;
  // Sets row y's alpha from Width() bytes, as SetAlpha does pixel by pixel: the plane is
  // created only once a value below 255 turns up.
  void SetAlphaRow(int y, const std::uint8_t* alpha);
  // Below half coverage a pixel counts as transparent: it takes the colour the mask treats
  // as transparent in the current graphics mode.
  bool IsTransparent(int x, int y) const { return HasAlpha() && Alpha(x, y) < 128; }

 private:
  int width_ = 0;
  int height_ = 0;
  PixelFormat format_ = PixelFormat::None;
  std::size_t stride_ = 0;
  std::uint8_t* Writable();
  void ZeroPadding();
  std::size_t PixelBytes() const { return stride_ * static_cast<std::size_t>(height_); }
  std::shared_ptr<std::uint8_t[]> data_;
  std::vector<RgbPixel> colorTable_;
  std::vector<std::uint8_t> alpha_;  // width x height, row 0 at the top; empty when opaque
};

}  // namespace korvanta
