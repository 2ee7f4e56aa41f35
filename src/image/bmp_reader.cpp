#include "image/bmp_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace korvanta {
namespace {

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

// Random access to the bytes of a file or of a memory block, so that one parser serves both
// and a file is read only where the picture lies.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // False when the range does not lie wholly inside the source.
  bool ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t count) {
    if (offset > Size() || count > Size() - offset) return false;
    if (count == 0) return true;
    bytesRead_ += count;
    return Fetch(offset, dst, count);
  }
  std::uint64_t BytesRead() const { return bytesRead_; }

  // Consecutive ranges from offset on, each into its own place (rows straight into the
  // picture); false when they do not lie wholly inside the source.
  struct Piece {
    std::uint8_t* dst;
    std::size_t count;
  };
  bool ReadPieces(std::uint64_t offset, const std::vector<Piece>& pieces) {
    std::uint64_t total = 0;
    for (const Piece& piece : pieces) total += piece.count;
    if (offset > Size() || total > Size() - offset) return false;
    bytesRead_ += total;
    return FetchPieces(offset, pieces);
  }

 protected:
  // A range already known to lie inside the source, of at least one byte.
  virtual bool Fetch(std::uint64_t offset, std::uint8_t* dst, std::size_t count) = 0;
  virtual bool FetchPieces(std::uint64_t offset, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
      if (piece.count > 0 && !Fetch(offset, piece.dst, piece.count)) return false;
      offset += piece.count;
    }
    return true;
  }

 private:
  std::uint64_t bytesRead_ = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t Size() const override { return size_; }

 protected:
  bool Fetch(std::uint64_t offset, std::uint8_t* dst, std::size_t count) override {
    std::memcpy(dst, data_ + offset, count);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::uint64_t size_;
};

