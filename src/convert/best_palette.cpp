#include "convert/best_palette.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "convert/oklab.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

constexpr int kCandidates = 15;
constexpr int kCandidateColour[kCandidates] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};

// Colours are summed in blocks of this many: single precision within a block, double across.
constexpr std::size_t kBlock = 1024;
constexpr std::size_t kLanes = 8;

#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = float __attribute__((vector_size(32)));
#endif

std::uint32_t KeyOf(RgbPixel p) {
  return static_cast<std::uint32_t>(p.red) << 16 | static_cast<std::uint32_t>(p.green) << 8 |
         p.blue;
}

RgbPixel PixelOf(std::uint32_t key) {
  return RgbPixel{static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key >> 8),
                  static_cast<std::uint8_t>(key >> 16)};
}

// For every candidate, count x Oklab distance of every distinct opaque colour, as planes padded
// with zeros to whole blocks.
struct WeightedDistances {
  std::size_t size = 0;  // padded
  bool any = false;
  std::vector<float> plane[kCandidates];
};

WeightedDistances Histogram(const Bitmap& source) {
  constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  const std::size_t capacity = [&] {
    std::size_t c = 1024;
    while (c < 2 * static_cast<std::size_t>(source.Width()) * source.Height()) c *= 2;
    return c;
  }();
  std::vector<std::uint32_t> keys(capacity, kEmpty);
  std::vector<std::uint32_t> counts(capacity, 0);
  const SourcePalette palette = TakeSourcePalette(source);
  std::size_t distinct = 0;
  std::uint32_t lastKey = kEmpty;
  std::size_t lastAt = 0;
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      if (source.IsTransparent(x, y)) continue;
      const std::uint32_t key = KeyOf(ReadSourcePixel(source, palette, x, y));
      if (key != lastKey) {
        std::size_t at = (key * 2654435761u) & (capacity - 1);
        while (keys[at] != kEmpty && keys[at] != key) at = (at + 1) & (capacity - 1);
        if (keys[at] == kEmpty) {
          keys[at] = key;
          ++distinct;
        }
        lastKey = key;
        lastAt = at;
      }
      ++counts[lastAt];
    }
  }
  WeightedDistances w;
  w.any = distinct > 0;
  w.size = (distinct + kBlock - 1) / kBlock * kBlock;
  for (auto& plane : w.plane) plane.assign(w.size, 0.0f);
  const auto& tvc = TvcOklabTable();
  std::size_t n = 0;
  for (std::size_t at = 0; at < capacity; ++at) {
    if (keys[at] == kEmpty) continue;
    const Oklab lab = ToOklab(PixelOf(keys[at]));
    for (int i = 0; i < kCandidates; ++i) {
      w.plane[i][n] = static_cast<float>(counts[at] * OklabDistance(lab, tvc[kCandidateColour[i]]));
    }
    ++n;
  }
  return w;
}

Lanes LoadLanes(const float* from) {
  Lanes v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

float LaneSum(Lanes v) {
  float s = 0;
  for (std::size_t k = 0; k < kLanes; ++k) s += v[k];
  return s;
}

// The total error of base (the per-colour minimum of the set chosen so far) joined with one
// more candidate plane.
double JoinedError(const std::vector<float>& base, const std::vector<float>& plane) {
  double total = 0;
  for (std::size_t block = 0; block < base.size(); block += kBlock) {
    Lanes sum{};
    for (std::size_t i = block; i < block + kBlock; i += kLanes) {
      const Lanes a = LoadLanes(base.data() + i);
      const Lanes b = LoadLanes(plane.data() + i);
      sum += a < b ? a : b;
    }
    total += LaneSum(sum);
  }
  return total;
}

void Minimum(const std::vector<float>& a, const std::vector<float>& b, std::vector<float>& out) {
  for (std::size_t i = 0; i < a.size(); ++i) out[i] = std::min(a[i], b[i]);
}

// The colour of the candidate set nearest to a pixel, ties to the lower index.
int NearestOf(const Oklab& lab, const int* colours, int count) {
  const auto& tvc = TvcOklabTable();
  int best = 0;
  double bestDistance = OklabDistance(lab, tvc[colours[0]]);
  for (int k = 1; k < count; ++k) {
    const double d = OklabDistance(lab, tvc[colours[k]]);
    if (d < bestDistance || (d == bestDistance && colours[k] < colours[best])) {
      bestDistance = d;
      best = k;
    }
  }
  return colours[best];
}

}  // namespace

std::array<int, 4> BestPalette4(const Bitmap& source) {
  const WeightedDistances w = Histogram(source);
  if (!w.any) return {0, 15, 14, 13};
  std::vector<float> pair(w.size);
  std::vector<float> triple(w.size);
  double best = -1;
  std::array<int, 4> chosen{};
  for (int a = 0; a < kCandidates; ++a) {
    for (int b = a + 1; b < kCandidates; ++b) {
      Minimum(w.plane[a], w.plane[b], pair);
      for (int c = b + 1; c < kCandidates; ++c) {
        Minimum(pair, w.plane[c], triple);
        for (int d = c + 1; d < kCandidates; ++d) {
          const double error = JoinedError(triple, w.plane[d]);
          if (best < 0 || error < best) {
            best = error;
            chosen = {kCandidateColour[a], kCandidateColour[b], kCandidateColour[c],
                      kCandidateColour[d]};
          }
        }
      }
    }
  }
  // Slot order: first appearance as a pixel's nearest colour.
  std::array<int, 4> slots{-1, -1, -1, -1};
  int filled = 0;
  const SourcePalette palette = TakeSourcePalette(source);
  std::uint32_t lastKey = 0xFFFFFFFFu;
  for (int y = 0; y < source.Height() && filled < 4; ++y) {
    for (int x = 0; x < source.Width() && filled < 4; ++x) {
      if (source.IsTransparent(x, y)) continue;
      const RgbPixel p = ReadSourcePixel(source, palette, x, y);
      if (KeyOf(p) == lastKey) continue;
      lastKey = KeyOf(p);
      const int c = NearestOf(ToOklab(p), chosen.data(), 4);
      if (std::find(slots.begin(), slots.begin() + filled, c) == slots.begin() + filled) {
        slots[static_cast<std::size_t>(filled++)] = c;
      }
    }
  }
  for (const int c : chosen) {
    if (std::find(slots.begin(), slots.begin() + filled, c) == slots.begin() + filled) {
      slots[static_cast<std::size_t>(filled++)] = c;
    }
  }
  return slots;
}

std::array<int, 2> BestPalette2(const Bitmap& source) {
  const WeightedDistances w = Histogram(source);
  if (!w.any) return {0, 15};
  double best = -1;
  std::array<int, 2> chosen{};
  for (int a = 0; a < kCandidates; ++a) {
    for (int b = a + 1; b < kCandidates; ++b) {
      const double error = JoinedError(w.plane[a], w.plane[b]);
      if (best < 0 || error < best) {
        best = error;
        chosen = {kCandidateColour[a], kCandidateColour[b]};
      }
    }
  }
  const auto& tvc = TvcOklabTable();
  if (tvc[chosen[1]].L < tvc[chosen[0]].L) std::swap(chosen[0], chosen[1]);
  return chosen;
}

}  // namespace korvanta
