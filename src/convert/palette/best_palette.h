#pragma once
// The best Graphics 4 palette and Graphics 2 pair for a picture: the TVC colours that give the
// smallest total Oklab error over the opaque pixels, each pixel drawn in its nearest colour of
// the set. The error of a pixel is the Euclidean Oklab distance (not its square), so a few
// far-off pixels do not outweigh large areas. Colours 0 and 8 look the same and count as one
// (0), which leaves fifteen candidates. The optimum is exact: every set is evaluated over the
// picture's colour histogram (sums in single precision per block of colours, in double across
// blocks).
#include <array>
#include <string>

#include "core/messages.h"
#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

// Four colours in slot order: in the order in which they first appear as the nearest colour
// of a pixel (rows from the top, pixels from the left; slot 0, the transparent one, is the
// colour of the first opaque pixel), colours no pixel takes after them in index order. A
// picture without opaque pixels gives black, white, yellow, cyan.
std::array<int, 4> BestPalette4(const Bitmap& source);

// Two colours: the first (bit 0, the transparent one) is the darker by Oklab lightness, the
// lower index when equally light. A picture without opaque pixels gives black, white.
std::array<int, 2> BestPalette2(const Bitmap& source);

// The status line that names a Graphics 2 pair, so that the user can set the same two colours
// in the program: "Paletta: Fekete, Fehér" (bit 0, then bit 1).
Message PairStatusLine(const std::array<int, 2>& pair);

}  // namespace korvanta
