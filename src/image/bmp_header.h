#pragma once
// The BMP headers as the reader takes them: every header version from the 12-byte OS/2 one
// on, the checks that decide between an unreadable file, a format we do not decode and one we
// do, the bit-field masks and the colour table. Only the BMP reader's own files include this.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/types.h"
#include "image/bmp_source.h"

namespace korvanta::bmp {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;      // OS/2 1.x: 16-bit sizes, 3-byte colours
constexpr std::uint32_t kShortOs2HeaderSize = 16;  // OS/2 2.x cut after the bit count
constexpr std::uint32_t kInfoHeaderSize = 40;      // and every longer version (V4, V5, ...)
constexpr std::uint32_t kV2HeaderSize = 52;        // adds the red, green and blue masks
constexpr std::uint32_t kV3HeaderSize = 56;        // adds the alpha mask
constexpr std::uint32_t kOs2HeaderSize = 64;       // OS/2 2.x in full
constexpr std::size_t kMaxKeptColors = 256;

// Compression codes of the header.
enum : std::uint32_t {
  kBiRgb = 0,
  kBiRle8 = 1,
  kBiRle4 = 2,
  kBiBitfields = 3,  // Huffman 1D in OS/2 files
  kBiJpeg = 4,       // RLE24 in OS/2 files
  kBiPng = 5,
  kBiAlphaBitfields = 6,
  kBiCmyk = 11,
  kBiCmykRle8 = 12,
  kBiCmykRle4 = 13,
};

inline std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t I32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(U32(p));
}

struct Header {
  std::uint32_t dataOffset = 0;
  std::uint32_t headerSize = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: negative for top-down rows
  std::uint16_t planes = 0;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = kBiRgb;
  std::uint32_t colorsUsed = 0;
  bool core = false;
  // OS/2 2.x headers (16 or 64 bytes) give compression codes 3 and 4 other meanings.
  bool os2 = false;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha, for bit fields
};

// The headers; false when the file is not a BMP or its header cannot describe a picture.
bool ReadHeader(ByteSource& source, Header& header);
// Damage that no pixel format could make sense of.
bool HeaderIsSound(const Header& h);
// The pixel formats we decode: indexed 1, 2, 4 and 8 bits (4 and 8 also run-length coded),
// 24-bit, and 16 and 32 bits with fixed or given bit fields.
bool IsAcceptedFormat(const Header& h);
// Bit fields after a 40-byte header, and the alpha mask of BI_ALPHABITFIELDS; false when they
// lie outside the file or do not fit the pixels (beyond their bits, overlapping, or with gaps).
bool ReadMasks(ByteSource& source, Header& h);
// The colour table of an indexed picture; false when it lies outside the file. A table that
// runs into the pixels is cut where they start: it cannot hold more colours than fit before.
bool ReadColorTable(ByteSource& source, const Header& h, std::vector<RgbPixel>& table);
// "24 bit", "32 bit RGBA" and so on: how the file stores its pixels.
std::string DepthName(const Header& h);

}  // namespace korvanta::bmp
