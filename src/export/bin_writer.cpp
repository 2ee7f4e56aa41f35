#include "export/bin_writer.h"

#include <cstdint>
#include <vector>

namespace korvanta {

// Each row goes to the file in one piece.
void WriteBinSprite(BinFile& out, const Bitmap& source, const PackingContext& context,
                    bool maskFirst) {
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  std::vector<std::uint8_t> pairs;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    if (!maskFirst) {
      out.WriteBytes(sprite);
      continue;
    }
    pairs.resize(2 * sprite.size());
    for (std::size_t k = 0; k < sprite.size(); ++k) {
      pairs[2 * k] = mask[k];
      pairs[2 * k + 1] = sprite[k];
    }
    out.WriteBytes(pairs);
  }
}

void WriteBinMask(BinFile& out, const Bitmap& source, const PackingContext& context) {
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    out.WriteBytes(mask);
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
