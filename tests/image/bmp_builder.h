#pragma once
// Builds small BMP files in memory, so each test states the few header fields it is about.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/types.h"

namespace korvanta::testing {

struct BmpBuilder {
  std::int32_t width = 1;
  std::int32_t height = 1;  // negative for top-down rows
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t headerSize = 40;  // 12 writes the OS/2 core header with 3-byte colours
  std::vector<RgbPixel> table;
  std::vector<std::uint8_t> pixels;         // exactly as stored in the file, padding included
  std::optional<std::uint32_t> dataOffset;  // the field only; pixels follow the table
  char signature[2] = {'B', 'M'};

  std::vector<std::uint8_t> Build() const {
    const bool core = headerSize == 12;
    const std::uint32_t entry = core ? 3 : 4;
    const std::uint32_t offset =
        dataOffset.value_or(14 + headerSize + entry * static_cast<std::uint32_t>(table.size()));
    std::vector<std::uint8_t> out;
    out.push_back(static_cast<std::uint8_t>(signature[0]));
    out.push_back(static_cast<std::uint8_t>(signature[1]));
    Put32(out, offset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    const std::size_t headerStart = out.size();
    Put32(out, headerSize);
    if (core) {
      Put16(out, static_cast<std::uint16_t>(width));
      Put16(out, static_cast<std::uint16_t>(height));
      Put16(out, planes);
      Put16(out, bitCount);
    } else {
      Put32(out, static_cast<std::uint32_t>(width));
      Put32(out, static_cast<std::uint32_t>(height));
      Put16(out, planes);
      Put16(out, bitCount);
      Put32(out, compression);
      Put32(out, static_cast<std::uint32_t>(pixels.size()));
      Put32(out, 2834);
      Put32(out, 2834);
      Put32(out, colorsUsed);
      Put32(out, 0);
    }
    out.resize(headerStart + headerSize, 0);  // V4/V5 fields stay zero
    for (const RgbPixel& c : table) {
      out.push_back(c.blue);
      out.push_back(c.green);
      out.push_back(c.red);
      if (!core) out.push_back(0);
    }
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
  }

  static void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
  }
};

// Little-endian fields of an encoded file, for checking headers.
inline std::uint32_t Field32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b.at(at) | (b.at(at + 1) << 8) | (b.at(at + 2) << 16) |
         (static_cast<std::uint32_t>(b.at(at + 3)) << 24);
}
inline std::uint16_t Field16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

}  // namespace korvanta::testing
