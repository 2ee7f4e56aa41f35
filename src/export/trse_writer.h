#pragma once
// The TRSE game engine sprite file: a three-byte header (type, bytes per row, height) in
// front of the mask + sprite data.
#include <cstdint>

#include "core/file_output.h"
#include "image/bitmap.h"

namespace korvanta {

inline constexpr std::uint8_t kTrsePlainSprite = 1;
inline constexpr std::uint8_t kTrseMaskedSprite = 2;

// Bytes per row of a picture width in the graphics mode, as the header's byte. ERangeError
// when width / pixelsPerByte exceeds 255, EIntOverflow when the partial byte takes it past.
std::uint8_t GetTrseRowBytes(int width, int graphicsMode);

// The type byte goes out before the row count is worked
// out, so a picture too wide for the header leaves a file holding that one byte. A picture
// taller than 255 rows gets the height byte 255 (the data still holds every row).
void WriteTrseHeader(BinFile& out, const Bitmap& source, int graphicsMode, bool withMask);

}  // namespace korvanta
