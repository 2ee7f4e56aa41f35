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

// The file's bytes in order as spans: the headers and colour table, then each row as it lies
// in the bitmap (no copy of the picture is made for a file). The spans point into the bitmap
// and into the held bytes, which stay where they are when the pieces are moved.
struct BmpPieces {
  std::vector<std::uint8_t> header;     // headers and colour table
  std::vector<std::uint8_t> lastBytes;  // the last byte of each row of an odd-width 4-bit picture
  std::vector<ByteSpan> spans;
  std::size_t fileSize = 0;
};

BmpPieces LayOut(const Bitmap& bitmap) {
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

  BmpPieces pieces;
  pieces.fileSize = static_cast<std::size_t>(fileSize);
  std::vector<std::uint8_t>& out = pieces.header;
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

  // Only the pixel bytes come from the bitmap; padding, and the nibble after an odd last
  // 4-bit pixel, are written as zero whatever the bitmap holds there.
  const std::size_t rowBytes =
      indexed ? (static_cast<std::size_t>(width) + 1) / 2 : 3 * static_cast<std::size_t>(width);
  const bool halfByte = indexed && width % 2 == 1;
  const std::size_t whole = halfByte ? rowBytes - 1 : rowBytes;
  const std::size_t padding = static_cast<std::size_t>(stride) - rowBytes;
  static constexpr std::uint8_t kZeros[4] = {};
  if (halfByte) pieces.lastBytes.resize(static_cast<std::size_t>(height));
  pieces.spans.reserve(1 + static_cast<std::size_t>(height) * 3);
  pieces.spans.push_back({out.data(), out.size()});
  for (int y = height - 1; y >= 0; --y) {
    const std::uint8_t* row = bitmap.Row(y);
    pieces.spans.push_back({row, whole});
    if (halfByte) {
      std::uint8_t& last = pieces.lastBytes[static_cast<std::size_t>(y)];
      last = static_cast<std::uint8_t>(row[whole] & 0xF0);
      pieces.spans.push_back({&last, 1});
    }
    if (padding > 0) pieces.spans.push_back({kZeros, padding});
  }
  return pieces;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
  const BmpPieces pieces = LayOut(bitmap);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(pieces.fileSize);
  for (const ByteSpan& span : pieces.spans) bytes.insert(bytes.end(), span.data, span.data + span.size);
  return bytes;
}

void WriteBmpFile(const std::string& path, const Bitmap& bitmap) {
  // Laid out before the file is opened: a picture that cannot be written leaves no file behind.
  // The rows then go from the bitmap to the system as they are.
  const BmpPieces pieces = LayOut(bitmap);
  BinFile file;
  file.Open(path);
  file.WriteSpans(pieces.spans);
  file.Close();
}

}  // namespace korvanta
