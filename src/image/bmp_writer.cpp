#include "image/bmp_writer.h"

#include <limits>

#include "core/errors.h"
#include "core/file_output.h"

namespace korvanta {
namespace {

constexpr std::uint32_t kHeadersSize = 14 + 40;
constexpr std::uint32_t kPixelsPerMetre = 2834;  // 72 dots per inch
constexpr std::size_t kMinIndexedTable = 16;

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// The file's bytes in order, handed to put(data, size) in pieces: the headers and colour
// table, then each row as it lies in the bitmap (no copy of the picture is made for a file).
template <typename Put>
void EmitBmp(const Bitmap& bitmap, Put&& put) {
  const PixelFormat format = bitmap.Format();
  if (format != PixelFormat::TrueColor24 && format != PixelFormat::Indexed4) throw ERangeError();
  const bool indexed = format == PixelFormat::Indexed4;
  const int width = bitmap.Width();
  const int height = bitmap.Height();
  if (width <= 0 || height <= 0) throw ERangeError();

  // A 4-bit file without colours would make readers take 16 entries out of the pixel data,
  // so an empty table goes out as 16 black entries.
  std::vector<RgbPixel> table = bitmap.ColorTable();
  if (indexed && table.empty()) table.resize(kMinIndexedTable);

  const std::uint64_t stride = bitmap.Stride();
  const std::uint64_t imageSize = stride * static_cast<std::uint64_t>(height);
  const std::uint64_t dataOffset = kHeadersSize + 4 * static_cast<std::uint64_t>(table.size());
  const std::uint64_t fileSize = dataOffset + imageSize;
  if (fileSize > std::numeric_limits<std::uint32_t>::max()) throw ERangeError();

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(dataOffset));
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(fileSize));
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, static_cast<std::uint32_t>(dataOffset));

  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  Put32(out, static_cast<std::uint32_t>(height));  // positive: rows go bottom-up
  Put16(out, 1);
  Put16(out, indexed ? 4 : 24);
  Put32(out, 0);  // no compression
  Put32(out, static_cast<std::uint32_t>(imageSize));
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, static_cast<std::uint32_t>(table.size()));
  Put32(out, 0);

  for (const RgbPixel& entry : table) {
    out.push_back(entry.blue);
    out.push_back(entry.green);
    out.push_back(entry.red);
    out.push_back(0);
  }
  put(out.data(), out.size());

  // Only the pixel bytes come from the bitmap; padding, and the nibble after an odd last
  // 4-bit pixel, are written as zero whatever the bitmap holds there.
  const std::size_t rowBytes =
      indexed ? (static_cast<std::size_t>(width) + 1) / 2 : 3 * static_cast<std::size_t>(width);
  const bool halfByte = indexed && width % 2 == 1;
  const std::size_t whole = halfByte ? rowBytes - 1 : rowBytes;
  static constexpr std::uint8_t kZeros[4] = {};
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.Row(y);
    put(row, whole);
    if (halfByte) {
      const auto last = static_cast<std::uint8_t>(row[whole] & 0xF0);
      put(&last, 1);
    }
    put(kZeros, static_cast<std::size_t>(stride) - rowBytes);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
  std::vector<std::uint8_t> bytes;
  EmitBmp(bitmap, [&bytes, &bitmap](const std::uint8_t* data, std::size_t size) {
    if (bytes.empty()) bytes.reserve(size + bitmap.Stride() * static_cast<std::size_t>(bitmap.Height()));
    bytes.insert(bytes.end(), data, data + size);
  });
  return bytes;
}

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  // Rows gather in a piece of at least the file layer's buffer size, which the layer hands to
  // the system as it is: one copy of each row into memory that stays in the cache, instead
  // of the whole file built in fresh memory first.
  constexpr std::size_t kPiece = OutputFile::kBufferSize;
  BinFile file;
  std::vector<std::uint8_t> piece;
  // Opened with the first bytes, once the picture has passed the checks: a picture that cannot
  // be written leaves no file behind.
  EmitBmp(bitmap, [&](const std::uint8_t* data, std::size_t size) {
    if (!file.IsOpen()) {
      file.Open(path);
      piece.reserve(kPiece + bitmap.Stride());
    }
    piece.insert(piece.end(), data, data + size);
    if (piece.size() >= kPiece) {
      file.WriteBytes(piece);
      piece.clear();
    }
  });
  file.WriteBytes(piece);
  file.Close();
}

}  // namespace korvanta
