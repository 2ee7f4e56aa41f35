#pragma once
// Writes a bitmap as a PNG through libpng: 8-bit RGB, or 8-bit RGBA when the bitmap has an
// alpha plane. A 4-bit bitmap is written with the colours its indices show.
#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace korvanta {

// The PNG file's bytes; raises EInOutError when libpng refuses the picture (an empty one).
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap);
// Through the file layer: raises EInOutError when the file cannot be created or written.
void WritePngFile(const std::string& path, const Bitmap& bitmap);

}  // namespace korvanta
