#pragma once
// Vectors of 16-bit lanes for the block-wise stages of the pass (the block classifier and the
// full Graphics 4 palette's nearest slot), in the compiler's generic vector types: 128-bit
// vectors that every x86-64 processor has, and 256-bit ones for processors with AVX2, taken
// in functions compiled for it. Include only from the .cpp files of those stages: it turns off
// a warning about the calling convention of wide vectors.
#include <cstdint>
#include <cstring>

#if defined(__GNUC__)
#define KORVANTA_LANES 1
#define KORVANTA_ALWAYS_INLINE __attribute__((always_inline)) inline
// The vector helpers never cross a call boundary (they are always inlined), so the calling
// convention of 256-bit vectors without AVX does not matter here.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace korvanta::lane {

using Lanes128 = std::int16_t __attribute__((vector_size(16)));
#if defined(__x86_64__) || defined(__i386__)
#define KORVANTA_WIDE_LANES 1
using Lanes256 = std::int16_t __attribute__((vector_size(32)));

inline bool WideLanesAvailable() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}
#endif

template <typename V>
constexpr int kLaneCount = static_cast<int>(sizeof(V) / sizeof(std::int16_t));

template <typename V>
KORVANTA_ALWAYS_INLINE V Splat(int value) {
  return V{} + static_cast<std::int16_t>(value);
}

template <typename V>
KORVANTA_ALWAYS_INLINE V Load(const std::int16_t* from) {
  V lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

template <typename V>
KORVANTA_ALWAYS_INLINE void Store(std::int16_t* to, V lanes) {
  std::memcpy(to, &lanes, sizeof lanes);
}

// True when every lane of a comparison result is set.
template <typename V>
KORVANTA_ALWAYS_INLINE bool AllSet(V mask) {
  std::uint64_t words[sizeof(V) / 8];
  std::memcpy(words, &mask, sizeof mask);
  std::uint64_t all = ~std::uint64_t{0};
  for (const std::uint64_t word : words) all &= word;
  return all == ~std::uint64_t{0};
}

}  // namespace korvanta::lane

#endif  // __GNUC__
