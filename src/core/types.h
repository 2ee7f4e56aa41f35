#pragma once
// Small value types shared by every layer of the converter.
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvanta {

// A TVC colour index 0..15: bit 0 blue, bit 1 red, bit 2 green, bit 3 bright.
using TvcColor = int;

// One pixel in the byte order of a 24-bit BMP row.
struct RgbPixel {
  std::uint8_t blue = 0;
  std::uint8_t green = 0;
  std::uint8_t red = 0;
  friend bool operator==(const RgbPixel&, const RgbPixel&) = default;
};

enum class PixelFormat : std::uint8_t { None, Indexed4, TrueColor24, Other };

// Item indexes of the graphics-mode and file-type radio groups.
enum GraphicsMode : int { kGraphics2 = 0, kGraphics4 = 1, kGraphics16 = 2 };
// The file types; the C header came after the three of the window's first design.
enum ExportMode : int { kExportAsm = 0, kExportBin = 1, kExportMaskBin = 2, kExportC = 3 };

inline constexpr int kMaxPictureWidth = 512;
inline constexpr int kMaxPictureHeight = 480;
// The most pictures (animation frames times sheet cells) one command takes on: a 512 x 480
// sheet cut into 2 x 2 cells still fits, so every real sheet does, while the work and memory
// of a command stay bounded whatever its files hold.
inline constexpr std::size_t kMaxPictures = 65536;

// The fourteen colour-correction values, black first, then colours 1..6 and 9..15.
using ColorTolerances = std::array<int, 14>;
// The Graphics 4 palette: four TVC colours in slot order, -1 for an empty slot.
using PaletteSlots = std::array<int, 4>;

}  // namespace korvanta
