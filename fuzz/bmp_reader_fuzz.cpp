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
