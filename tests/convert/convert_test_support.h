/*
 * Turns colour or index callbacks into bitmaps and wraps a bitmap in a converter state, so a test
 * can go straight from a lambda to a conversion pass. RgbRow goes through RgbPicture, and
 * StateWith takes the result of any builder.
 */
#pragma once
// Small builders shared by the convert tests: pictures in memory; BMP files, the user
// interface and the temporary folder come from support/.
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "convert/converter_state.h"
#include "core/types.h"
#include "core/user_interface.h"
#include "image/bitmap.h"
#include "support/bmp_builder.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace korvanta::test {

// Takes red first but fills the pixel blue first, the order of its fields. The casts keep the low
// eight bits, so 256 would become 0.
constexpr RgbPixel Rgb(int r, int g, int b) {
  return RgbPixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                  static_cast<std::uint8_t>(r)};
}

// Calls pixel once per position, top row first and left to right; callbacks that draw random
// numbers or restart a seed at x == 0 depend on this order.
inline Bitmap RgbPicture(int width, int height, const std::function<RgbPixel(int, int)>& pixel) {
  Bitmap bitmap(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.SetPixel(x, y, pixel(x, y));
  }
  return bitmap;
}

// One row of the given colours.
inline Bitmap RgbRow(const std::vector<RgbPixel>& pixels) {
  return RgbPicture(static_cast<int>(pixels.size()), 1,
                    [&](int x, int) { return pixels[static_cast<std::size_t>(x)]; });
}

// The table may be shorter than the indices used: a test pairs four entries with index 6.
inline Bitmap IndexedPicture(int width, int height, std::vector<RgbPixel> table,
                             const std::function<int(int, int)>& index) {
  Bitmap bitmap(width, height, PixelFormat::Indexed4, std::move(table));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.SetIndex(x, y, index(x, y));
  }
  return bitmap;
}

inline ConverterState StateWith(Bitmap source) {
  ConverterState state;
  // Read the format before the move below empties source.
  state.sourcePixelFormat = source.Format();
  state.source = std::move(source);
  return state;
}

using testing_support::ScriptedUi;

using testing_support::EncodeTestBmp;
using TempFolder = korvanta::testing_support::TempFolder;

}  // namespace korvanta::test
