#include "convert/palette/best_palette.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/nearest/oklab.h"
#include "convert/colours/tvc_colors.h"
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
// Two Lanes side by side: one register where the machine has 16 lanes, two where it has 8.
using TwoLanes = float __attribute__((vector_size(64)));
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
  std::unique_ptr<float[]> plane[kCandidates];  // written once, so left uninitialised
};

#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
#define KORVANTA_WIDE_VECTORS __attribute__((target_clones("avx512f", "avx2", "default")))
#else
#define KORVANTA_WIDE_VECTORS
#endif

// Runs work(first, last) over the blocks [0, blocks), split among the machine's cores in
// contiguous runs. Each block's results go to a place of its own and are summed afterwards in
// block order, so the answer does not depend on the number of threads.
template <typename Work>
void RunBlocks(std::size_t blocks, const Work& work) {
  constexpr std::size_t kBlocksPerThread = 16;
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t threads = std::min({cores, std::size_t{8}, blocks / kBlocksPerThread + 1});
  std::vector<std::thread> helpers;
  std::size_t first = 0;
  for (std::size_t k = 1; k < threads; ++k) {
    const std::size_t last = blocks * k / threads;
    try {
      helpers.emplace_back([&work, first, last] { work(first, last); });
    } catch (const std::system_error&) {
      break;  // no thread to be had: the calling thread does the rest
    }
    first = last;
  }
  work(first, blocks);
  for (std::thread& helper : helpers) helper.join();
}

// The opaque pixels' colours as keys, in reading order.
std::vector<std::uint32_t> OpaqueKeys(const Bitmap& source) {
  std::vector<std::uint32_t> keys(static_cast<std::size_t>(source.Width()) * source.Height());
  std::size_t n = 0;
  if (source.Format() == PixelFormat::TrueColor24 && source.Width() <= 4096) {
    // Straight from the rows: the same bytes ReadSourcePixel gives, without a call per pixel.
    for (int y = 0; y < source.Height(); ++y) {
      const std::uint8_t* row = source.Row(y);
      for (int x = 0; x < source.Width(); ++x, row += 3) {
        if (source.IsTransparent(x, y)) continue;
        keys[n++] = static_cast<std::uint32_t>(row[2]) << 16 |
                    static_cast<std::uint32_t>(row[1]) << 8 | row[0];
      }
    }
  } else {
    const SourcePalette palette = TakeSourcePalette(source);
    for (int y = 0; y < source.Height(); ++y) {
      for (int x = 0; x < source.Width(); ++x) {
        if (!source.IsTransparent(x, y)) keys[n++] = KeyOf(ReadSourcePixel(source, palette, x, y));
      }
    }
  }
  keys.resize(n);
  return keys;
}

// For a block of colours given in Oklab with their counts (padded to an even number): count x
// distance to every candidate, in double precision, rounded to single once. Two colours at a
// time where the vector unit allows, with the same operations as one at a time (no fused
// multiply-add, which would round differently).
void FillPlanes(const double* L, const double* A, const double* B, const double* count,
                std::size_t size, const double (*candidate)[3], float* const* plane) {
  for (int i = 0; i < kCandidates; ++i) {
    float* out = plane[i];
#if defined(__SSE2__)
    const __m128d cL = _mm_set1_pd(candidate[i][0]);
    const __m128d cA = _mm_set1_pd(candidate[i][1]);
    const __m128d cB = _mm_set1_pd(candidate[i][2]);
    for (std::size_t j = 0; j < size; j += 2) {
      const __m128d dL = _mm_sub_pd(_mm_loadu_pd(L + j), cL);
      const __m128d da = _mm_sub_pd(_mm_loadu_pd(A + j), cA);
      const __m128d db = _mm_sub_pd(_mm_loadu_pd(B + j), cB);
      const __m128d squared =
          _mm_add_pd(_mm_add_pd(_mm_mul_pd(dL, dL), _mm_mul_pd(da, da)), _mm_mul_pd(db, db));
      const __m128 weighted =
          _mm_cvtpd_ps(_mm_mul_pd(_mm_loadu_pd(count + j), _mm_sqrt_pd(squared)));
      _mm_storel_pi(reinterpret_cast<__m64*>(out + j), weighted);
    }
#else
    for (std::size_t j = 0; j < size; ++j) {
      const double dL = L[j] - candidate[i][0];
      const double da = A[j] - candidate[i][1];
      const double db = B[j] - candidate[i][2];
      out[j] = static_cast<float>(count[j] * std::sqrt(dL * dL + da * da + db * db));
    }
#endif
  }
}

