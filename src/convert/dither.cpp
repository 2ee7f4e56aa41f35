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
  float weight;
};

constexpr Tap kFloydSteinberg[] = {
    {1, 0, 7.0f / 16}, {-1, 1, 3.0f / 16}, {0, 1, 5.0f / 16}, {1, 1, 1.0f / 16}};
constexpr Tap kAtkinson[] = {{1, 0, 1.0f / 8}, {2, 0, 1.0f / 8}, {-1, 1, 1.0f / 8},
                             {0, 1, 1.0f / 8}, {1, 1, 1.0f / 8}, {0, 2, 1.0f / 8}};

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
  std::array<bool, 256> levelUsed{};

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
      if (alpha) {
        for (int x = 0; x < map.width; ++x) {
          out[x] = static_cast<std::uint8_t>(source.IsTransparent(x, y) ? transparentValue
                                                                        : matcher.Match(row[x]));
        }
      } else {
        for (int x = 0; x < map.width; ++x)
          out[x] = static_cast<std::uint8_t>(matcher.Match(row[x]));
      }
      row.swap(above);
    }
  }

  // Whether the pixel may equal an allowed colour: every channel at a level some allowed colour
  // has, which few pixels of a photo pass.
  bool MaybeExact(RgbPixel p) const {
    return levelUsed[p.red] && levelUsed[p.green] && levelUsed[p.blue];
  }

  // The value of a pixel that dithering leaves alone, or -1: a transparent pixel takes the
  // mask's value, and one that equals an allowed colour stays that colour.
  int FixedValue(bool alpha, int x, int y, RgbPixel p) {
    if (alpha && source.IsTransparent(x, y)) return transparentValue;
    return MaybeExact(p) ? matcher.ExactValue(p) : -1;
  }

  template <std::size_t TapCount>
  void Diffuse(const Tap (&taps)[TapCount], int rows, float strength,
               const std::array<RgbPixel, 16>& chosen) {
    const int width = map.width;
    const bool alpha = source.HasAlpha();
    // One error row per row the kernel reaches, used round, two pixels of margin each side
    // that take what falls off the edges.
    const std::size_t stride = 3 * (static_cast<std::size_t>(width) + 4);
    std::vector<float> error(stride * static_cast<std::size_t>(rows), 0.0f);
    auto errorAt = [&](int x, int y) {
      return error.data() + stride * static_cast<std::size_t>(y % rows) +
             3 * static_cast<std::size_t>(x + 2);
    };
    auto level = [](float v) {
      return static_cast<std::uint8_t>(static_cast<int>(std::clamp(v, 0.0f, 255.0f) + 0.5f));
    };
    for (int y = 0; y < map.height; ++y) {
      ReadRow(source, palette, y, row);
      std::uint8_t* out = Out(y);
      const int dir = y % 2 == 0 ? 1 : -1;
      float* rowsBelow[3];
      for (int dy = 0; dy < rows; ++dy) rowsBelow[dy] = errorAt(0, y + dy);
      for (int i = 0; i < width; ++i) {
        const int x = dir > 0 ? i : width - 1 - i;
        const RgbPixel p = row[x];
        if (const int fixed = FixedValue(alpha, x, y, p); fixed >= 0) {
          out[x] = static_cast<std::uint8_t>(fixed);
          continue;
        }
        const float* e = rowsBelow[0] + 3 * x;
        const float r = std::clamp(p.red + e[0], 0.0f, 255.0f);
        const float g = std::clamp(p.green + e[1], 0.0f, 255.0f);
        const float b = std::clamp(p.blue + e[2], 0.0f, 255.0f);
        const int v = matcher.Match(RgbPixel{level(b), level(g), level(r)});
        out[x] = static_cast<std::uint8_t>(v);
        const RgbPixel& c = chosen[v];
        const float dr = (r - c.red) * strength;
        const float dg = (g - c.green) * strength;
        const float db = (b - c.blue) * strength;
        for (const Tap& tap : taps) {
          float* to = rowsBelow[tap.dy] + 3 * (x + tap.dx * dir);
          to[0] += dr * tap.weight;
          to[1] += dg * tap.weight;
          to[2] += db * tap.weight;
        }
      }
      // This row's errors are used up; the buffer serves row y + rows next.
      std::fill_n(error.data() + stride * static_cast<std::size_t>(y % rows), stride, 0.0f);
    }
  }

  void Ordered(int n, double amplitude) {
    std::vector<int> offset(static_cast<std::size_t>(n * n));
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        const int rank = BayerRank(n, x, y);
        offset[static_cast<std::size_t>(y * n + x)] =
            static_cast<int>(std::lround(((rank + 0.5) / (n * n) - 0.5) * amplitude));
      }
    }
    auto shift = [](int level, int by) {
      return static_cast<std::uint8_t>(std::clamp(level + by, 0, 255));
    };
    const bool alpha = source.HasAlpha();
    for (int y = 0; y < map.height; ++y) {
      ReadRow(source, palette, y, row);
      std::uint8_t* out = Out(y);
      const int* offsets = offset.data() + static_cast<std::size_t>(y % n * n);
      for (int x = 0; x < map.width; ++x) {
        const RgbPixel p = row[x];
        if (const int fixed = FixedValue(alpha, x, y, p); fixed >= 0) {
          out[x] = static_cast<std::uint8_t>(fixed);
          continue;
        }
        const int by = offsets[x % n];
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
               std::vector<RgbPixel>(static_cast<std::size_t>(map.width)),
               {}};
  for (int v = 0; v < allowed.count; ++v) {
    const RgbPixel& c = TvcRgb(allowed.colour[v]);
    pass.levelUsed[c.red] = pass.levelUsed[c.green] = pass.levelUsed[c.blue] = true;
  }
  const double strength = std::clamp(settings.ditherStrength, 0, 100) / 100.0;
  std::array<RgbPixel, 16> chosen{};
  for (int v = 0; v < allowed.count; ++v) chosen[v] = TvcRgb(allowed.colour[v]);
  switch (settings.dither) {
    case kDitherFloydSteinberg:
      pass.Diffuse(kFloydSteinberg, 2, static_cast<float>(strength), chosen);
      break;
    case kDitherAtkinson:
      pass.Diffuse(kAtkinson, 3, static_cast<float>(strength), chosen);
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
