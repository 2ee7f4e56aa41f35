#pragma once
// Sprite data back into a picture: every layout the sprite save writes (plain binary with or
// without its mask, mask + sprite, TRSE, include files and C headers with any number of
// sprites) turned into TVC colours, so that a saved sprite can be looked at and checked against
// the picture it came from.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "image/bitmap.h"

namespace korvanta {

// Sprite data that cannot be a picture of the asked width; the message says why.
class EDecodeError : public KorvantaError {
 public:
  explicit EDecodeError(Message message) : KorvantaError("EDecodeError", std::move(message)) {}
};

// The largest sprite file decode reads (an include file of a whole sheet stays far below it),
// and the most pixels it makes a picture of (a sheet of 3,840 8 x 8 frames saved in one file
// is 245,760 pixels).
inline constexpr std::size_t kMaxSpriteFileBytes = std::size_t{4} * 1024 * 1024;
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t{4} * 1024 * 1024;

enum class SpriteFileLayout {
  Bin,      // sprite bytes; with a mask, the sprite block then the mask block, or the mask in
            // the -Mask file beside (see DecodeSpriteFile)
  MaskBin,  // each mask byte before the sprite byte of the same pixels
  Trse,     // a three-byte header (type, bytes per row, height), then bin or mask + sprite
  Include,  // DB lines of an include file: every labelled sprite, its mask, its palette line
  CHeader,  // the arrays and defines of a C header
};

struct DecodeRequest {
  int graphicsMode = 1;  // GraphicsMode
  // Pixels; 0: the width the file gives (the TRSE header's, an include or C header's row
  // length), the whole bytes of each row.
  int width = 0;
  bool mask = false;  // Bin: the data carries a mask; Include: every sprite must have one
  SpriteFileLayout layout = SpriteFileLayout::Bin;
  // The TVC colour of each pixel value: two in Graphics 2, four (the palette slots) in
  // Graphics 4; Graphics 16 pixels carry their colour and ignore these. Empty: the palette
  // the file holds (include file, C header), else the defaults.
  std::vector<int> colours;
  // The data is packed (a packed save): a binary file is one ZX0 stream of those bytes (or the
  // one-file save's offset table and streams; a bad stream raises zx0::Zx0Error), an include
  // file's label blocks and a C header's arrays are a stream each (a bad one raises
  // EDecodeError naming the label or array).
  bool zx0 = false;
};

// Graphics 4 without colours given: black, white, red, cyan.
std::vector<int> DefaultDecodeColours(int graphicsMode);

// The sprite bytes and, where the data has them, the mask bytes, row after row.
struct SpriteBytes {
  int bytesPerRow = 0;
  int height = 0;
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;  // empty without a mask
};

// One sprite of a file: its label or array name (empty in a binary file), its bytes and its
// width in pixels.
struct DecodedSprite {
  std::string name;
  SpriteBytes bytes;
  int width = 0;
};

// Everything a file holds: its sprites in file order (a repeat written as a second name for
// earlier bytes is a sprite of its own) and the palette it holds as TVC colours (empty: none).
struct SpriteFile {
  std::vector<DecodedSprite> sprites;
  std::vector<int> colours;
};

// Reads the sprites of data; maskFile is the content of a binary save's separate mask file.
// Raises EDecodeError when the data does not make whole rows or holds no sprite.
SpriteFile ReadSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request,
                       const std::optional<std::vector<std::uint8_t>>& maskFile = std::nullopt);

// The picture of the bytes: 24-bit, width x height, each pixel the RGB of its TVC colour.
// Transparent pixels (every mask bit of the pixel set) take the colour of value 0, and with
// alphaForMask an alpha of 0.
Bitmap DecodeSpriteBytes(const SpriteBytes& bytes, int width, int graphicsMode,
                         const std::vector<int>& colours, bool alphaForMask);

// The mask file a plain binary save writes beside FILE.bin: FILE-Mask.bin.
std::string MaskFileOf(const std::string& input);

// A picture written by DecodeSpriteFile.
struct DecodedPicture {
  std::string path;
  int width = 0;
  int height = 0;
};

// Reads the file, decodes it and writes what it holds. To a .png (alpha for transparent
// pixels) or .bmp file: the one sprite, or several side by side from the left as one sheet
// (places beside a lower sprite take value 0, transparent in a PNG). To a folder (intoFolder):
// one PNG per sprite, named after its label. A Bin request with a mask reads the mask from
// MaskFileOf(input) when that file exists. Nothing is written when the data is refused.
std::vector<DecodedPicture> DecodeSpriteFile(const std::string& input, const std::string& output,
                                             const DecodeRequest& request, bool intoFolder);

}  // namespace korvanta
