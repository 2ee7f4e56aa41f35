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

#include "image/bmp_header.h"
#include "image/bmp_rle.h"
#include "image/bmp_source.h"

namespace korvanta {
namespace {

using namespace bmp;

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

