#pragma once
// Small BMP files for the reader's tests: a four-colour table and 4-bit pictures of it.
#include <cstdint>
#include <utility>
#include <vector>

#include "image/bmp_builder.h"
#include "image/bmp_reader.h"

namespace korvanta::bmp_cases {

using testing::BmpBuilder;

inline const std::vector<RgbPixel> kFourColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};

inline BmpReadResult Read(const BmpBuilder& builder) {
  const std::vector<std::uint8_t> bytes = builder.Build();
  return ReadBmp(bytes.data(), bytes.size());
}

inline BmpBuilder FourBit(int width, int height, std::vector<std::uint8_t> pixels) {
  BmpBuilder b;
  b.width = width;
  b.height = height;
  b.bitCount = 4;
  b.table = kFourColours;
  b.colorsUsed = 4;
  b.pixels = std::move(pixels);
  return b;
}

}  // namespace korvanta::bmp_cases
