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

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define KORVANTA_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define KORVANTA_WIDE_VECTORS
#endif

// The sum over one block of min(x, y), as every set's error is summed.
inline float BlockSum(const float* x, const float* y) {
  Lanes sum{};
  for (std::size_t i = 0; i < kBlock; i += kLanes) {
    const Lanes a = LoadLanes(x + i);
    const Lanes b = LoadLanes(y + i);
    sum += a < b ? a : b;
  }
  return LaneSum(sum);
}

// The sets of three a < b < c that a fourth colour d > c can join, in that order.
struct Triple {
  int a, b, c;
};

std::vector<Triple> Triples() {
  std::vector<Triple> triples;
  for (int a = 0; a < kCandidates; ++a) {
    for (int b = a + 1; b < kCandidates; ++b) {
      for (int c = b + 1; c + 1 < kCandidates; ++c) triples.push_back({a, b, c});
    }
  }
  return triples;
}

// For every triple, over one block: the error of the triple joined with all of the colours
// after c at once. No set of four the triple starts has a smaller error (each colour's
// minimum is over fewer colours, and the sums take the same order), so a triple whose bound
// exceeds the best set found needs no further look.
KORVANTA_WIDE_VECTORS
void AddBlockBounds(const WeightedDistances& w, std::size_t block,
                    const std::vector<Triple>& triples, double* bounds) {
  alignas(32) float after[kCandidates][kBlock];  // after[k]: minimum of the planes k..14
  alignas(32) float pair[kBlock];
  alignas(32) float triple[kBlock];
  const float* plane[kCandidates];
  for (int i = 0; i < kCandidates; ++i) plane[i] = w.plane[i].data() + block;
  std::copy_n(plane[kCandidates - 1], kBlock, after[kCandidates - 1]);
  for (int k = kCandidates - 2; k >= 0; --k) {
    for (std::size_t i = 0; i < kBlock; ++i) after[k][i] = std::min(plane[k][i], after[k + 1][i]);
  }
  int pairA = -1, pairB = -1;
  for (std::size_t t = 0; t < triples.size(); ++t) {
    const Triple& tr = triples[t];
    if (tr.a != pairA || tr.b != pairB) {
      for (std::size_t i = 0; i < kBlock; ++i) pair[i] = std::min(plane[tr.a][i], plane[tr.b][i]);
      pairA = tr.a;
      pairB = tr.b;
    }
    for (std::size_t i = 0; i < kBlock; ++i) triple[i] = std::min(pair[i], plane[tr.c][i]);
    bounds[t] += BlockSum(triple, after[tr.c + 1]);
  }
}

// The errors of the sets of four the triple starts, d = c + 1 .. 14 (summed exactly as the
// bounds are).
KORVANTA_WIDE_VECTORS
void TripleErrors(const WeightedDistances& w, const Triple& tr, double* errors) {
  alignas(32) float triple[kBlock];
  for (std::size_t block = 0; block < w.size; block += kBlock) {
    const float* a = w.plane[tr.a].data() + block;
    const float* b = w.plane[tr.b].data() + block;
    const float* c = w.plane[tr.c].data() + block;
    for (std::size_t i = 0; i < kBlock; ++i) triple[i] = std::min(std::min(a[i], b[i]), c[i]);
    for (int d = tr.c + 1; d < kCandidates; ++d) {
      errors[d] += BlockSum(triple, w.plane[d].data() + block);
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
  const std::vector<Triple> triples = Triples();
  std::vector<double> bounds(triples.size(), 0.0);
  for (std::size_t block = 0; block < w.size; block += kBlock) {
    AddBlockBounds(w, block, triples, bounds.data());
  }
  // Triples by bound, then the sets of four of each until the bound passes the best error.
  // Among equal errors the first set in the order a < b < c < d wins.
  std::vector<std::size_t> byBound(triples.size());
  for (std::size_t t = 0; t < triples.size(); ++t) byBound[t] = t;
  std::stable_sort(byBound.begin(), byBound.end(),
                   [&](std::size_t x, std::size_t y) { return bounds[x] < bounds[y]; });
  double best = -1;
  std::array<int, 4> chosenIndex{};
  for (const std::size_t t : byBound) {
    if (best >= 0 && bounds[t] > best) break;
    const Triple& tr = triples[t];
    double errors[kCandidates] = {};
    TripleErrors(w, tr, errors);
    for (int d = tr.c + 1; d < kCandidates; ++d) {
      const std::array<int, 4> set{tr.a, tr.b, tr.c, d};
      if (best < 0 || errors[d] < best || (errors[d] == best && set < chosenIndex)) {
        best = errors[d];
        chosenIndex = set;
      }
    }
  }
  std::array<int, 4> chosen{};
  for (int k = 0; k < 4; ++k) chosen[k] = kCandidateColour[chosenIndex[k]];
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
