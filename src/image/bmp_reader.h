#pragma once
// Our own BMP reader. It decides pixel format and size from the headers alone, so a file
// that is refused for its format or size costs no picture memory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/bitmap.h"

namespace korvanta {

enum class BmpStatus {
  Ok,           // read: bitmap holds the picture (4-bit or 24-bit)
  Unreadable,   // not a BMP, cut short, data or colour table outside the file, damaged
  OtherFormat,  // a valid BMP of another pixel format or compression (the format warning)
  TooLarge,     // 4-bit or 24-bit, but wider than 512 or taller than 480 (the size warning)
};

struct BmpReadResult {
  BmpStatus status = BmpStatus::Unreadable;
  int width = 0;   // as declared, when the headers could be read
  int height = 0;  // positive, whatever the row order in the file
  Bitmap bitmap;   // only for Ok
};

// Reads from memory; never allocates more than the accepted picture needs.
BmpReadResult ReadBmp(const std::uint8_t* data, std::size_t size);
// Reads a file: headers first, then only the bytes the picture needs. A file that cannot be
// opened is Unreadable.
BmpReadResult ReadBmpFile(const std::string& path);

}  // namespace korvanta