WeightedDistances Histogram(const Bitmap& source) {
  // The opaque pixels' colours sorted (two passes of twelve bits), then counted in runs: a
  // hash table over so many colours would miss the cache on nearly every pixel.
  std::vector<std::uint32_t> keys = OpaqueKeys(source);
  std::vector<std::uint32_t> sorted(keys.size());
  for (int shift = 0; shift < 24; shift += 12) {
    std::vector<std::uint32_t> start(4097, 0);
    for (const std::uint32_t k : keys) ++start[(k >> shift & 4095) + 1];
    for (std::size_t b = 1; b <= 4096; ++b) start[b] += start[b - 1];
    for (const std::uint32_t k : keys) sorted[start[k >> shift & 4095]++] = k;
    keys.swap(sorted);
  }
  // Runs of equal keys: the distinct colours (kept in sorted) and their counts (in keys).
  std::size_t distinct = 0;
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t j = i + 1;
    while (j < keys.size() && keys[j] == keys[i]) ++j;
    sorted[distinct] = keys[i];
    keys[distinct] = static_cast<std::uint32_t>(j - i);
    ++distinct;
    i = j;
  }
  WeightedDistances w;
  w.any = distinct > 0;
  w.size = (distinct + kBlock - 1) / kBlock * kBlock;
  for (auto& plane : w.plane) {
    plane.reset(new float[w.size]);
    std::fill(plane.get() + distinct, plane.get() + w.size, 0.0f);
  }
  const auto& tvc = TvcOklabTable();
  double candidate[kCandidates][3];
  for (int i = 0; i < kCandidates; ++i) {
    const Oklab& c = tvc[kCandidateColour[i]];
    candidate[i][0] = c.L;
    candidate[i][1] = c.a;
    candidate[i][2] = c.b;
  }
  const auto& linear = SrgbToLinearTable();
  // A block of colours at a time: Oklab first, then the distances.
  RunBlocks(w.size / kBlock, [&](std::size_t firstBlock, std::size_t lastBlock) {
    double L[kBlock], A[kBlock], B[kBlock], count[kBlock];
    for (std::size_t first = firstBlock * kBlock; first < std::min(lastBlock * kBlock, distinct);
         first += kBlock) {
      const std::size_t size = std::min(kBlock, distinct - first);
      for (std::size_t j = 0; j < size; ++j) {
        const RgbPixel p = PixelOf(sorted[first + j]);
        count[j] = static_cast<double>(keys[first + j]);
        const double r = linear[p.red], g = linear[p.green], b = linear[p.blue];
        const double l = FastCubeRoot(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
        const double m = FastCubeRoot(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
        const double s = FastCubeRoot(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
        L[j] = 0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s;
        A[j] = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
        B[j] = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
      }
      if (size % 2 != 0) {  // a colour nobody has: all its distances weigh 0
        L[size] = A[size] = B[size] = count[size] = 0;
      }
      float* plane[kCandidates];
      for (int i = 0; i < kCandidates; ++i) plane[i] = w.plane[i].get() + first;
      FillPlanes(L, A, B, count, size + size % 2, candidate, plane);
    }
  });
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
double JoinedError(const float* base, const float* plane, std::size_t size) {
  double total = 0;
  for (std::size_t block = 0; block < size; block += kBlock) {
    Lanes sum{};
    for (std::size_t i = block; i < block + kBlock; i += kLanes) {
      const Lanes a = LoadLanes(base + i);
      const Lanes b = LoadLanes(plane + i);
      sum += a < b ? a : b;
    }
    total += LaneSum(sum);
  }
  return total;
}

TwoLanes LoadTwoLanes(const float* from) {
  TwoLanes v;
  std::memcpy(&v, from, sizeof v);
  return v;
}

// out = min(x, y) over one block.
inline void BlockMin(const float* x, const float* y, float* out) {
  for (std::size_t i = 0; i < kBlock; i += 2 * kLanes) {
    const TwoLanes a = LoadTwoLanes(x + i);
    const TwoLanes b = LoadTwoLanes(y + i);
    const TwoLanes m = a < b ? a : b;
    std::memcpy(out + i, &m, sizeof m);
  }
}

// The sum over one block of min(x, y), as every set's error is summed: four partial sums of
// eight lanes (held as two pairs) so that the additions do not wait for each other, always in
// the same order.
inline float BlockSum(const float* x, const float* y) {
  TwoLanes sum[2] = {};
  for (std::size_t i = 0; i < kBlock; i += 4 * kLanes) {
    for (std::size_t k = 0; k < 2; ++k) {
      const TwoLanes a = LoadTwoLanes(x + i + k * 2 * kLanes);
      const TwoLanes b = LoadTwoLanes(y + i + k * 2 * kLanes);
      sum[k] += a < b ? a : b;
    }
  }
  Lanes part[4];
  std::memcpy(part, sum, sizeof part);
  return LaneSum((part[0] + part[1]) + (part[2] + part[3]));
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

// For every triple, over one block: the sum of the error of the triple joined with all of the
// colours after c at once. No set of four the triple starts has a smaller error (each colour's
// minimum is over fewer colours, and the sums take the same order), so a triple whose bound
// exceeds the best set found needs no further look.
KORVANTA_WIDE_VECTORS
void BlockBounds(const WeightedDistances& w, std::size_t block, const std::vector<Triple>& triples,
                 float* sums) {
  alignas(32) float after[kCandidates][kBlock];  // after[k]: minimum of the planes k..14
  alignas(32) float pair[kBlock];
  const float* plane[kCandidates];
  for (int i = 0; i < kCandidates; ++i) plane[i] = w.plane[i].get() + block;
  std::memcpy(after[kCandidates - 1], plane[kCandidates - 1], sizeof after[0]);
  for (int k = kCandidates - 2; k >= 0; --k) {
    BlockMin(plane[k], after[k + 1], after[k]);
  }
  int pairA = -1, pairB = -1;
  for (std::size_t t = 0; t < triples.size(); ++t) {
    const Triple& tr = triples[t];
    if (tr.a != pairA || tr.b != pairB) {
      BlockMin(plane[tr.a], plane[tr.b], pair);
      pairA = tr.a;
      pairB = tr.b;
    }
    // min(min(pair, plane c), after[c + 1]) is min(pair, after[c]).
    sums[t] = BlockSum(pair, after[tr.c]);
  }
}

// The sums over each block of the errors of the sets of four that each triple starts,
// d = c + 1 .. 14, summed as the bounds are: sums[(block * count + t) * kCandidates + d].
KORVANTA_WIDE_VECTORS
void TripleBlockErrors(const WeightedDistances& w, const Triple* triples, std::size_t count,
                       std::size_t firstBlock, std::size_t lastBlock, float* sums) {
  alignas(32) float triple[kBlock];
  for (std::size_t n = firstBlock; n < lastBlock; ++n) {
    const std::size_t block = n * kBlock;
    for (std::size_t t = 0; t < count; ++t) {
      const Triple& tr = triples[t];
      const float* a = w.plane[tr.a].get() + block;
      const float* b = w.plane[tr.b].get() + block;
      const float* c = w.plane[tr.c].get() + block;
      for (std::size_t i = 0; i < kBlock; ++i) triple[i] = std::min(std::min(a[i], b[i]), c[i]);
      float* out = sums + (n * count + t) * kCandidates;
      for (int d = tr.c + 1; d < kCandidates; ++d) {
        out[d] = BlockSum(triple, w.plane[d].get() + block);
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
  const std::vector<Triple> triples = Triples();
  const std::size_t blocks = w.size / kBlock;
  std::vector<float> sums(blocks * triples.size());
  RunBlocks(blocks, [&](std::size_t first, std::size_t last) {
    for (std::size_t n = first; n < last; ++n) {
      BlockBounds(w, n * kBlock, triples, sums.data() + n * triples.size());
    }
  });
  std::vector<double> bounds(triples.size(), 0.0);
  for (std::size_t n = 0; n < blocks; ++n) {
    for (std::size_t t = 0; t < triples.size(); ++t) bounds[t] += sums[n * triples.size() + t];
  }
  // Triples by bound, then the sets of four of each until the bound passes the best error.
  // Among equal errors the first set in the order a < b < c < d wins.
  std::vector<std::size_t> byBound(triples.size());
  for (std::size_t t = 0; t < triples.size(); ++t) byBound[t] = t;
  std::sort(byBound.begin(), byBound.end(), [&](std::size_t x, std::size_t y) {
    return bounds[x] != bounds[y] ? bounds[x] < bounds[y] : x < y;
  });
  // In batches, so that the planes are read once per batch rather than once per triple.
  constexpr std::size_t kBatch = 8;
  double best = -1;
  std::array<int, 4> chosenIndex{};
  for (std::size_t first = 0; first < byBound.size(); first += kBatch) {
    if (best >= 0 && bounds[byBound[first]] > best) break;
    std::vector<Triple> batch;
    for (std::size_t k = first; k < std::min(first + kBatch, byBound.size()); ++k) {
      batch.push_back(triples[byBound[k]]);
    }
    std::vector<float> blockErrors(blocks * batch.size() * kCandidates);
    RunBlocks(blocks, [&](std::size_t firstBlock, std::size_t lastBlock) {
      TripleBlockErrors(w, batch.data(), batch.size(), firstBlock, lastBlock, blockErrors.data());
    });
    for (std::size_t t = 0; t < batch.size(); ++t) {
      const Triple& tr = batch[t];
      for (int d = tr.c + 1; d < kCandidates; ++d) {
        const std::array<int, 4> set{tr.a, tr.b, tr.c, d};
        double error = 0;
        for (std::size_t n = 0; n < blocks; ++n) {
          error += blockErrors[(n * batch.size() + t) * kCandidates + static_cast<std::size_t>(d)];
        }
        if (best < 0 || error < best || (error == best && set < chosenIndex)) {
          best = error;
          chosenIndex = set;
        }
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
      const double error = JoinedError(w.plane[a].get(), w.plane[b].get(), w.size);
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

Message PairStatusLine(const std::array<int, 2>& pair) {
  return Message(MessageId::PalettePair, TvcColorMessage(pair[0]), TvcColorMessage(pair[1]));
}

}  // namespace korvanta
