#pragma once
// What the colour engine's tests compare with: Oklab written out on its own, the nearest colour
// by full comparison, settings for nearest matching, and the colours a value map gives a row.
#include <cmath>
#include <vector>

#include "convert/colours/tvc_colors.h"
#include "convert/match/colour_match.h"
#include "core/settings.h"

namespace korvanta::test {
// Oklab written out independently of the engine, straight from the published formulas.
struct Lab {
  double L, a, b;
};

inline double Linear(int c) {
  const double v = c / 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline Lab ReferenceOklab(RgbPixel p) {
  const double r = Linear(p.red), g = Linear(p.green), b = Linear(p.blue);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

inline double Distance(RgbPixel x, RgbPixel y) {
  const Lab p = ReferenceOklab(x), q = ReferenceOklab(y);
  return std::sqrt((p.L - q.L) * (p.L - q.L) + (p.a - q.a) * (p.a - q.a) +
                   (p.b - q.b) * (p.b - q.b));
}

// The nearest of the colours, ties to the lower TVC index.
inline int ReferenceNearest(RgbPixel p, const std::vector<int>& colours) {
  int best = -1;
  double bestDistance = 0;
  for (const int c : colours) {
    const double d = Distance(p, TvcRgbTable[c]);
    if (best < 0 || d < bestDistance || (d == bestDistance && c < best)) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

inline Settings Nearest(int mode, int dither = kDitherNone) {
  Settings settings;
  settings.graphicsMode = mode;
  settings.matchMethod = kMatchNearest;
  settings.dither = dither;
  return settings;
}

// The TVC colour the map gives each pixel of row y.
inline std::vector<int> MapColours(const ValueMap& map, int y) {
  std::vector<int> colours;
  for (int x = 0; x < map.width; ++x) colours.push_back(map.colourOf[map.At(x, y)]);
  return colours;
}

}  // namespace korvanta::test
