#pragma once
// Perceptual colour distance: sRGB 8-bit values through linear light into Oklab (Björn
// Ottosson's matrices), in double precision so that choices near a boundary between two TVC
// colours do not depend on rounding.
#include <array>
#include <cstdint>

#include "core/types.h"

namespace korvanta {

struct Oklab {
  double L = 0;
  double a = 0;
  double b = 0;
};

struct LinearRgb {
  double red = 0;
  double green = 0;
  double blue = 0;
};

// The sRGB transfer function for each 8-bit level (0..1).
const std::array<double, 256>& SrgbToLinearTable();
LinearRgb ToLinear(RgbPixel pixel);

// The 8-bit level whose linear value lies nearest to value (clamped to 0..1 first).
std::uint8_t LinearToSrgb8(double value);

Oklab LinearToOklab(const LinearRgb& rgb);
Oklab ToOklab(RgbPixel pixel);

// Euclidean distance in Oklab.
double OklabDistance(const Oklab& x, const Oklab& y);

// The sixteen TVC colours in Oklab, index order.
const std::array<Oklab, 16>& TvcOklabTable();

}  // namespace korvanta
