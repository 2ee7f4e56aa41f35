#include "image/bmp_header.h"

#include <bit>

namespace korvanta::bmp {
namespace {

bool IsKnownCompression(std::uint32_t c) {
  return c <= kBiAlphaBitfields || c == kBiCmyk || c == kBiCmykRle8 || c == kBiCmykRle4;
}

bool IsRunLength(std::uint32_t c) {
  return c == kBiRle8 || c == kBiRle4 || c == kBiCmykRle8 || c == kBiCmykRle4;
}

bool IsBitfields(std::uint32_t c) {
  return c == kBiBitfields || c == kBiAlphaBitfields;
}

bool IsKnownBitCount(std::uint16_t bits) {
  switch (bits) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
    case 64:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The headers; false when the file is not a BMP or its header cannot describe a picture.
bool ReadHeader(ByteSource& source, Header& header) {
  std::uint8_t fileHeader[kFileHeaderSize + 4];
  if (!source.ReadAt(0, fileHeader, sizeof fileHeader)) return false;
  if (fileHeader[0] != 'B' || fileHeader[1] != 'M') return false;
  // The file size field is left alone: too many writers get it wrong, and the real size is
  // what bounds every read.
  header.dataOffset = U32(fileHeader + 10);
  header.headerSize = U32(fileHeader + 14);
  if (header.headerSize != kCoreHeaderSize && header.headerSize != kShortOs2HeaderSize &&
      header.headerSize < kInfoHeaderSize) {
    return false;
  }
  if (kFileHeaderSize + header.headerSize > source.Size()) return false;

  std::uint8_t info[kV3HeaderSize]{};  // fields beyond a short header read as zero
  const std::size_t wanted = std::min<std::size_t>(header.headerSize, sizeof info);
  if (!source.ReadAt(kFileHeaderSize, info, wanted)) return false;
  if (header.headerSize == kCoreHeaderSize) {
    header.core = true;
    header.width = U16(info + 4);
    header.height = U16(info + 6);
    header.planes = U16(info + 8);
    header.bitCount = U16(info + 10);
  } else {
    header.os2 = header.headerSize == kShortOs2HeaderSize || header.headerSize == kOs2HeaderSize;
    header.width = I32(info + 4);
    header.height = I32(info + 8);
    header.planes = U16(info + 12);
    header.bitCount = U16(info + 14);
    header.compression = U32(info + 16);
    header.colorsUsed = U32(info + 32);
    // Newer headers hold the masks themselves; they are read for bit fields only, since
    // uncompressed pixels have a fixed layout whatever the header says.
    if (header.headerSize >= kV2HeaderSize) {
      for (int i = 0; i < 3; ++i) header.masks[i] = U32(info + 40 + 4 * i);
    }
    if (header.headerSize >= kV3HeaderSize) header.masks[3] = U32(info + 52);
  }
  return true;
}

// Damage that no pixel format could make sense of.
bool HeaderIsSound(const Header& h) {
  if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) return false;
  if (h.planes != 1) return false;
  if (!IsKnownCompression(h.compression)) return false;
  if (h.bitCount == 0) {
    // Only an embedded JPEG or PNG leaves the bit count to the embedded picture.
    if (h.compression != kBiJpeg && h.compression != kBiPng) return false;
  } else if (!IsKnownBitCount(h.bitCount)) {
    return false;
  }
  // Run-length data is always stored bottom-up; a top-down one contradicts itself.
  if (h.height < 0 && IsRunLength(h.compression)) return false;
  return true;
}

// The pixel formats we decode: indexed 1, 2, 4 and 8 bits (4 and 8 also run-length coded),
// 24-bit, and 16 and 32 bits with fixed or given bit fields.
bool IsAcceptedFormat(const Header& h) {
  switch (h.bitCount) {
    case 1:
    case 2:
      return h.compression == kBiRgb;
    case 4:
      return h.compression == kBiRgb || h.compression == kBiRle4;
    case 8:
      return h.compression == kBiRgb || h.compression == kBiRle8;
    case 24:
      return h.compression == kBiRgb;
    case 16:
    case 32:
      // Bit fields need a Windows header: OS/2 uses code 3 for Huffman coding. The masks
      // follow a 40-byte header or sit inside a longer one.
      if (h.compression == kBiRgb) return true;
      if (!IsBitfields(h.compression) || h.os2) return false;
      return h.headerSize == kInfoHeaderSize || h.headerSize >= kV2HeaderSize;
    default:
      return false;
  }
}

// Bit fields after a 40-byte header, and the alpha mask of BI_ALPHABITFIELDS; false when they
// lie outside the file or do not fit the pixels (beyond their bits, overlapping, or with gaps).
bool ReadMasks(ByteSource& source, Header& h) {
  if (h.compression == kBiRgb) {
    h.masks = h.bitCount == 16 ? std::array<std::uint32_t, 4>{0x7C00, 0x03E0, 0x001F, 0}
                               : std::array<std::uint32_t, 4>{0xFF0000, 0x00FF00, 0x0000FF, 0};
    return true;
  }
  const int count = h.compression == kBiAlphaBitfields ? 4 : 3;
  if (h.headerSize == kInfoHeaderSize) {
    std::uint8_t raw[16];
    if (!source.ReadAt(kFileHeaderSize + kInfoHeaderSize, raw, 4 * count)) return false;
    for (int i = 0; i < count; ++i) h.masks[i] = U32(raw + 4 * i);
  }
  if (h.headerSize < kV3HeaderSize && count == 3) h.masks[3] = 0;
  const std::uint32_t pixelBits = h.bitCount == 16 ? 0xFFFFu : 0xFFFFFFFFu;
  std::uint32_t seen = 0;
  for (const std::uint32_t mask : h.masks) {
    if ((mask & ~pixelBits) != 0 || (mask & seen) != 0) return false;
    if (mask != 0) {
      const std::uint32_t low = mask >> std::countr_zero(mask);
      if ((low & (low + 1)) != 0) return false;  // not one run of ones
    }
    seen |= mask;
  }
  return true;
}

// The colour table of an indexed picture; false when it lies outside the file. A table that
// runs into the pixels is cut where they start: it cannot hold more colours than fit before.
bool ReadColorTable(ByteSource& source, const Header& h, std::vector<RgbPixel>& table) {
  const std::uint64_t start = kFileHeaderSize + h.headerSize;  // right after the header
  const std::uint64_t entrySize = h.core ? 3 : 4;
  std::uint64_t count = h.colorsUsed == 0 ? std::uint64_t{1} << h.bitCount : h.colorsUsed;
  if (h.dataOffset >= start) {
    count = std::min<std::uint64_t>(count, (h.dataOffset - start) / entrySize);
  }
  if (start + count * entrySize > source.Size()) return false;

  const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(count, kMaxKeptColors));
  std::array<std::uint8_t, kMaxKeptColors * 4> raw{};
  if (!source.ReadAt(start, raw.data(), kept * entrySize)) return false;
  table.resize(kept);
  for (std::size_t i = 0; i < kept; ++i) {
    const std::uint8_t* e = raw.data() + i * entrySize;
    table[i] = RgbPixel{e[0], e[1], e[2]};
  }
  return true;
}

std::string DepthName(const Header& h) {
  std::string name = std::to_string(h.bitCount) + " bit";
  if (IsBitfields(h.compression) && h.masks[3] != 0) name += " RGBA";
  return name;
}

}  // namespace korvanta::bmp
