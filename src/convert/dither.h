#pragma once
// The per-picture pass that fills a ValueMap, with or without dithering, on the picture's own
// pixel grid.
//
// Error diffusion (Floyd-Steinberg, Atkinson) runs serpentine: even rows from the left, odd
// rows from the right with the kernel mirrored. The error is measured and spread in sRGB
// levels (0..255, single precision), from the error-adjusted colour (clamped to 0..255, matched
// after rounding to whole levels) to the colour chosen for it, scaled by ditherStrength / 100.
// sRGB rather than linear light: blurs and scalers (and the quality measure in bench/quality)
// average neighbouring pixels in sRGB, and there an area dithered in linear light comes out
// darker than its source, by up to a fifth of the level gap in mid tones; in sRGB the average
// of a dithered area matches the source's. Ordered dithering (Bayer 4x4, 8x8) offsets each pixel in
// sRGB by (threshold - 1/2) times the widest gap between neighbouring levels of one channel among
// the allowed colours (146 for the sixteen colours, 255 for black and white), scaled the same
// way. Either way a pixel that equals an allowed colour exactly keeps it and neither takes
// nor passes on error, so flat areas and patterns drawn in TVC colours stay untouched;
// transparent pixels do the same. With the chain the adjusted colour is classified.
#include <array>

#include "convert/colour_match.h"
#include "core/settings.h"
#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

// The Bayer threshold rank 0..n*n-1 at (x, y) for n = 4 or 8.
int BayerRank(int n, int x, int y);

// The map for the source under the settings; slots is the Graphics 4 palette to match
// against. Transparent pixels take the mask's transparent value: bit 0, slot 0, or the
// Graphics 16 transparent colour (black when none is chosen).
ValueMap BuildValueMap(const Bitmap& source, const Settings& settings, const PaletteSlots& slots,
                       const ColorTolerances& tolerances);

}  // namespace korvanta
