#pragma once
// Our own BMP reader. It decides pixel format and size from the headers alone, so a file
// that is refused for its format or size costs no picture memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/bitmap.h"
#include "image/picture_limits.h"

namespace korvanta {

enum class BmpStatus {
  Ok,           // read: bitmap holds the picture
  Unreadable,   // not a BMP, cut short, data or colour table outside the file, damaged
  OtherFormat,  // a valid BMP whose pixels we do not decode: JPEG or PNG inside, and the rare
                // 64-bit, CMYK, OS/2 Huffman and RLE24 variants (the format warning)
  TooLarge,     // wider than 512 or taller than 480 (the size warning)
};

struct BmpReadResult {
  BmpStatus status = BmpStatus::Unreadable;
  int width = 0;   // as declared, when the headers could be read
  int height = 0;  // positive, whatever the row order in the file
  // How the file stores its pixels, once the headers are read: "4 bit" and "24 bit" for the
  // two formats the conversion takes as they are, else "1 bit", "2 bit", "8 bit", "16 bit",
  // "32 bit", with " RGBA" added when the file carries alpha ("32 bit RGBA").
  std::string depth;
  // Only for Ok. A 4-bit file stays Indexed4 (its pixels are colour-table indices); every
  // other format becomes TrueColor24, indexed pixels looked up in the colour table (an index
  // beyond it reads black), with an alpha plane where the file has an alpha channel.
  Bitmap bitmap;
  // Bytes of the source the reader looked at, so that tests can see the work stays bounded
  // by the picture, not by the file.
  std::uint64_t bytesRead = 0;
};

// Reads from memory; never allocates more than the accepted picture needs.
BmpReadResult ReadBmp(const std::uint8_t* data, std::size_t size,
                      const PictureLimits& limits = {});
// Reads a file: headers first, then only the bytes the picture needs. A file that cannot be
// opened is Unreadable.
BmpReadResult ReadBmpFile(const std::string& path, const PictureLimits& limits = {});

}  // namespace korvanta
