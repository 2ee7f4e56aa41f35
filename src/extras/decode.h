#pragma once
// Sprite data back into a picture: the bytes the sprite writers make (plain, mask + sprite,
// TRSE, or the DB lines of an include file) turned into TVC colours, so that a saved sprite can
// be looked at and checked against the picture it came from.
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"
#include "image/bitmap.h"

namespace korvanta {

// Sprite data that cannot be a picture of the asked width; the message says why in English.
class EDecodeError : public KorvantaError {
 public:
  explicit EDecodeError(std::string message) : KorvantaError("EDecodeError", std::move(message)) {}
};

enum class SpriteFileLayout {
  Bin,      // sprite bytes, or with a mask the mask + sprite layout
  MaskBin,  // each mask byte before the sprite byte of the same pixels
  Trse,     // a three-byte header (type, bytes per row, height), then bin or mask + sprite
  Include,  // DB lines of an include file: the sprite's rows, then the mask's rows
};

struct DecodeRequest {
  int graphicsMode = 1;  // GraphicsMode
  int width = 0;         // pixels
  bool mask = false;     // Bin, Include: the data carries a mask
  SpriteFileLayout layout = SpriteFileLayout::Bin;
  // The TVC colour of each pixel value: two in Graphics 2, four (the palette slots) in
  // Graphics 4; Graphics 16 pixels carry their colour and ignore these.
  std::vector<int> colours;
  // The file holds one ZX0 stream of those bytes (a packed save); a bad stream raises
  // zx0::Zx0Error.
  bool zx0 = false;
};

// Graphics 4 without colours given: black, white, red, cyan.
std::vector<int> DefaultDecodeColours(int graphicsMode);

// The sprite bytes and, where the data has them, the mask bytes, row after row, for the
// request's width; raises EDecodeError when the data does not make whole rows.
struct SpriteBytes {
  int bytesPerRow = 0;
  int height = 0;
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;  // empty without a mask
};
SpriteBytes ReadSpriteBytes(const std::vector<std::uint8_t>& data, const DecodeRequest& request);

// The picture of the bytes: 24-bit, width x height, each pixel the RGB of its TVC colour.
// Transparent pixels (every mask bit of the pixel set) take the colour of value 0, and with
// alphaForMask an alpha of 0.
Bitmap DecodeSpriteBytes(const SpriteBytes& bytes, const DecodeRequest& request, bool alphaForMask);

// Reads the file, decodes it and writes the picture as PNG (alpha for transparent pixels) or
// BMP, chosen by the output's extension. Nothing is written when the data is refused.
Bitmap DecodeSpriteFile(const std::string& input, const std::string& output,
                        const DecodeRequest& request);

}  // namespace korvanta