// A file read where the picture lies, with no buffer of its own between the file and the
// picture: rows go from the kernel straight into the bitmap, all of them in one call.
class FileSource : public ByteSource {
 public:
  FileSource(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  std::uint64_t Size() const override { return size_; }

 protected:
  bool Fetch(std::uint64_t offset, std::uint8_t* dst, std::size_t count) override {
    while (count > 0) {
      const ssize_t got = ::pread(descriptor_, dst, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      dst += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }

  bool FetchPieces(std::uint64_t offset, const std::vector<Piece>& pieces) override {
    constexpr std::size_t kBatch = 1024;  // IOV_MAX on Linux
    std::array<iovec, kBatch> vectors;
    for (std::size_t first = 0; first < pieces.size(); first += kBatch) {
      const std::size_t count = std::min(kBatch, pieces.size() - first);
      std::uint64_t total = 0;
      for (std::size_t i = 0; i < count; ++i) {
        vectors[i] = {pieces[first + i].dst, pieces[first + i].count};
        total += pieces[first + i].count;
      }
      const ssize_t got = ::preadv(descriptor_, vectors.data(), static_cast<int>(count),
                                   static_cast<off_t>(offset));
      if (got < 0 || static_cast<std::uint64_t>(got) != total) {
        // Interrupted or short: the same pieces one at a time, which resumes where needed.
        const std::vector<Piece> batch(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                                       pieces.begin() + static_cast<std::ptrdiff_t>(first + count));
        if (!ByteSource::FetchPieces(offset, batch)) return false;
      }
      offset += total;
    }
    return true;
  }

 private:
  int descriptor_;
  std::uint64_t size_;
};

// Reads the RLE stream sequentially through a small fixed window, so a long stream costs no
// picture-sized buffer.
class SequentialReader {
 public:
  SequentialReader(ByteSource& source, std::uint64_t start) : source_(source), next_(start) {}

  bool Next(std::uint8_t& value) {
    if (pos_ == len_ && !Refill()) return false;
    value = window_[pos_++];
    return true;
  }

 private:
  bool Refill() {
    const std::uint64_t size = source_.Size();
    if (next_ >= size) return false;
    len_ = static_cast<std::size_t>(std::min<std::uint64_t>(window_.size(), size - next_));
    if (!source_.ReadAt(next_, window_.data(), len_)) return false;
    next_ += len_;
    pos_ = 0;
    return true;
  }

  ByteSource& source_;
  std::uint64_t next_;
  std::array<std::uint8_t, 4096> window_{};
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::int32_t I32(const std::uint8_t* p) {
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

// One channel of a bit-field pixel scaled to 0..255. Up to eight bits repeat their pattern
// down the byte (5 bits abcde become abcdeabc), which reaches 255 exactly and matches the
// common decoders; wider channels are scaled with rounding.
struct Channel {
  int shift = 0;
  int bits = 0;
  std::uint32_t max = 0;

  explicit Channel(std::uint32_t mask) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    bits = std::popcount(mask);
    max = mask >> shift;
  }
  std::uint8_t Value(std::uint32_t pixel) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (pixel >> shift) & max;
    if (bits > 8) {
      return static_cast<std::uint8_t>((std::uint64_t{v} * 255 + max / 2) / max);
    }
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) out = (out << bits) | v;
    return static_cast<std::uint8_t>(out >> (PatternBits(bits) - 8));
  }
  // Bits in the repeated pattern before it is cut to eight.
  static int PatternBits(int bits) { return (8 + bits - 1) / bits * bits; }
};

// Turns one stored row into the bitmap's row y (and its alpha).
class RowConverter {
 public:
  RowConverter(const Header& h, const std::vector<RgbPixel>& table)
      : bits_(h.bitCount),
        table_(table),
        red_(h.masks[0]),
        green_(h.masks[1]),
        blue_(h.masks[2]),
        alpha_(h.masks[3]) {}

  bool HasAlpha() const { return alpha_.bits > 0; }

  void Convert(const std::uint8_t* in, Bitmap& bitmap, int y) const {
    std::uint8_t* out = bitmap.Row(y);
    const int width = bitmap.Width();
    for (int x = 0; x < width; ++x, out += 3) {
      if (bits_ <= 8) {
        const int perByte = 8 / bits_;
        const int shift = 8 - bits_ * (x % perByte + 1);
        const std::size_t index = (in[x / perByte] >> shift) & ((1u << bits_) - 1);
        const RgbPixel c = index < table_.size() ? table_[index] : RgbPixel{};
        out[0] = c.blue;
        out[1] = c.green;
        out[2] = c.red;
        continue;
      }
      const std::uint8_t* p = in + static_cast<std::size_t>(x) * (bits_ / 8);
      const std::uint32_t pixel = bits_ == 16 ? U16(p) : U32(p);
      out[0] = blue_.Value(pixel);
      out[1] = green_.Value(pixel);
      out[2] = red_.Value(pixel);
      if (HasAlpha()) bitmap.SetAlpha(x, y, alpha_.Value(pixel));
    }
  }

 private:
  int bits_;
  const std::vector<RgbPixel>& table_;
  Channel red_;
  Channel green_;
  Channel blue_;
  Channel alpha_;
};

// Uncompressed rows; false when the file ends before the last row. The padding of the very
// last row may be missing: some writers drop it. 4-bit and 24-bit rows go straight into the
// bitmap, the others through a row buffer and the converter.
bool ReadPlainRows(ByteSource& source, const Header& h, const RowConverter& converter,
                   Bitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const std::size_t rowBits = static_cast<std::size_t>(width) * h.bitCount;
  const std::size_t rowBytes = (rowBits + 7) / 8;
  const std::uint64_t stride = (rowBits + 31) / 32 * 4;
  const std::uint64_t needed = stride * static_cast<std::uint64_t>(height - 1) + rowBytes;
  if (static_cast<std::uint64_t>(h.dataOffset) + needed > source.Size()) return false;

  const bool direct = h.bitCount == 4 || h.bitCount == 24;
  const bool topDown = h.height < 0;
  if (direct) {
    // The file's rows have the bitmap's layout and stride: all of them in one read, each with
    // its padding (the last one without: it may be missing), which is then cleared.
    std::vector<ByteSource::Piece> pieces(static_cast<std::size_t>(height));
    for (int fileRow = 0; fileRow < height; ++fileRow) {
      const int y = topDown ? fileRow : height - 1 - fileRow;
      pieces[static_cast<std::size_t>(fileRow)] = {
          bitmap.Row(y), fileRow + 1 < height ? static_cast<std::size_t>(stride) : rowBytes};
    }
    if (!source.ReadPieces(h.dataOffset, pieces)) return false;
    const std::size_t padding = static_cast<std::size_t>(stride) - rowBytes;
    for (int y = 0; y < height; ++y) {
      std::uint8_t* row = bitmap.Row(y);
      if (padding > 0) std::memset(row + rowBytes, 0, padding);
      // The low nibble after an odd last pixel is not a pixel; keep it zero like padding.
      if (h.bitCount == 4 && width % 2 == 1) row[rowBytes - 1] &= 0xF0;
    }
    return true;
  }
  std::vector<std::uint8_t> buffer(rowBytes);
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    const int y = topDown ? fileRow : height - 1 - fileRow;
    std::uint8_t* row = buffer.data();
    if (!source.ReadAt(h.dataOffset + stride * static_cast<std::uint64_t>(fileRow), row,
                       rowBytes)) {
      return false;
    }
    converter.Convert(row, bitmap, y);
  }
  return true;
}

// RLE4 and RLE8: runs of one index (RLE4: two alternating nibbles), absolute runs, end of
// line, end of bitmap and delta escapes. put(x, y, index) stores a pixel, y counted from the
// top. A stream that writes outside the picture or ends before its last row is damaged; the
// one exception is the RLE4 nibble that pads an odd width to a whole byte, which some
// encoders fill and which is dropped here.
//
// The work is bounded by the picture, not by the file: once the last row is finished only
// one more escape is looked at (end of line or end of bitmap; anything else would write
// above the top), and escapes that move nowhere (a zero delta) count against a budget of
// one per pixel and row, so no stream, however long, is read past what the picture needs.
template <typename Put>
bool DecodeRle(ByteSource& source, const Header& h, int width, int height, Put put) {
  const int bits = h.bitCount;
  const int limit = bits == 4 ? width + (width % 2) : width;  // RLE4 may fill the padding
  std::uint64_t budget =
      static_cast<std::uint64_t>(limit + 2) * static_cast<std::uint64_t>(height + 1);
  SequentialReader in(source, h.dataOffset);
  int x = 0;
  int y = 0;  // counted from the bottom row, the order of the stream

  auto store = [&](int index) {
    if (x < width) put(x, height - 1 - y, index);
    ++x;
  };

  for (;;) {
    if (budget-- == 0) return false;
    std::uint8_t count = 0;
    std::uint8_t value = 0;
    if (!in.Next(count) || !in.Next(value)) {
      // No end-of-bitmap mark: whole only if every row was finished.
      return y >= height;
    }
    if (y >= height) return count == 0 && value <= 1;  // end of line or of bitmap only
    if (count > 0) {
      if (x + count > limit) return false;
      for (int i = 0; i < count; ++i) {
        store(bits == 8 ? value : i % 2 == 0 ? value >> 4 : value & 0x0F);
      }
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return true;
      case 2: {  // delta: move right and up (towards the top of the picture)
        std::uint8_t dx = 0;
        std::uint8_t dy = 0;
        if (!in.Next(dx) || !in.Next(dy)) return false;
        x += dx;
        if (x > width || y + dy >= height) return false;
        y += dy;
        break;
      }
      default: {  // absolute run of value pixels, padded to a whole 16-bit word
        const int pixels = value;
        if (x + pixels > limit) return false;
        const int bytes = bits == 8 ? pixels : (pixels + 1) / 2;
        std::uint8_t packed = 0;
        for (int i = 0; i < pixels; ++i) {
          if (bits == 8) {
            if (!in.Next(packed)) return false;
            store(packed);
          } else {
            if (i % 2 == 0 && !in.Next(packed)) return false;
            store(i % 2 == 0 ? packed >> 4 : packed & 0x0F);
          }
        }
        if (bytes % 2 == 1 && !in.Next(packed)) return false;
        break;
      }
    }
  }
}

bool DecodeRle4(ByteSource& source, const Header& h, Bitmap& bitmap) {
  return DecodeRle(source, h, bitmap.Width(), bitmap.Height(), [&](int x, int y, int index) {
    std::uint8_t& byte = bitmap.Row(y)[x / 2];
    byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0x0F) | (index << 4)
                                                : (byte & 0xF0) | index);
  });
}

