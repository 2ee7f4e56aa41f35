#include "convert/packing/transparent_pixels.h"

#include <array>

namespace korvanta {

std::vector<std::uint8_t> TransparentPixels(const Bitmap& source, const PackingContext& context) {
  const int width = source.Width();
  const int height = source.Height();
  std::vector<std::uint8_t> transparent;
  if (source.Empty() || width <= 0 || height <= 0) return transparent;
  transparent.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const int perByte = PixelsPerByte(context.graphicsMode);
  // The bits a pixel owns at each position of a byte: a transparent pixel's mask bits, which
  // PixelBits gives for the value it treats as transparent in each mode.
  int transparentValue = 0;
  if (context.graphicsMode == kGraphics16) transparentValue = context.transparentColor;
  std::array<std::uint8_t, 8> owned{};
  for (int p = 1; p <= perByte; ++p) {
    owned[static_cast<std::size_t>(p - 1)] =
        PixelBits(p, transparentValue, true, context.graphicsMode, context.transparentColor);
  }
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < height; ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    std::uint8_t* out = transparent.data() + static_cast<std::size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t bits = owned[static_cast<std::size_t>(x % perByte)];
      out[x] = bits != 0 && (mask[static_cast<std::size_t>(x / perByte)] & bits) == bits;
    }
  }
  return transparent;
}

}  // namespace korvanta
