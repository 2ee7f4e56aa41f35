#include "convert/dither/dither.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/nearest/oklab.h"
#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

// 24-bit rows are read as arrays of at most this many pixels, as in the plain pass.
constexpr int kMaxRgbRowPixels = 4096;

// Light is kept in steps of 1/2048 of full light (kSteps), as floats: red, green, blue and a
// lane left unused.
using Light = float __attribute__((vector_size(16)));
using Steps = std::int32_t __attribute__((vector_size(16)));
constexpr int kSteps = 2048;

// An error-adjusted colour is clamped to half a full light beyond black and white: enough that
// a dark area dithered between black and a far brighter colour keeps its true light (clamping
// at black would throw away the debt after each bright pixel), while a colour that the allowed
// colours cannot mix does not pile up error without end. So the error a pixel takes in from
// all its neighbours together is at most 1.5 full lights, and an adjusted colour before
// clamping lies within two full lights beyond black and white.
constexpr float kBelowBlack = -0.5f * kSteps;
constexpr float kAboveWhite = 1.5f * kSteps;
constexpr int kRaise = 2 * kSteps;

// From light to levels: the level whose light lies nearest (a quarter step holds at most one
// midpoint between neighbouring levels, so one comparison settles it), and the nearest table's
// cell coordinate (level / 8) for every step an adjusted colour can reach, clamped to black and
// white, read straight from the step raised by kRaise.
struct LightLevels {
  std::array<float, 256> light{};
  std::array<float, 256> upper{};  // where the next level begins; beyond full light for 255
  std::array<std::uint8_t, 4 * kSteps + 1> first{};  // by quarter step
  std::array<std::uint8_t, kRaise + kSteps + kRaise + 1> cell{};

  std::uint8_t Level(float steps) const {  // steps in 0..kSteps
    const std::uint8_t level = first[static_cast<std::size_t>(static_cast<int>(steps * 4))];
    return static_cast<std::uint8_t>(level + (steps >= upper[level] ? 1 : 0));
  }
  Light Of(RgbPixel p) const { return Light{light[p.red], light[p.green], light[p.blue], 0}; }
  std::uint32_t Cell(std::int32_t raisedSteps) const {
    return cell[std::min(static_cast<std::uint32_t>(raisedSteps),
                         static_cast<std::uint32_t>(cell.size() - 1))];
  }
};

