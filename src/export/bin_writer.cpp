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

std::vector<std::uint8_t> BinSpriteBytes(const Bitmap& source, const PackingContext& context,
                                         bool maskFirst) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    for (std::size_t k = 0; k < sprite.size(); ++k) {
      if (maskFirst) bytes.push_back(mask[k]);
      bytes.push_back(sprite[k]);
    }
  }
  return bytes;
}

std::vector<std::uint8_t> BinMaskBytes(const Bitmap& source, const PackingContext& context) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    bytes.insert(bytes.end(), mask.begin(), mask.end());
  }
  return bytes;
}

}  // namespace korvanta