// Pixels the stream skips show colour 0 of the table, as they keep index 0 in a 4-bit picture.
bool DecodeRle8(ByteSource& source, const Header& h, const std::vector<RgbPixel>& table,
                Bitmap& bitmap) {
  auto colour = [&](std::size_t index) { return index < table.size() ? table[index] : RgbPixel{}; };
  const RgbPixel background = colour(0);
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[3 * x] = background.blue;
      row[3 * x + 1] = background.green;
      row[3 * x + 2] = background.red;
    }
  }
  return DecodeRle(source, h, bitmap.Width(), bitmap.Height(), [&](int x, int y, int index) {
    const RgbPixel c = colour(static_cast<std::size_t>(index));
    std::uint8_t* p = bitmap.Row(y) + 3 * x;
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
  });
}

std::string DepthName(const Header& h) {
  std::string name = std::to_string(h.bitCount) + " bit";
  if (IsBitfields(h.compression) && h.masks[3] != 0) name += " RGBA";
  return name;
}

BmpReadResult Decide(ByteSource& source, const PictureLimits& limits) {
  BmpReadResult result;
  Header h;
  if (!ReadHeader(source, h)) return result;
  result.width = static_cast<int>(h.width);
  result.height =
      static_cast<int>(std::min<std::int64_t>(h.height < 0 ? -h.height : h.height, INT_MAX));
  if (!HeaderIsSound(h)) return result;
  if (h.bitCount != 0) result.depth = std::to_string(h.bitCount) + " bit";

  if (!IsAcceptedFormat(h)) {
    result.status = BmpStatus::OtherFormat;
    return result;
  }
  if (result.width > limits.width || result.height > limits.height) {
    result.status = BmpStatus::TooLarge;
    return result;
  }

  const std::uint64_t headersEnd = kFileHeaderSize + h.headerSize;
  if (h.dataOffset < headersEnd || h.dataOffset >= source.Size()) return result;
  if ((h.bitCount == 16 || h.bitCount == 32) && !ReadMasks(source, h)) return result;
  result.depth = DepthName(h);
  std::vector<RgbPixel> table;
  if (h.bitCount <= 8 && !ReadColorTable(source, h, table)) return result;

  // Only now, with format, size and layout checked, does the picture get its memory.
  const bool indexed4 = h.bitCount == 4;
  // Plain rows set every byte; run-length data may skip pixels, which stay zero.
  const bool plain = h.compression != kBiRle4 && h.compression != kBiRle8;
  const PixelFormat format = indexed4 ? PixelFormat::Indexed4 : PixelFormat::TrueColor24;
  std::vector<RgbPixel> bitmapTable = indexed4 ? std::move(table) : std::vector<RgbPixel>{};
  Bitmap bitmap = plain ? Bitmap::ForOverwrite(result.width, result.height, format,
                                               std::move(bitmapTable))
                        : Bitmap(result.width, result.height, format, std::move(bitmapTable));
  bool complete = false;
  if (h.compression == kBiRle4) {
    complete = DecodeRle4(source, h, bitmap);
  } else if (h.compression == kBiRle8) {
    complete = DecodeRle8(source, h, table, bitmap);
  } else {
    complete = ReadPlainRows(source, h, RowConverter(h, table), bitmap);
  }
  if (!complete) return result;
  result.status = BmpStatus::Ok;
  result.bitmap = std::move(bitmap);
  return result;
}

BmpReadResult Read(ByteSource& source, const PictureLimits& limits) {
  BmpReadResult result = Decide(source, limits);
  result.bytesRead = source.BytesRead();
  return result;
}

}  // namespace

BmpReadResult ReadBmp(const std::uint8_t* data, std::size_t size, const PictureLimits& limits) {
  MemorySource source(data, data == nullptr ? 0 : size);
  return Read(source, limits);
}

BmpReadResult ReadBmpFile(const std::string& path, const PictureLimits& limits) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return {};
  struct Closer {
    int descriptor;
    ~Closer() { ::close(descriptor); }
  } closer{descriptor};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) return {};
  FileSource source(descriptor, static_cast<std::uint64_t>(status.st_size));
  return Read(source, limits);
}

}  // namespace korvanta
