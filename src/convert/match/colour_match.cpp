#include "convert/match/colour_match.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "convert/chain/classify.h"
#include "convert/nearest/oklab.h"
#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

// Room for every colour of the largest picture at half load.
constexpr std::size_t kCacheBits = 19;
constexpr std::size_t kCacheSize = std::size_t{1} << kCacheBits;
constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;

std::uint32_t KeyOf(RgbPixel p) {
  return static_cast<std::uint32_t>(p.red) << 16 | static_cast<std::uint32_t>(p.green) << 8 |
         p.blue;
}

std::size_t Slot(std::uint32_t key) {
  return (key * 2654435761u) >> (32 - kCacheBits);
}

double SquaredDistance(const Oklab& x, const Oklab& y) {
  const double dL = x.L - y.L;
  const double da = x.a - y.a;
  const double db = x.b - y.b;
  return dL * dL + da * da + db * db;
}

// Oklab through FastCubeRoot instead of std::cbrt: within about 1e-13 of ToOklab, far below
// the digits the mean error is shown with.
Oklab QuickOklab(RgbPixel p) {
  const std::array<double, 256>& linear = SrgbToLinearTable();
  const double r = linear[p.red];
  const double g = linear[p.green];
  const double b = linear[p.blue];
  const double l = FastCubeRoot(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = FastCubeRoot(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = FastCubeRoot(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return Oklab{0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
               1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
               0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// Oklab by colour, each colour worked out once while it stays in its slot of a small table:
// a sprite's few colours (and the converted picture's sixteen) cost one conversion each.
class OklabMemo {
 public:
  const Oklab& Of(RgbPixel p) {
    const std::uint32_t key = KeyOf(p);
    Entry& entry = entries_[(key * 2654435761u) >> (32 - kBits)];
    if (entry.key != key) {
      entry.key = key;
      entry.lab = QuickOklab(p);
    }
    return entry.lab;
  }

 private:
  static constexpr int kBits = 12;
  struct Entry {
    std::uint32_t key = kEmpty;
    Oklab lab;
  };
  std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << kBits);
};

}  // namespace

AllowedColours AllowedColoursFor(int mode, const PaletteSlots& slots, std::array<int, 2> pair) {
  AllowedColours allowed;
  allowed.mode = mode;
  if (mode == kGraphics4) {
    allowed.count = 4;
    for (int k = 0; k < 4; ++k) allowed.colour[k] = std::max(slots[static_cast<std::size_t>(k)], 0);
  } else if (mode == kGraphics2) {
    allowed.count = 2;
    const bool chosen = pair[0] >= 0 && pair[1] >= 0 && pair[0] <= 15 && pair[1] <= 15;
    allowed.chosenPair = chosen;
    allowed.colour[0] = chosen ? pair[0] : 0;
    allowed.colour[1] = chosen ? pair[1] : 15;
  } else {
    allowed.count = 16;
    for (int c = 0; c < 16; ++c) allowed.colour[c] = c;
  }
  for (int v = 0; v < allowed.count; ++v) TvcRgb(allowed.colour[v]);  // range check
  return allowed;
}

ColourMatcher::ColourMatcher(const AllowedColours& allowed, int method,
                             const ColorTolerances& tolerances)
    : allowed_(allowed), method_(method), tolerances_(tolerances) {
  for (int v = 0; v < allowed_.count; ++v) order_[v] = v;
  std::sort(order_.begin(), order_.begin() + allowed_.count, [&](int a, int b) {
    return allowed_.colour[a] != allowed_.colour[b] ? allowed_.colour[a] < allowed_.colour[b]
                                                    : a < b;
  });
  for (int v = 0; v < allowed_.count; ++v) exactKeys_[v] = KeyOf(TvcRgb(allowed_.colour[v]));
  if (method_ == kMatchNearest) {
    nearest_.emplace(allowed_.colour, order_, allowed_.count);
  } else {
    cache_.assign(kCacheSize, kEmpty);
  }
}

int ColourMatcher::ExactValue(RgbPixel pixel) const {
  const std::uint32_t key = KeyOf(pixel);
  for (int i = 0; i < allowed_.count; ++i) {
    const int v = order_[i];
    if (exactKeys_[v] == key) return v;
  }
  return -1;
}

int ColourMatcher::NearestByComparison(RgbPixel pixel) const {
  const auto& table = TvcOklabTable();
  const Oklab lab = ToOklab(pixel);
  int best = order_[0];
  double bestDistance = SquaredDistance(lab, table[allowed_.colour[best]]);
  for (int i = 1; i < allowed_.count; ++i) {
    const int v = order_[i];
    const double d = SquaredDistance(lab, table[allowed_.colour[v]]);
    if (d < bestDistance) {
      bestDistance = d;
      best = v;
    }
  }
  return best;
}

int ColourMatcher::Compute(RgbPixel pixel) const {
  const int count = allowed_.count;
  if (method_ == kMatchNearest) return NearestByComparison(pixel);
  const TvcColor c = ClassifyColor(pixel, tolerances_);
  if (allowed_.mode == kGraphics2 && !allowed_.chosenPair) return c > 5 ? 1 : 0;
  if (allowed_.mode == kGraphics16) return c;
  for (int v = 0; v < count; ++v) {
    if (allowed_.colour[v] == c) return v;
  }
  int best = order_[0];
  int bestDistance = -1;
  for (int i = 0; i < count; ++i) {
    const int v = order_[i];
    const RgbPixel& t = TvcRgb(allowed_.colour[v]);
    const int d = std::abs(pixel.blue - t.blue) + std::abs(pixel.green - t.green) +
                  std::abs(pixel.red - t.red);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = v;
    }
  }
  return best;
}

int ColourMatcher::MatchCached(RgbPixel pixel) {
  const std::uint32_t key = KeyOf(pixel);
  if (key == lastKey_) return lastValue_;
  std::size_t at = Slot(key);
  while (true) {
    const std::uint32_t entry = cache_[at];
    if (entry == kEmpty) break;
    if ((entry >> 8) == key) {
      lastKey_ = key;
      lastValue_ = static_cast<int>(entry & 0xFF);
      return lastValue_;
    }
    at = (at + 1) & (kCacheSize - 1);
  }
  const int value = Compute(pixel);
  if (cached_ < kCacheSize / 2) {
    cache_[at] = key << 8 | static_cast<std::uint32_t>(value);
    ++cached_;
  }
  lastKey_ = key;
  lastValue_ = value;
  return value;
}

bool ValueMap::Covers(const Bitmap& source) const {
  return source.Width() == width && source.Height() == height &&
         (height == 0 || source.Row(0) == pixels);
}

bool HasChosenGraphics2Pair(const Settings& settings) {
  return std::all_of(settings.graphics2Colors.begin(), settings.graphics2Colors.end(),
                     [](int c) { return c >= 0 && c <= 15; });
}

bool HasChosenGraphics4Palette(const Settings& settings) {
  return std::all_of(settings.graphics4Colors.begin(), settings.graphics4Colors.end(),
                     [](int c) { return c >= 0 && c <= 15; });
}

bool NeedsValueMap(const Bitmap& source, const Settings& settings) {
  if (settings.matchMethod != kMatchChain || settings.dither != kDitherNone || source.HasAlpha()) {
    return true;
  }
  if (settings.graphicsMode == kGraphics2) return HasChosenGraphics2Pair(settings);
  if (settings.graphicsMode == kGraphics4) return HasChosenGraphics4Palette(settings);
  return false;
}

PaletteSlots DetectPalette(const Bitmap& source, int method, const ColorTolerances& tolerances) {
  ColourMatcher matcher(AllowedColoursFor(kGraphics16, {}, {-1, -1}), method, tolerances);
  const SourcePalette palette = TakeSourcePalette(source);
  PaletteSlots slots{-1, -1, -1, -1};
  int filled = 0;
  for (int y = 0; y < source.Height() && filled < 4; ++y) {
    for (int x = 0; x < source.Width() && filled < 4; ++x) {
      if (source.IsTransparent(x, y)) continue;
      const int c = matcher.Match(ReadSourcePixel(source, palette, x, y));
      if (std::find(slots.begin(), slots.begin() + filled, c) == slots.begin() + filled) {
        slots[static_cast<std::size_t>(filled++)] = c;
      }
    }
  }
  if (slots[0] < 0) slots[0] = 0;
  for (int k = 1; k <= 3; ++k) {
    if (slots[static_cast<std::size_t>(k)] < 0) slots[static_cast<std::size_t>(k)] = 16 - k;
  }
  return slots;
}

double MeanOklabError(const Bitmap& source, const Bitmap& converted) {
  if (source.Width() != converted.Width() || source.Height() != converted.Height()) {
    throw ERangeError();
  }
  const SourcePalette palette = TakeSourcePalette(source);
  OklabMemo sourceLab;
  OklabMemo shownLab;
  double total = 0;
  std::size_t count = 0;
  // A pixel like the one before it (runs of one colour) repeats its distance.
  std::uint32_t lastPair[2] = {kEmpty, kEmpty};
  double lastDistance = 0;
  // 24-bit rows are read in place; other pictures through the pixel readers.
  const bool direct = source.Format() == PixelFormat::TrueColor24 &&
                      converted.Format() == PixelFormat::TrueColor24;
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* alpha = source.AlphaRow(y);
    const std::uint8_t* fromRow = direct ? source.Row(y) : nullptr;
    const std::uint8_t* shownRow = direct ? converted.Row(y) : nullptr;
    for (int x = 0; x < source.Width(); ++x) {
      if (alpha != nullptr && alpha[x] < 128) continue;
      const RgbPixel from = direct ? RgbPixel{fromRow[3 * x], fromRow[3 * x + 1], fromRow[3 * x + 2]}
                                   : ReadSourcePixel(source, palette, x, y);
      const RgbPixel shown = direct
                                 ? RgbPixel{shownRow[3 * x], shownRow[3 * x + 1], shownRow[3 * x + 2]}
                                 : converted.DisplayColor(x, y);
      if (KeyOf(from) != lastPair[0] || KeyOf(shown) != lastPair[1]) {
        lastPair[0] = KeyOf(from);
        lastPair[1] = KeyOf(shown);
        lastDistance = OklabDistance(sourceLab.Of(from), shownLab.Of(shown));
      }
      total += lastDistance;
      ++count;
    }
  }
  return count == 0 ? 0.0 : total / static_cast<double>(count);
}

}  // namespace korvanta
