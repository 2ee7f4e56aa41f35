#pragma once
// Writes a bitmap as an uncompressed BMP: 14-byte file header, 40-byte information header,
// the colour table of a 4-bit picture, rows bottom-up padded with zero bytes to 4.
#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace korvanta {

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);
// Through the file layer: raises EInOutError when the file cannot be created or written.
void WriteBmpFile(const std::string& path, const Bitmap& bitmap);

}  // namespace korvanta
