#include "convert/best_palette.h"

#include <algorithm>
#include <cmath>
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

// The cube root by Halley's method from a guess made on the exponent bits: correct to a few
// units in the last place, several times faster than std::cbrt, and the distances are kept in
// single precision anyway.
double CubeRoot(double x) {
  if (!(x > 0)) return 0;
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits = bits / 3 + 0x2A9F7893782DA1CEull;
  double y;
  std::memcpy(&y, &bits, sizeof y);
  for (int k = 0; k < 3; ++k) {
    const double y3 = y * y * y;
    y *= (y3 + 2 * x) / (2 * y3 + x);
  }
  return y;
}

WeightedDistances Histogram(const Bitmap& source) {
  // key << 32 | count, the key 0xFFFFFFFF marking an empty slot.
  constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
  const std::size_t capacity = [&] {
    std::size_t c = 1024;
    while (c < 2 * static_cast<std::size_t>(source.Width()) * source.Height()) c *= 2;
    return c;
  }();
  std::vector<std::uint64_t> slots(capacity, kEmpty);
  const SourcePalette palette = TakeSourcePalette(source);
  std::size_t distinct = 0;
  std::uint32_t lastKey = 0xFFFFFFFFu;
  std::size_t lastAt = 0;
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      if (source.IsTransparent(x, y)) continue;
      const std::uint32_t key = KeyOf(ReadSourcePixel(source, palette, x, y));
      if (key != lastKey) {
        std::size_t at = (key * 2654435761u) & (capacity - 1);
        while (slots[at] != kEmpty && (slots[at] >> 32) != key) at = (at + 1) & (capacity - 1);
        if (slots[at] == kEmpty) {
          slots[at] = static_cast<std::uint64_t>(key) << 32;
          ++distinct;
        }
        lastKey = key;
        lastAt = at;
      }
      ++slots[lastAt];
    }
  }
  WeightedDistances w;
  w.any = distinct > 0;
  w.size = (distinct + kBlock - 1) / kBlock * kBlock;
  for (auto& plane : w.plane) plane.assign(w.size, 0.0f);
  const auto& tvc = TvcOklabTable();
  double candidate[kCandidates][3];
  for (int i = 0; i < kCandidates; ++i) {
    const Oklab& c = tvc[kCandidateColour[i]];
    candidate[i][0] = c.L;
    candidate[i][1] = c.a;
    candidate[i][2] = c.b;
  }
  const auto& linear = SrgbToLinearTable();
  std::size_t n = 0;
  for (std::size_t at = 0; at < capacity; ++at) {
    if (slots[at] == kEmpty) continue;
    const RgbPixel p = PixelOf(static_cast<std::uint32_t>(slots[at] >> 32));
    const double count = static_cast<double>(slots[at] & 0xFFFFFFFFu);
    const double r = linear[p.red], g = linear[p.green], b = linear[p.blue];
    const double l = CubeRoot(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = CubeRoot(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = CubeRoot(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    const double L = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
    const double A = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
    const double B = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
    for (int i = 0; i < kCandidates; ++i) {
      const double dL = L - candidate[i][0];
      const double da = A - candidate[i][1];
      const double db = B - candidate[i][2];
      w.plane[i][n] = static_cast<float>(count * std::sqrt(dL * dL + da * da + db * db));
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

// One block of colours for every set of four, in the order a < b < c < d: each set's error
// over the block added to totals. The block's planes, the pair and the triple stay in the
// cache while all 1365 sets are summed.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void AddBlockErrors4(const WeightedDistances& w, std::size_t block, double* totals) {
  alignas(32) float pair[kBlock];
  alignas(32) float triple[kBlock];
  const float* plane[kCandidates];
  for (int i = 0; i < kCandidates; ++i) plane[i] = w.plane[i].data() + block;
  std::size_t at = 0;
  for (int a = 0; a < kCandidates; ++a) {
    for (int b = a + 1; b < kCandidates; ++b) {
      for (std::size_t i = 0; i < kBlock; ++i) pair[i] = std::min(plane[a][i], plane[b][i]);
      for (int c = b + 1; c < kCandidates; ++c) {
        for (std::size_t i = 0; i < kBlock; ++i) triple[i] = std::min(pair[i], plane[c][i]);
        // Four sets at a time, each with its own sum (in the same order as one at a time),
        // so that the additions do not wait for each other.
        int d = c + 1;
        for (; d + 4 <= kCandidates; d += 4) {
          Lanes s0{}, s1{}, s2{}, s3{};
          for (std::size_t i = 0; i < kBlock; i += kLanes) {
            const Lanes x = LoadLanes(triple + i);
            const Lanes y0 = LoadLanes(plane[d] + i);
            const Lanes y1 = LoadLanes(plane[d + 1] + i);
            const Lanes y2 = LoadLanes(plane[d + 2] + i);
            const Lanes y3 = LoadLanes(plane[d + 3] + i);
            s0 += x < y0 ? x : y0;
            s1 += x < y1 ? x : y1;
            s2 += x < y2 ? x : y2;
            s3 += x < y3 ? x : y3;
          }
          totals[at++] += LaneSum(s0);
          totals[at++] += LaneSum(s1);
          totals[at++] += LaneSum(s2);
          totals[at++] += LaneSum(s3);
        }
        for (; d < kCandidates; ++d) {
          Lanes sum{};
          for (std::size_t i = 0; i < kBlock; i += kLanes) {
            const Lanes x = LoadLanes(triple + i);
            const Lanes y = LoadLanes(plane[d] + i);
            sum += x < y ? x : y;
          }
          totals[at++] += LaneSum(sum);
        }
      }
    }
  }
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
  std::vector<double> totals(1365, 0.0);
  for (std::size_t block = 0; block < w.size; block += kBlock) {
    AddBlockErrors4(w, block, totals.data());
  }
  double best = -1;
  std::array<int, 4> chosen{};
  std::size_t at = 0;
  for (int a = 0; a < kCandidates; ++a) {
    for (int b = a + 1; b < kCandidates; ++b) {
      for (int c = b + 1; c < kCandidates; ++c) {
        for (int d = c + 1; d < kCandidates; ++d) {
          const double error = totals[at++];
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
