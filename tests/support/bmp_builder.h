#pragma once
// The one BMP encoder of the tests: BmpBuilder states the header fields a test is about, and
// EncodeTestBmp fills the rows of a plain picture from a function of the pixel.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/types.h"

namespace korvanta::testing_support {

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

// Rows bottom-up, each padded to 4 bytes, as a BMP stores them. pixel(x, y) gives the colour
// index (4 and 8 bits) or 0xRRGGBB (24 bits) of pixel x of row y, row 0 at the top.
inline std::vector<std::uint8_t> PackBmpRows(int bitsPerPixel, int width, int height,
                                             const std::function<std::uint32_t(int, int)>& pixel) {
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
  std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out.data() + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, y);
      if (bitsPerPixel == 24) {
        row[3 * x] = static_cast<std::uint8_t>(v);
        row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
      } else if (bitsPerPixel == 8) {
        row[x] = static_cast<std::uint8_t>(v);
      } else {
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? (v & 15) << 4 : (v & 15));
      }
    }
  }
  return out;
}

// The TVC colours in index order, repeated to fill entries, with the dark components at 128.
inline std::vector<RgbPixel> TvcOrderTable(int entries) {
  std::vector<RgbPixel> table;
  for (int i = 0; i < entries; ++i) {
    const std::uint8_t bright = (i & 8) ? 255 : 128;
    table.push_back(RgbPixel{static_cast<std::uint8_t>((i & 1) ? bright : 0),
                             static_cast<std::uint8_t>((i & 4) ? bright : 0),
                             static_cast<std::uint8_t>((i & 2) ? bright : 0)});
  }
  return table;
}

// An uncompressed bottom-up BMP with the common 40-byte header; 4 and 8 bits get a full colour
// table (TvcOrderTable unless one is given), 24 bits only the given one.
inline std::vector<std::uint8_t> EncodeTestBmp(
    int bitsPerPixel, int width, int height, const std::function<std::uint32_t(int, int)>& pixel,
    const std::optional<std::vector<RgbPixel>>& table = std::nullopt) {
  BmpBuilder bmp;
  bmp.width = width;
  bmp.height = height;
  bmp.bitCount = static_cast<std::uint16_t>(bitsPerPixel);
  if (table) {
    bmp.table = *table;
  } else if (bitsPerPixel != 24) {
    bmp.table = TvcOrderTable(1 << bitsPerPixel);
  }
  bmp.colorsUsed = static_cast<std::uint32_t>(bmp.table.size());
  bmp.pixels = PackBmpRows(bitsPerPixel, width, height, pixel);
  return bmp.Build();
}

// A 4-bit picture from rows of colour indexes, top row first.
inline std::vector<std::uint8_t> IndexedBmp(const std::vector<std::vector<int>>& rows) {
  return EncodeTestBmp(4, static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                       [&](int x, int y) { return static_cast<std::uint32_t>(rows[y][x]); });
}

}  // namespace korvanta::testing_support
