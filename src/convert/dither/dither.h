#pragma once
// The per-picture pass that fills a ValueMap, with or without dithering, on the picture's own
// pixel grid.
//
// Error diffusion (Floyd-Steinberg, Atkinson) runs serpentine: even rows from the left, odd
// rows from the right with the kernel mirrored. The error is measured and spread in linear
// light (single precision), so that a dithered area sends as much light to the eye as its
// source: the error-adjusted colour, clamped to half a full light beyond black and white, is
// matched (the chain classifies it clamped to black and white, at the nearest levels; nearest
// colours come by cells, see NearestTable::LookupCell), and its difference to the colour
// chosen for it, scaled by ditherStrength / 100, goes to the neighbours. At strength 0 the
// pass is the plain one. Ordered dithering (Bayer 4x4, 8x8) offsets each
// pixel in sRGB by (threshold - 1/2) times the widest gap between neighbouring levels of one
// channel among the allowed colours (146 for the sixteen colours, 255 for black and white),
// scaled the same way; nearest colours again by cells. Either way a pixel that equals an allowed
// colour exactly keeps it and neither takes nor passes on error, so flat areas and patterns drawn
// in TVC colours stay untouched; transparent pixels do the same. With the chain the adjusted colour
// is classified.
#include <array>

#include "convert/match/colour_match.h"
#include "core/settings.h"
#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

// The Bayer threshold rank 0..n*n-1 at (x, y) for n = 4 or 8.
int BayerRank(int n, int x, int y);

// The map for the source under the settings; slots is the Graphics 4 palette to match
// against. Transparent pixels take value 0 (bit 0, slot 0, black in Graphics 16): the sprite
// bits 0 that a pixel transparent by its alpha is saved with.
ValueMap BuildValueMap(const Bitmap& source, const Settings& settings, const PaletteSlots& slots,
                       const ColorTolerances& tolerances);

}  // namespace korvanta
