#include "image/bmp_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace korvanta {
namespace {

constexpr std::uint64_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;      // OS/2 1.x: 16-bit sizes, 3-byte colours
constexpr std::uint32_t kShortOs2HeaderSize = 16;  // OS/2 2.x cut after the bit count
constexpr std::uint32_t kInfoHeaderSize = 40;      // and every longer version (V4, V5, ...)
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
  virtual bool ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t count) = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t count) override {
    if (offset > size_ || count > size_ - offset) return false;
    if (count > 0) std::memcpy(dst, data_ + offset, count);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::uint64_t size_;
};

class FileSource : public ByteSource {
 public:
  FileSource(std::ifstream& file, std::uint64_t size) : file_(file), size_(size) {}
  std::uint64_t Size() const override { return size_; }
  bool ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t count) override {
    if (offset > size_ || count > size_ - offset) return false;
    if (count == 0) return true;
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(offset));
    file_.read(reinterpret_cast<char*>(dst), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(file_.gcount()) == count;
  }

 private:
  std::ifstream& file_;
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
};

bool IsKnownCompression(std::uint32_t c) {
  return c <= kBiAlphaBitfields || c == kBiCmyk || c == kBiCmykRle8 || c == kBiCmykRle4;
}

bool IsRunLength(std::uint32_t c) {
  return c == kBiRle8 || c == kBiRle4 || c == kBiCmykRle8 || c == kBiCmykRle4;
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

  std::uint8_t info[kInfoHeaderSize]{};  // fields beyond a short header read as zero
  const std::size_t wanted = std::min<std::size_t>(header.headerSize, sizeof info);
  if (!source.ReadAt(kFileHeaderSize, info, wanted)) return false;
  if (header.headerSize == kCoreHeaderSize) {
    header.core = true;
    header.width = U16(info + 4);
    header.height = U16(info + 6);
    header.planes = U16(info + 8);
    header.bitCount = U16(info + 10);
  } else {
    header.width = I32(info + 4);
    header.height = I32(info + 8);
    header.planes = U16(info + 12);
    header.bitCount = U16(info + 14);
    header.compression = U32(info + 16);
    header.colorsUsed = U32(info + 32);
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

bool IsAcceptedFormat(const Header& h) {
  if (h.bitCount == 24) return h.compression == kBiRgb;
  if (h.bitCount == 4) return h.compression == kBiRgb || h.compression == kBiRle4;
  return false;
}

// The colour table of a 4-bit picture; false when it lies outside the file.
bool ReadColorTable(ByteSource& source, const Header& h, std::vector<RgbPixel>& table) {
  const std::uint64_t start = kFileHeaderSize + h.headerSize;
  const std::uint64_t entrySize = h.core ? 3 : 4;
  std::uint64_t count = h.colorsUsed == 0 ? 16 : h.colorsUsed;
  if (h.core && h.dataOffset >= start) {
    // OS/2 1.x has no colour count; a table cut short shows only in where the pixels start.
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

// Uncompressed rows straight into the bitmap; false when the file ends before the last row.
// The padding of the very last row may be missing: some writers drop it.
bool ReadPlainRows(ByteSource& source, const Header& h, Bitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const std::size_t rowBytes = h.bitCount == 24 ? 3 * static_cast<std::size_t>(width)
                                                : (static_cast<std::size_t>(width) + 1) / 2;
  const std::uint64_t stride = bitmap.Stride();
  const std::uint64_t needed = stride * static_cast<std::uint64_t>(height - 1) + rowBytes;
  if (static_cast<std::uint64_t>(h.dataOffset) + needed > source.Size()) return false;

  const bool topDown = h.height < 0;
  for (int fileRow = 0; fileRow < height; ++fileRow) {
    std::uint8_t* row = bitmap.Row(topDown ? fileRow : height - 1 - fileRow);
    if (!source.ReadAt(h.dataOffset + stride * static_cast<std::uint64_t>(fileRow), row,
                       rowBytes)) {
      return false;
    }
    // The low nibble after an odd last pixel is not a pixel; keep it zero like padding.
    if (h.bitCount == 4 && width % 2 == 1) row[rowBytes - 1] &= 0xF0;
  }
  return true;
}

// RLE4: runs of two alternating nibbles, absolute runs, end of line, end of bitmap and delta
// escapes. Pixels the stream skips keep index 0. A stream that writes outside the picture or
// ends before its last row is damaged; the one exception is the nibble that pads an odd
// width to a whole byte, which some encoders fill and which is dropped here.
bool DecodeRle4(ByteSource& source, const Header& h, Bitmap& bitmap) {
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  const int limit = width + (width % 2);  // a run may fill the padding nibble
  SequentialReader in(source, h.dataOffset);
  int x = 0;
  int y = 0;  // counted from the bottom row, the order of the stream
  std::uint8_t* row = bitmap.Row(height - 1);

  auto put = [&](int index) {
    if (x < width) {
      std::uint8_t& byte = row[x / 2];
      byte = static_cast<std::uint8_t>(x % 2 == 0 ? (byte & 0x0F) | (index << 4)
                                                  : (byte & 0xF0) | index);
    }
    ++x;
  };
  auto nextRow = [&](int rows) {
    y += rows;
    if (y < height) row = bitmap.Row(height - 1 - y);
  };

  for (;;) {
    std::uint8_t count = 0;
    std::uint8_t value = 0;
    if (!in.Next(count) || !in.Next(value)) {
      // No end-of-bitmap mark: whole only if every row was finished.
      return y >= height;
    }
    if (count > 0) {
      if (y >= height || x + count > limit) return false;
      for (int i = 0; i < count; ++i) put(i % 2 == 0 ? value >> 4 : value & 0x0F);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        if (y < height) nextRow(1);
        break;
      case 1:  // end of bitmap
        return true;
      case 2: {  // delta: move right and up (towards the top of the picture)
        std::uint8_t dx = 0;
        std::uint8_t dy = 0;
        if (!in.Next(dx) || !in.Next(dy)) return false;
        x += dx;
        if (x > width || y + dy >= height) return false;
        nextRow(dy);
        break;
      }
      default: {  // absolute run of value pixels, padded to a whole 16-bit word
        const int pixels = value;
        if (y >= height || x + pixels > limit) return false;
        const int bytes = (pixels + 1) / 2;
        std::uint8_t packed = 0;
        for (int i = 0; i < pixels; ++i) {
          if (i % 2 == 0 && !in.Next(packed)) return false;
          put(i % 2 == 0 ? packed >> 4 : packed & 0x0F);
        }
        if (bytes % 2 == 1 && !in.Next(packed)) return false;
        break;
      }
    }
  }
}

BmpReadResult Read(ByteSource& source) {
  BmpReadResult result;
  Header h;
  if (!ReadHeader(source, h)) return result;
  result.width = static_cast<int>(h.width);
  result.height =
      static_cast<int>(std::min<std::int64_t>(h.height < 0 ? -h.height : h.height, INT_MAX));
  if (!HeaderIsSound(h)) return result;

  if (!IsAcceptedFormat(h)) {
    result.status = BmpStatus::OtherFormat;
    return result;
  }
  if (result.width > kMaxPictureWidth || result.height > kMaxPictureHeight) {
    result.status = BmpStatus::TooLarge;
    return result;
  }

  const std::uint64_t headersEnd = kFileHeaderSize + h.headerSize;
  if (h.dataOffset < headersEnd || h.dataOffset >= source.Size()) return result;
  std::vector<RgbPixel> table;
  if (h.bitCount == 4 && !ReadColorTable(source, h, table)) return result;

  // Only now, with format, size and layout checked, does the picture get its memory.
  Bitmap bitmap(result.width, result.height,
                h.bitCount == 24 ? PixelFormat::TrueColor24 : PixelFormat::Indexed4,
                std::move(table));
  const bool complete =
      h.compression == kBiRle4 ? DecodeRle4(source, h, bitmap) : ReadPlainRows(source, h, bitmap);
  if (!complete) return result;
  result.status = BmpStatus::Ok;
  result.bitmap = std::move(bitmap);
  return result;
}

}  // namespace

BmpReadResult ReadBmp(const std::uint8_t* data, std::size_t size) {
  MemorySource source(data, data == nullptr ? 0 : size);
  return Read(source);
}

BmpReadResult ReadBmpFile(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return {};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {};
  FileSource source(file, size);
  return Read(source);
}

}  // namespace korvanta
