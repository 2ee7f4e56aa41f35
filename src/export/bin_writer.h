#pragma once
// Raw TVC video bytes, row after row, with nothing in between: no header, no size, no padding.
#include <cstdint>
#include <vector>

#include "convert/packing/packing.h"
#include "core/file_output.h"
#include "image/bitmap.h"

namespace korvanta {

// The sprite bytes of source; with maskFirst each sprite byte is preceded by the mask byte of
// the same pixels (the "maszk + sprite (.bin)" file type with the mask on).
void WriteBinSprite(BinFile& out, const Bitmap& source, const PackingContext& context,
                    bool maskFirst);

// The mask bytes of source alone.
void WriteBinMask(BinFile& out, const Bitmap& source, const PackingContext& context);

// The same bytes in memory, for a save that packs them.
std::vector<std::uint8_t> BinSpriteBytes(const Bitmap& source, const PackingContext& context,
                                         bool maskFirst);
std::vector<std::uint8_t> BinMaskBytes(const Bitmap& source, const PackingContext& context);

}  // namespace korvanta
