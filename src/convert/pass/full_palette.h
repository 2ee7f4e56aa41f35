#pragma once
// The pass's Graphics 4 step once the palette is full, block by block.
#include "convert/chain/classify_block.h"
#include "core/types.h"

namespace korvanta {

// Graphics 4 with all four slots filled: a colour that is not in the palette becomes the
// colour of the slot nearest to the pixel (sum of absolute differences of blue, green and
// red; ties to the lower slot). slots must hold four colours 0..15. wideLanes false keeps to
// the 128-bit vectors, as for the block classifier.
void MapBlockToFullPalette(const PixelBlock& block, int count, const PaletteSlots& slots,
                           std::int16_t* colors, bool wideLanes = true);

}  // namespace korvanta
