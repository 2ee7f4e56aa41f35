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

#include "convert/palette_file.h"
#include "extras/decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvanta;
  if (size < 2) return 0;
  // The first two bytes choose the request; the rest is the file.
  DecodeRequest request;
  request.graphicsMode = data[0] % 3;
  request.width = 1 + data[1] % 64;
  request.mask = (data[0] & 4) != 0;
  request.layout = static_cast<SpriteFileLayout>((data[0] >> 3) % 4);
  const std::vector<std::uint8_t> file(data + 2, data + size);
  try {
    const SpriteBytes bytes = ReadSpriteBytes(file, request);
    // No more rows than the data has bytes for (a text file spends at least two per byte).
    if (bytes.bytesPerRow <= 0 || bytes.height < 0 ||
        static_cast<std::uint64_t>(bytes.height) * static_cast<std::uint64_t>(bytes.bytesPerRow) >
            file.size() + 3) {
      std::abort();
    }
    const Bitmap picture = DecodeSpriteBytes(bytes, request, true);
    if (picture.Width() != request.width || picture.Height() != bytes.height) std::abort();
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
