// Feeds arbitrary bytes to the picture reader (BMP, PNG, GIF by their first bytes). Whatever
// it accepts must be frames of the declared size within the limits, every pixel readable; a
// refusal carries no frames. An accepted PNG or GIF frame is also written as a PNG and must
// read back with the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/picture_file.h"
#include "image/png_writer.h"

namespace {

bool SamePixels(const korvanta::Bitmap& a, const korvanta::Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.DisplayColor(x, y) != b.DisplayColor(x, y) || a.Alpha(x, y) != b.Alpha(x, y)) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvanta;
  const PictureReadResult result = ReadPicture(data, size);
  if (result.status != PictureStatus::Ok) {
    if (!result.frames.empty()) std::abort();
    return 0;
  }
  if (result.frames.empty() || result.width > kMaxPictureWidth ||
      result.height > kMaxPictureHeight) {
    std::abort();
  }
  unsigned sum = 0;
  for (const Bitmap& frame : result.frames) {
    if (frame.Width() != result.width || frame.Height() != result.height) std::abort();
    for (int y = 0; y < frame.Height(); ++y) {
      for (int x = 0; x < frame.Width(); ++x) {
        const RgbPixel shown = frame.DisplayColor(x, y);
        sum += shown.blue + shown.green + shown.red + frame.Alpha(x, y);
      }
    }
  }
  if (result.container != "BMP") {
    const Bitmap& last = result.frames.back();
    const std::vector<std::uint8_t> encoded = EncodePng(last);
    const PictureReadResult again = ReadPicture(encoded.data(), encoded.size());
    if (again.status != PictureStatus::Ok || !SamePixels(again.frames.at(0), last)) std::abort();
  }
  return sum == 0xFFFFFFFFu ? 1 : 0;
}
