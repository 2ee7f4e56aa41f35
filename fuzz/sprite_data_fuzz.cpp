// Feeds arbitrary bytes to the readers of text and data users hand the command line: sprite data
// in every layout decode reads (include file, TRSE, bin, mask + sprite) and the palette file.
// Every refusal must be one of the system's errors; an accepted decode must be a picture of the
// asked width whose size the data bounds.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/palette/palette_file.h"
#include "extras/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvanta;
  if (size < 2) return 0;
  // The first two bytes choose the request; the rest is the file.
  DecodeRequest request;
  request.graphicsMode = data[0] % 3;
  request.width = data[1] % 65;  // 0: the layouts that say their own row size
  request.mask = (data[0] & 4) != 0;
  request.layout = static_cast<SpriteFileLayout>((data[0] >> 3) % 5);
  const std::vector<std::uint8_t> file(data + 2, data + size);
  try {
    const SpriteFile sprites = ReadSprites(file, request);
    const std::vector<int> colours =
        sprites.colours.empty() ? DefaultDecodeColours(request.graphicsMode) : sprites.colours;
    for (const DecodedSprite& sprite : sprites.sprites) {
      // Each sprite's bytes come from the file: no more of them than the file has bytes.
      const SpriteBytes& bytes = sprite.bytes;
      if (bytes.bytesPerRow <= 0 || bytes.height < 0 || bytes.sprite.size() > file.size() ||
          bytes.mask.size() > file.size()) {
        std::abort();
      }
      const Bitmap picture =
          DecodeSpriteBytes(bytes, sprite.width, request.graphicsMode, colours, true);
      if (picture.Width() != sprite.width || picture.Height() != bytes.height) std::abort();
    }
  } catch (const KorvantaError&) {
  }
  try {
    const std::array<int, 4> colours =
        ParsePaletteText(std::string(reinterpret_cast<const char*>(data), size));
    for (const int colour : colours) {
      if (colour < 0 || colour > 15) std::abort();
    }
  } catch (const EPaletteFileError&) {
  }
  return 0;
}