const LightLevels& Levels() {
  static const LightLevels levels = [] {
    LightLevels t;
    const auto& linear = SrgbToLinearTable();
    for (int k = 0; k < 256; ++k) t.light[k] = static_cast<float>(linear[k] * kSteps);
    for (int k = 0; k < 255; ++k) t.upper[k] = (t.light[k] + t.light[k + 1]) / 2;
    t.upper[255] = 2.0f * kSteps;
    for (std::size_t quarter = 0; quarter < t.first.size(); ++quarter) {
      int level = 0;
      while (static_cast<float>(quarter) / 4 >= t.upper[static_cast<std::size_t>(level)]) ++level;
      t.first[quarter] = static_cast<std::uint8_t>(level);
    }
    for (std::size_t at = 0; at < t.cell.size(); ++at) {
      const int step = std::clamp(static_cast<int>(at) - kRaise, 0, kSteps);
      t.cell[at] = static_cast<std::uint8_t>(t.Level(static_cast<float>(step)) >> 3);
    }
    return t;
  }();
  return levels;
}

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

  // Error diffusion in linear light. Each pixel's choice waits for the error of the one before
  // it, so that path is kept short: the error passed along the row stays in registers, the
  // channels travel together in one vector, and with nearest colours the table's cell comes
  // straight from the raised light (the clamping runs beside the lookup). What goes to the
  // rows below waits in error rows (two pixels of margin each side take what falls off the
  // edges), used round.
  template <bool kAtkinson>
  void Diffuse(float strength) {
    constexpr int kRows = kAtkinson ? 3 : 2;
    const LightLevels& levels = Levels();
    NearestTable* const table = matcher.Table();
    std::array<Light, 16> chosenLight{};  // the light of each value's colour
    for (std::size_t v = 0; v < chosenLight.size(); ++v) {
      chosenLight[v] = levels.Of(TvcRgb(map.colourOf[v]));
    }
    const int width = map.width;
    const bool alpha = source.HasAlpha();
    const std::size_t stride = static_cast<std::size_t>(width) + 4;
    std::vector<Light> error(stride * kRows, Light{});
    auto errorRow = [&](int y) {
      return error.data() + stride * static_cast<std::size_t>(y % kRows) + 2;
    };
    // Kept small, with the error rows, so that the cells stay in the first-level cache.
    std::vector<std::int8_t> fixed(static_cast<std::size_t>(width));
    const Light zero = {0, 0, 0, 0};
    const Light full = {kSteps, kSteps, kSteps, kSteps};
    const Light raise = {kRaise, kRaise, kRaise, kRaise};
    const Light lowest = {kBelowBlack, kBelowBlack, kBelowBlack, kBelowBlack};
    const Light highest = {kAboveWhite, kAboveWhite, kAboveWhite, kAboveWhite};
    auto weighted = [&](float weight) {
      const float w = strength * weight;
      return Light{w, w, w, 0};
    };
    const Light k1 = weighted(1.0f / 16), k3 = weighted(3.0f / 16), k5 = weighted(5.0f / 16),
                k7 = weighted(7.0f / 16), k8 = weighted(1.0f / 8);
    for (int y = 0; y < map.height; ++y) {
      ReadRow(source, palette, y, row);
      for (int x = 0; x < width; ++x)
        fixed[static_cast<std::size_t>(x)] =
            static_cast<std::int8_t>(FixedValue(alpha, x, y, row[x]));
      std::uint8_t* out = Out(y);
      const int dir = y % 2 == 0 ? 1 : -1;
      Light* here = errorRow(y);
      Light* below = errorRow(y + 1);
      Light* belowTwo = errorRow(y + 2);
      // This row's error becomes the light plus what the rows above sent, raised (see
      // LightLevels).
      for (int x = 0; x < width; ++x) here[x] += levels.Of(row[x]) + raise;
      // What the pixel after this one and the one after that take from this row.
      Light next = zero;
      Light after = zero;
      for (int i = 0; i < width; ++i) {
        const int x = dir > 0 ? i : width - 1 - i;
        const Light raised = here[x] + next;
        next = after;
        after = zero;
        if (const int value = fixed[static_cast<std::size_t>(x)]; value >= 0) {
          out[x] = static_cast<std::uint8_t>(value);
          continue;
        }
        Light adjusted = raised - raise;
        adjusted = adjusted < lowest ? lowest : adjusted;
        adjusted = adjusted > highest ? highest : adjusted;
        int v;
        if (table != nullptr) {
          const Steps steps = __builtin_convertvector(raised, Steps);
          v = table->LookupCell(levels.Cell(steps[0]) << 10 | levels.Cell(steps[1]) << 5 |
                                levels.Cell(steps[2]));
        } else {
          Light seen = adjusted < zero ? zero : adjusted;
          seen = seen > full ? full : seen;
          v = matcher.MatchOnce(
              RgbPixel{levels.Level(seen[2]), levels.Level(seen[1]), levels.Level(seen[0])});
        }
        out[x] = static_cast<std::uint8_t>(v);
        const Light d = adjusted - chosenLight[static_cast<std::size_t>(v)];
        if constexpr (kAtkinson) {
          const Light share = d * k8;
          next += share;
          after += share;
          below[x - dir] += share;
          below[x] += share;
          below[x + dir] += share;
          belowTwo[x] += share;
        } else {
          next += d * k7;
          below[x - dir] += d * k3;
          below[x] += d * k5;
          below[x + dir] += d * k1;
        }
      }
      // This row's errors are used up; the buffer serves row y + kRows next.
      std::fill_n(here - 2, stride, zero);
    }
  }

  template <int n>
  void Ordered(double amplitude) {
    std::array<int, n * n> offset{};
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
    NearestTable* const table = matcher.Table();
    for (int y = 0; y < map.height; ++y) {
      ReadRow(source, palette, y, row);
      std::uint8_t* out = Out(y);
      const int* offsets = offset.data() + static_cast<std::size_t>(y % n * n);
      static_assert((n & (n - 1)) == 0, "the matrix wraps by masking");
      for (int x = 0; x < map.width; ++x) {
        const RgbPixel p = row[x];
        if (const int fixed = FixedValue(alpha, x, y, p); fixed >= 0) {
          out[x] = static_cast<std::uint8_t>(fixed);
          continue;
        }
        const int by = offsets[x & (n - 1)];
        const RgbPixel shifted{shift(p.blue, by), shift(p.green, by), shift(p.red, by)};
        out[x] = static_cast<std::uint8_t>(table != nullptr
                                               ? table->LookupCell(NearestTable::CellOf(shifted))
                                               : matcher.MatchOnce(shifted));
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
  // A transparent pixel is saved with sprite bits 0 (its mask comes from the alpha): value 0.
  MapPass pass{source,
               map,
               ColourMatcher(allowed, settings.matchMethod, tolerances),
               0,
               TakeSourcePalette(source),
               std::vector<RgbPixel>(static_cast<std::size_t>(map.width)),
               {}};
  for (int v = 0; v < allowed.count; ++v) {
    const RgbPixel& c = TvcRgb(allowed.colour[v]);
    pass.levelUsed[c.red] = pass.levelUsed[c.green] = pass.levelUsed[c.blue] = true;
  }
  const double strength = std::clamp(settings.ditherStrength, 0, 100) / 100.0;
  // At strength 0 there is neither error nor offset to spread: the plain pass gives the same
  // colours exactly (dithered lookups go by cells).
  switch (strength > 0 ? settings.dither : kDitherNone) {
    case kDitherFloydSteinberg:
      pass.Diffuse<false>(static_cast<float>(strength));
      break;
    case kDitherAtkinson:
      pass.Diffuse<true>(static_cast<float>(strength));
      break;
    case kDitherBayer4:
      pass.Ordered<4>(WidestLevelGap(allowed) * strength);
      break;
    case kDitherBayer8:
      pass.Ordered<8>(WidestLevelGap(allowed) * strength);
      break;
    default:
      pass.Plain();
      break;
  }
  return map;
}

}  // namespace korvanta
