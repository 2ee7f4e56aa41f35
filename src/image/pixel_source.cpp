#include "image/pixel_source.h"

#include <algorithm>

#include "core/errors.h"

namespace korvanta {

RgbPixel ReadRgbPixel(const Bitmap& source, int x, int y) {
  if (x < 0 || x > 4095 || x >= source.Width()) throw ERangeError();
  const std::uint8_t* p = source.Row(y) + 3 * static_cast<std::size_t>(x);
  return RgbPixel{p[0], p[1], p[2]};
}

int ReadRawIndex(const Bitmap& source, int x, int y) {
  if (x < 0 || x >= source.Width()) throw ERangeError();
  return NibbleAt(source.Row(y), x);
}

SourcePalette TakeSourcePalette(const Bitmap& source) {
  SourcePalette palette;
  const auto& table = source.ColorTable();
  palette.count = static_cast<int>(std::min<std::size_t>(table.size(), 255));
  std::copy_n(table.begin(), palette.count, palette.entries);
  return palette;
}

RgbPixel ReadIndexedPixel(const SourcePalette& palette, int index) {
  if (index >= 0 && index < palette.count) return palette.entries[index];
  return RgbPixel{145, 145, 145};
}

RgbPixel ReadSourcePixel(const Bitmap& source, const SourcePalette& palette, int x, int y) {
  if (source.Format() == PixelFormat::Indexed4) {
    return ReadIndexedPixel(palette, ReadRawIndex(source, x, y));
  }
  return ReadRgbPixel(source, x, y);
}

}  // namespace korvanta
