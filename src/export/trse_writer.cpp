#include "export/trse_writer.h"

#include <algorithm>

#include "convert/packing/packing.h"
#include "core/errors.h"

namespace korvanta {

std::uint8_t GetTrseRowBytes(int width, int graphicsMode) {
  const int perByte = PixelsPerByte(graphicsMode);
  int count = width / perByte;
  if (count > 255) throw ERangeError();
  if (width % perByte != 0) {
    ++count;
    if (count > 255) throw EIntOverflow();
  }
  return static_cast<std::uint8_t>(count);
}

void WriteTrseHeader(BinFile& out, const Bitmap& source, int graphicsMode, bool withMask) {
  out.WriteByte(withMask ? kTrseMaskedSprite : kTrsePlainSprite);
  const std::uint8_t rowBytes = GetTrseRowBytes(source.Width(), graphicsMode);
  const auto height = static_cast<std::uint8_t>(std::min(source.Height(), 255));
  out.WriteByte(rowBytes);
  out.WriteByte(height);
}

}  // namespace korvanta
