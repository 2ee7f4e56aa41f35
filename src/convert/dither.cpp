#include "convert/dither.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/oklab.h"
#include "convert/tvc_colors.h"
#include "core/errors.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

// 24-bit rows are read as arrays of at most this many pixels, as in the plain pass.
constexpr int kMaxRgbRowPixels = 4096;

struct Tap {
  int dx;
  int dy;
  double weight;
};

constexpr Tap kFloydSteinberg[] = {
    {1, 0, 7.0 / 16}, {-1, 1, 3.0 / 16}, {0, 1, 5.0 / 16}, {1, 1, 1.0 / 16}};
constexpr Tap kAtkinson[] = {{1, 0, 1.0 / 8}, {2, 0, 1.0 / 8}, {-1, 1, 1.0 / 8},
                             {0, 1, 1.0 / 8}, {1, 1, 1.0 / 8}, {0, 2, 1.0 / 8}};

void ReadRow(const Bitmap& source, const SourcePalette& palette, int y,
             std::vector<RgbPixel>& row) {
  const std::uint8_t* in = source.Row(y);
  const int width = source.Width();
  if (source.Format() == PixelFormat::Indexed4) {
    for (int x = 0; x < width; ++x) row[x] = ReadIndexedPixel(palette, NibbleAt(in, x));
  } else {
    for (int x = 0; x < width; ++x, in += 3) row[x] = RgbPixel{in[0], in[1], in[2]};
  }
}

// Everything the three kinds of pass share.
struct MapPass {
  const Bitmap& source;
  ValueMap& map;
  ColourMatcher matcher;
  int transparentValue;
  SourcePalette palette;
  std::vector<RgbPixel> row;

  std::uint8_t* Out(int y) {
    return map.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width);
  }

  void Plain() {
    std::vector<RgbPixel> above(row.size());
    const bool alpha = source.HasAlpha();
    for (int y = 0; y < map.height; ++y) {
      ReadRow(source, palette, y, row);
      std::uint8_t* out = Out(y);
      if (y > 0 && !alpha && row == above) {
        std::copy_n(Out(y - 1), map.width, out);
        continue;
      }
      for (int x = 0; x < map.width; ++x) {
        out[x] = static_cast<std::uint8_t>(source.IsTransparent(x, y) ? transparentValue
                                                                      : matcher.Match(row[x]));
      }
      row.swap(above);
    }
  }

  void Diffuse(const Tap* taps, int tapCount, int rows, double strength,
               const std::array<LinearRgb, 16>& chosenLinear) {
    const int width = map.width;
    // One error row per row the kernel reaches, used round, two pixels of margin each side.
    const std::size_t stride = 3 * (static_cast<std::size_t>(width) + 4);
    std::vector<double> error(stride * static_cast<std::size_t>(rows), 0.0);
    auto errorAt = [&](int x, int y) {
      return error.data() + stride * static_cast<std::size_t>(y % rows) +
             3 * static_cast<std::size_t>(x + 2);
    };
    for (int y = 0; y < map.height; ++y) {
      ReadRow(source, palette, y, row);
      std::uint8_t* out = Out(y);
      const int dir = y % 2 == 0 ? 1 : -1;
      for (int i = 0; i < width; ++i) {
        const int x = dir > 0 ? i : width - 1 - i;
        if (source.IsTransparent(x, y)) {
          out[x] = static_cast<std::uint8_t>(transparentValue);
          continue;
        }
        const int exact = matcher.ExactValue(row[x]);
        if (exact >= 0) {
          out[x] = static_cast<std::uint8_t>(exact);
          continue;
        }
        const double* e = errorAt(x, y);
        const LinearRgb in = ToLinear(row[x]);
        const double r = std::clamp(in.red + e[0], 0.0, 1.0);
        const double g = std::clamp(in.green + e[1], 0.0, 1.0);
        const double b = std::clamp(in.blue + e[2], 0.0, 1.0);
        const int v = matcher.Match(RgbPixel{LinearToSrgb8(b), LinearToSrgb8(g), LinearToSrgb8(r)});
        out[x] = static_cast<std::uint8_t>(v);
        const LinearRgb& chosen = chosenLinear[v];
        const double dr = (r - chosen.red) * strength;
        const double dg = (g - chosen.green) * strength;
        const double db = (b - chosen.blue) * strength;
        for (int t = 0; t < tapCount; ++t) {
          const int nx = x + taps[t].dx * dir;
          const int ny = y + taps[t].dy;
          if (nx < 0 || nx >= width || ny >= map.height) continue;
          double* to = errorAt(nx, ny);
          to[0] += dr * taps[t].weight;
          to[1] += dg * taps[t].weight;
          to[2] += db * taps[t].weight;
        }
      }
      // This row's errors are used up; the buffer serves row y + rows next.
      std::fill_n(error.data() + stride * static_cast<std::size_t>(y % rows), stride, 0.0);
    }
  }

  void Ordered(int n, double amplitude) {
    std::vector<int> offset(static_cast<std::size_t>(n * n));
    for (int rank = 0; rank < n * n; ++rank) {
      offset[rank] = static_cast<int>(std::lround(((rank + 0.5) / (n * n) - 0.5) * amplitude));
    }
    auto shift = [](int level, int by) {
      return static_cast<std::uint8_t>(std::clamp(level + by, 0, 255));
    };
    for (int y = 0; y < map.height; ++y) {
      ReadRow(source, palette, y, row);
      std::uint8_t* out = Out(y);
      for (int x = 0; x < map.width; ++x) {
        if (source.IsTransparent(x, y)) {
          out[x] = static_cast<std::uint8_t>(transparentValue);
          continue;
        }
        const RgbPixel p = row[x];
        const int exact = matcher.ExactValue(p);
        if (exact >= 0) {
          out[x] = static_cast<std::uint8_t>(exact);
          continue;
        }
        const int by = offset[static_cast<std::size_t>(BayerRank(n, x, y))];
        out[x] = static_cast<std::uint8_t>(
            matcher.Match(RgbPixel{shift(p.blue, by), shift(p.green, by), shift(p.red, by)}));
      }
    }
  }
};

