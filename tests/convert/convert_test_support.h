#pragma once
// Small builders shared by the convert tests: pictures in memory, BMP files on disk, a
// recording user interface and a temporary folder.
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
#include "support/temp_folder.h"

namespace korvanta::test {

constexpr RgbPixel Rgb(int r, int g, int b) {
  return RgbPixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                  static_cast<std::uint8_t>(r)};
}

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
  state.sourcePixelFormat = source.Format();
  state.source = std::move(source);
  return state;
}

// Everything the commands told the user, in order.
class RecordingUi : public UserInterface {
 public:
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }
  bool AskYesNo(const std::string&) override { return true; }
  bool ConfirmSave(const std::string&) override { return true; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::optional<std::string> AskSaveFileName(SaveDialogKind, const std::string&) override {
    return std::nullopt;
  }
  void PictureUnreadable(const std::string& path) override { unreadable.push_back(path); }
  void CommandButtonsEnabled(bool enabled) override { buttons.push_back(enabled); }
  void ConversionRefreshed(bool quick) override {
    refreshes.push_back(quick);
    if (failOnRefresh) throw std::runtime_error("refresh failed");
  }

  std::vector<std::string> statuses, errors, messages, unreadable;
  std::vector<bool> buttons, refreshes;
  bool failOnRefresh = false;
};

// A BMP file as a plain writer lays it out: 14-byte file header, 40-byte information header,
// colour table (blue, green, red, 0), rows bottom-up padded to 4 bytes. bits is 4, 8 or 24;
// pixel(x, y) gives the colour index (4, 8 bits) or the packed 0xRRGGBB value (24 bits).
inline std::vector<std::uint8_t> BmpBytes(int width, int height, int bits,
                                          const std::vector<RgbPixel>& table,
                                          const std::function<std::uint32_t(int, int)>& pixel) {
  const std::size_t stride = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  const std::size_t dataOffset = 14 + 40 + 4 * table.size();
  std::vector<std::uint8_t> out(dataOffset + stride * static_cast<std::size_t>(height), 0);
  const auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put(2, static_cast<std::uint32_t>(out.size()), 4);
  put(10, static_cast<std::uint32_t>(dataOffset), 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bits), 2);
  put(46, static_cast<std::uint32_t>(table.size()), 4);
  for (std::size_t i = 0; i < table.size(); ++i) {
    out[54 + 4 * i] = table[i].blue;
    out[55 + 4 * i] = table[i].green;
    out[56 + 4 * i] = table[i].red;
  }
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = out.data() + dataOffset + stride * static_cast<std::size_t>(height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, y);
      if (bits == 24) {
        row[3 * x] = static_cast<std::uint8_t>(v);
        row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
      } else if (bits == 8) {
        row[x] = static_cast<std::uint8_t>(v);
      } else {
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 == 0 ? (v & 15) << 4 : (v & 15));
      }
    }
  }
  return out;
}

using TempFolder = korvanta::testing_support::TempFolder;

}  // namespace korvanta::test
