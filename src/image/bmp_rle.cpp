#include "image/bmp_rle.h"

namespace korvanta::bmp {
namespace {

// RLE4 and RLE8: runs of one index (RLE4: two alternating nibbles), absolute runs, end of
// line, end of bitmap and delta escapes. put(x, y, index) stores a pixel, y counted from the
// top. A stream that writes outside the picture or ends before its last row is damaged; the
// one exception is the RLE4 nibble that pads an odd width to a whole byte, which some
// encoders fill and which is dropped here.
//
// The work is bounded by the picture, not by the file: once the last row is finished only
// one more escape is looked at (end of line or end of bitmap; anything else would write
// above the top), and escapes that move nowhere (a zero delta) count against a budget of
// one per pixel and row, so no stream, however long, is read past what the picture needs.
template <typename Put>
bool DecodeRle(ByteSource& source, const Header& h, int width, int height, Put put) {
  const int bits = h.bitCount;
  const int limit = bits == 4 ? width + (width % 2) : width;  // RLE4 may fill the padding
  std::uint64_t budget =
      static_cast<std::uint64_t>(limit + 2) * static_cast<std::uint64_t>(height + 1);
  SequentialReader in(source, h.dataOffset);
  int x = 0;
  int y = 0;  // counted from the bottom row, the order of the stream

  auto store = [&](int index) {
    if (x < width) put(x, height - 1 - y, index);
    ++x;
  };

  for (;;) {
    if (budget-- == 0) return false;
    std::uint8_t count = 0;
    std::uint8_t value = 0;
    if (!in.Next(count) || !in.Next(value)) {
      // No end-of-bitmap mark: whole only if every row was finished.
      return y >= height;
    }
    if (y >= height) return count == 0 && value <= 1;  // end of line or of bitmap only
    if (count > 0) {
      if (x + count > limit) return false;
      for (int i = 0; i < count; ++i) {
        store(bits == 8 ? value : i % 2 == 0 ? value >> 4 : value & 0x0F);
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return true;
      case 2: {  // delta: move right and up (towards the top of the picture)
        std::uint8_t dx = 0;
        std::uint8_t dy = 0;
        if (!in.Next(dx) || !in.Next(dy)) return false;
        x += dx;
        if (x > width || y + dy >= height) return false;
        y += dy;
        break;
      }
      default: {  // absolute run of value pixels, padded to a whole 16-bit word
        const int pixels = value;
        if (x + pixels > limit) return false;
        const int bytes = bits == 8 ? pixels : (pixels + 1) / 2;
        std::uint8_t packed = 0;
        for (int i = 0; i < pixels; ++i) {
          if (bits == 8) {
            if (!in.Next(packed)) return false;
            store(packed);
          } else {
            if (i % 2 == 0 && !in.Next(packed)) return false;
            store(i % 2 == 0 ? packed >> 4 : packed & 0x0F);
          }
        }
        if (bytes % 2 == 1 && !in.Next(packed)) return false;
        break;
      }
    }
  }
}

}  // namespace

bool DecodeRle4(ByteSource& source, const Header& h, Bitmap& bitmap) {
  return DecodeRle(source, h, bitmap.Width(), bitmap.Height(), [&](int x, int y, int index) {
    std::uint8_t& byte = bitmap.Row(y)[x / 2];
    byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0x0F) | (index << 4)
                                                : (byte & 0xF0) | index);
  });
}

// Pixels the stream skips show colour 0 of the table, as they keep index 0 in a 4-bit picture.
bool DecodeRle8(ByteSource& source, const Header& h, const std::vector<RgbPixel>& table,
                Bitmap& bitmap) {
  auto colour = [&](std::size_t index) { return index < table.size() ? table[index] : RgbPixel{}; };
  const RgbPixel background = colour(0);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[3 * x] = background.blue;
      row[3 * x + 1] = background.green;
      row[3 * x + 2] = background.red;
    }
  }
  return DecodeRle(source, h, bitmap.Width(), bitmap.Height(), [&](int x, int y, int index) {
    const RgbPixel c = colour(static_cast<std::size_t>(index));
    std::uint8_t* p = bitmap.Row(y) + 3 * x;
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
  });
}

}  // namespace korvanta::bmp
