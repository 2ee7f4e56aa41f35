#include "convert/nearest/oklab.h"

#include <algorithm>
#include <cmath>

#include "convert/colours/tvc_colors.h"

namespace korvanta {
namespace {

// Levels of a 4096-step linear scale, each the sRGB level at or below it, as the start of the
// search in LinearToSrgb8.
constexpr int kGuessSteps = 4096;

struct InverseTables {
  // Midpoints between the linear values of neighbouring levels: level k is the answer for
  // values in [midpoint[k-1], midpoint[k]).
  std::array<double, 255> midpoint;
  std::array<std::uint8_t, kGuessSteps + 1> guess;
};

const InverseTables& Inverse() {
  static const InverseTables tables = [] {
    InverseTables t{};
    const auto& linear = SrgbToLinearTable();
    for (int k = 0; k < 255; ++k) t.midpoint[k] = (linear[k] + linear[k + 1]) / 2;
    int level = 0;
    for (int s = 0; s <= kGuessSteps; ++s) {
      const double v = static_cast<double>(s) / kGuessSteps;
      while (level < 255 && v >= t.midpoint[level]) ++level;
      t.guess[s] = static_cast<std::uint8_t>(level);
    }
    return t;
  }();
  return tables;
}

}  // namespace

const std::array<double, 256>& SrgbToLinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const double v = c / 255.0;
      t[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  return table;
}

LinearRgb ToLinear(RgbPixel pixel) {
  const auto& t = SrgbToLinearTable();
  return LinearRgb{t[pixel.red], t[pixel.green], t[pixel.blue]};
}

std::uint8_t LinearToSrgb8(double value) {
  if (!(value > 0)) return 0;
  if (value >= 1) return 255;
  const InverseTables& t = Inverse();
  int level = t.guess[static_cast<int>(value * kGuessSteps)];
  while (level < 255 && value >= t.midpoint[level]) ++level;
  while (level > 0 && value < t.midpoint[level - 1]) --level;
  return static_cast<std::uint8_t>(level);
}

Oklab LinearToOklab(const LinearRgb& c) {
  const double l = 0.4122214708 * c.red + 0.5363325363 * c.green + 0.0514459929 * c.blue;
  const double m = 0.2119034982 * c.red + 0.6806995451 * c.green + 0.1073969566 * c.blue;
  const double s = 0.0883024619 * c.red + 0.2817188376 * c.green + 0.6299787005 * c.blue;
  const double l3 = std::cbrt(l);
  const double m3 = std::cbrt(m);
  const double s3 = std::cbrt(s);
  return Oklab{0.2104542553 * l3 + 0.7936177850 * m3 - 0.0040720468 * s3,
               1.9779984951 * l3 - 2.4285922050 * m3 + 0.4505937099 * s3,
               0.0259040371 * l3 + 0.7827717662 * m3 - 0.8086757660 * s3};
}

Oklab ToOklab(RgbPixel pixel) {
  return LinearToOklab(ToLinear(pixel));
}

double OklabDistance(const Oklab& x, const Oklab& y) {
  const double dL = x.L - y.L;
  const double da = x.a - y.a;
  const double db = x.b - y.b;
  return std::sqrt(dL * dL + da * da + db * db);
}

const std::array<Oklab, 16>& TvcOklabTable() {
  static const std::array<Oklab, 16> table = [] {
    std::array<Oklab, 16> t{};
    for (std::size_t c = 0; c < 16; ++c) t[c] = ToOklab(TvcRgbTable[c]);
    return t;
  }();
  return table;
}

}  // namespace korvanta