// The widest gap between neighbouring levels of one channel among the allowed colours.
double WidestLevelGap(const AllowedColours& allowed) {
  int widest = 0;
  for (int channel = 0; channel < 3; ++channel) {
    std::vector<int> levels;
    for (int v = 0; v < allowed.count; ++v) {
      const RgbPixel& c = TvcRgb(allowed.colour[v]);
      levels.push_back(channel == 0 ? c.red : channel == 1 ? c.green : c.blue);
    }
    std::sort(levels.begin(), levels.end());
    for (std::size_t k = 1; k < levels.size(); ++k) {
      widest = std::max(widest, levels[k] - levels[k - 1]);
    }
  }
  return widest;
}

}  // namespace

int BayerRank(int n, int x, int y) {
  // M(2m)[y][x] = 4 M(m)[y mod m][x mod m] + M(2)[y / m][x / m], M(2) = 0 2 / 3 1.
  static constexpr int kTwo[2][2] = {{0, 2}, {3, 1}};
  if (n <= 1) return 0;
  const int m = n / 2;
  x = ((x % n) + n) % n;
  y = ((y % n) + n) % n;
  return 4 * BayerRank(m, x % m, y % m) + kTwo[y / m][x / m];
}

ValueMap BuildValueMap(const Bitmap& source, const Settings& settings, const PaletteSlots& slots,
                       const ColorTolerances& tolerances) {
  const int mode = settings.graphicsMode == kGraphics2 || settings.graphicsMode == kGraphics4
                       ? settings.graphicsMode
                       : kGraphics16;
  const AllowedColours allowed = AllowedColoursFor(mode, slots, settings.graphics2Colors);
  ValueMap map;
  map.width = source.Width();
  map.height = source.Height();
  map.mode = mode;
  map.pixels = map.height > 0 ? source.Row(0) : nullptr;
  map.colourOf = allowed.colour;
  map.values.assign(static_cast<std::size_t>(map.width) * static_cast<std::size_t>(map.height), 0);
  if (source.Format() == PixelFormat::TrueColor24 && map.width > kMaxRgbRowPixels) {
    throw ERangeError();
  }
  const int transparent = settings.transparentColor;
  MapPass pass{source,
               map,
               ColourMatcher(allowed, settings.matchMethod, tolerances),
               mode == kGraphics16 && transparent >= 0 && transparent <= 15 ? transparent : 0,
               TakeSourcePalette(source),
               std::vector<RgbPixel>(static_cast<std::size_t>(map.width))};
  const double strength = std::clamp(settings.ditherStrength, 0, 100) / 100.0;
  std::array<LinearRgb, 16> chosenLinear{};
  for (int v = 0; v < allowed.count; ++v) chosenLinear[v] = ToLinear(TvcRgb(allowed.colour[v]));
  switch (settings.dither) {
    case kDitherFloydSteinberg:
      pass.Diffuse(kFloydSteinberg, 4, 2, strength, chosenLinear);
      break;
    case kDitherAtkinson:
      pass.Diffuse(kAtkinson, 6, 3, strength, chosenLinear);
      break;
    case kDitherBayer4:
      pass.Ordered(4, WidestLevelGap(allowed) * strength);
      break;
    case kDitherBayer8:
      pass.Ordered(8, WidestLevelGap(allowed) * strength);
      break;
    default:
      pass.Plain();
      break;
  }
  return map;
}

}  // namespace korvanta
