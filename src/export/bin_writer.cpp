#include "export/bin_writer.h"

#include <cstdint>
#include <vector>

namespace korvanta {

void WriteBinSprite(BinFile& out, const Bitmap& source, const PackingContext& context,
                    bool maskFirst) {
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    for (std::size_t k = 0; k < sprite.size(); ++k) {
      if (maskFirst) out.WriteByte(mask[k]);
      out.WriteByte(sprite[k]);
    }
  }
}

void WriteBinMask(BinFile& out, const Bitmap& source, const PackingContext& context) {
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    for (const std::uint8_t value : mask) out.WriteByte(value);
  }
}

}  // namespace korvanta
