#pragma once
// Helpers shared by the PNG, GIF and picture-file tests.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/bitmap.h"

namespace korvanta::testing {

// The picture as 8-bit RGBA bytes, rows from the top: the layout reference decoders print.
inline std::vector<std::uint8_t> RgbaBytes(const Bitmap& bitmap) {
  std::vector<std::uint8_t> bytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const RgbPixel color = bitmap.DisplayColor(x, y);
      bytes.insert(bytes.end(), {color.red, color.green, color.blue, bitmap.Alpha(x, y)});
    }
  }
  return bytes;
}

inline std::vector<std::uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace korvanta::testing
