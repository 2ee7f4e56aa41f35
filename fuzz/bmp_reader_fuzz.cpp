// Feeds arbitrary bytes to the BMP reader; an accepted picture is read pixel by pixel and
// encoded again, so the reader's output must be a bitmap the rest of the program can use.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/bmp_reader.h"
#include "image/bmp_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvanta;
  const BmpReadResult result = ReadBmp(data, size);
  if (result.status != BmpStatus::Ok) {
    if (!result.bitmap.Empty()) std::abort();
    return 0;
  }
  const Bitmap& bitmap = result.bitmap;
  if (bitmap.Width() != result.width || bitmap.Height() != result.height ||
      bitmap.Width() > kMaxPictureWidth || bitmap.Height() > kMaxPictureHeight) {
    std::abort();
  }
  // Only a 4-bit file stays indexed; alpha comes only from a file that names an alpha channel.
  const bool fourBit = result.depth == "4 bit";
  if ((bitmap.Format() == PixelFormat::Indexed4) != fourBit) std::abort();
  if (!fourBit && bitmap.Format() != PixelFormat::TrueColor24) std::abort();
  if (bitmap.HasAlpha() && !result.depth.ends_with(" RGBA")) std::abort();
  // The work is bounded by the picture: its rows at 32 bits, or one 4-byte escape per pixel
  // and row of a run-length stream, plus headers, colour table and the read window.
  const std::uint64_t bound = 64 * 1024 + 4ull * (static_cast<std::uint64_t>(bitmap.Width()) + 3) *
                                              (static_cast<std::uint64_t>(bitmap.Height()) + 1) * 2;
  if (result.bytesRead > bound) std::abort();
  unsigned sum = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const RgbPixel shown = bitmap.DisplayColor(x, y);
      sum += shown.blue + shown.green + shown.red;
    }
  }
  const std::vector<std::uint8_t> encoded = EncodeBmp(bitmap);
  // What the writer makes, the reader must read back as the same rows and colour table.
  const BmpReadResult again = ReadBmp(encoded.data(), encoded.size());
  if (again.status != BmpStatus::Ok || again.bitmap.Format() != bitmap.Format() ||
      again.bitmap.Width() != bitmap.Width() || again.bitmap.Height() != bitmap.Height() ||
      (!bitmap.ColorTable().empty() && again.bitmap.ColorTable() != bitmap.ColorTable())) {
    std::abort();
  }
  for (int y = 0; y < bitmap.Height(); ++y) {
    if (std::memcmp(again.bitmap.Row(y), bitmap.Row(y), bitmap.Stride()) != 0) std::abort();
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
