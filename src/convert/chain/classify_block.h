#pragma once
// ClassifyColor for many pixels at once, the form the conversion pass uses on every slider
// step. All tests of the chain are evaluated for every pixel, without branches, and the
// first that applies is picked by priority; the pixels are held as separate red, green and
// blue planes so that each test becomes a handful of vector instructions. A run of pixels
// equal to the last one classified takes its colour without the tests, which keeps large
// areas of one colour cheap. The colours are exactly those of ClassifyColor (the convert
// tests compare the two on every RGB value).
#include <cstddef>
#include <cstdint>

#include "core/types.h"

namespace korvanta {

inline constexpr int kPixelBlockSize = 128;

// Up to kPixelBlockSize pixels as colour planes (0..255 each).
struct PixelBlock {
  alignas(64) std::int16_t red[kPixelBlockSize];
  alignas(64) std::int16_t green[kPixelBlockSize];
  alignas(64) std::int16_t blue[kPixelBlockSize];
};

class BlockClassifier {
 public:
  // wideLanes false keeps to the 128-bit vectors that every x86-64 processor has, even where
  // the processor offers 256-bit ones (the tests check both forms).
  explicit BlockClassifier(const ColorTolerances& tolerances, bool wideLanes = true);

  // colors[i] := ClassifyColor(pixel i) for i < count (count <= kPixelBlockSize).
  void Classify(const PixelBlock& block, int count, std::int16_t* colors) const;

 private:
  ColorTolerances tolerances_;
  // The lanes hold 16-bit values: tolerances outside that range go through the plain chain.
  bool lanesExact_ = false;
  bool wide_ = false;
};

// ClassifyColor for an array of pixels through the block classifier.
void ClassifyPixels(const RgbPixel* pixels, std::size_t count, const ColorTolerances& tolerances,
                    std::uint8_t* colors, bool wideLanes = true);

}  // namespace korvanta
