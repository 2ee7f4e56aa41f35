#pragma once
// Perceptual colour distance: sRGB 8-bit values through linear light into Oklab (Björn
// Ottosson's matrices), in double precision so that choices near a boundary between two TVC
// colours do not depend on rounding.
#include <array>
#include <cstdint>
#include <cstring>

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

// The cube root by Halley's method from a guess made on the exponent bits (about 4 % off): two
// steps bring it within about 1e-13 relative, several times faster than std::cbrt. For the
// palette search and the nearest table's bounds, which allow for that error.
inline double FastCubeRoot(double x) {
  if (!(x > 0)) return 0;
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = bits / 3 + 0x2A9F7893782DA1CEull;
  double y;
  std::memcpy(&y, &bits, sizeof y);
  for (int k = 0; k < 2; ++k) {
    const double y3 = y * y * y;
    y *= (y3 + 2 * x) / (2 * y3 + x);
  }
  return y;
}

// The sixteen TVC colours in Oklab, index order.
const std::array<Oklab, 16>& TvcOklabTable();

}  // namespace korvanta
