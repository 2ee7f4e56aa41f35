#pragma once
// Run-length coded BMP pixels (RLE4 and RLE8). Only the BMP reader's own files include this.
#include <vector>

#include "image/bitmap.h"
#include "image/bmp_header.h"

namespace korvanta::bmp {

// The stream into a 4-bit bitmap (its pixels start as index 0); false when it is damaged or
// ends before the last row.
bool DecodeRle4(ByteSource& source, const Header& h, Bitmap& bitmap);
// The stream into a 24-bit bitmap, each index looked up in table (black beyond it).
bool DecodeRle8(ByteSource& source, const Header& h, const std::vector<RgbPixel>& table,
                Bitmap& bitmap);

}  // namespace korvanta::bmp
