#pragma once
// A title screen: a picture fitted to the whole screen of a mode (screen_fit), converted by the
// colour engine with the user's settings (matching, dithering, the best palette), as the
// 15,360 bytes of the video memory and the palette register values, and shown as the TVC
// shows it.
#include <array>
#include <cstdint>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "image/bitmap.h"
#include "screen/screen_fit.h"

namespace korvanta {

inline constexpr std::size_t kScreenBytes = 64 * kScreenLines;  // 15,360

struct ScreenRequest {
  int graphicsMode = kGraphics4;
  ScreenFit fit = ScreenFit::Contain;
  int border = 0;            // TVC colour of the border and of the screen the picture leaves free
  bool bestPalette = false;  // Graphics 4: the best four colours; Graphics 2: the best pair
};

struct TitleScreen {
  int graphicsMode = kGraphics4;
  int border = 0;
  std::vector<std::uint8_t> video;  // kScreenBytes: 240 lines of 64 bytes
  // The TVC colours of the palette registers: Graphics 4 slots 0..3, Graphics 2 bit 0 and 1
  // (then the last two are unused); Graphics 16 has none (paletteCount 0).
  std::array<int, 4> palette{0, 0, 0, 0};
  int paletteCount = 0;
};

// Fits and converts picture. settings gives the matching, dithering and its strength (its mode
// is set to the request's); state gives the colour corrections. The border colour fills what
// the picture leaves free, with the one value the conversion gave those pixels (dithering never
// speckles it).
TitleScreen MakeTitleScreen(const Bitmap& picture, const ScreenRequest& request,
                            const ConverterState& state, const Settings& settings);

// The bytes of the palette registers (-I-G-R-B), paletteCount of them.
std::vector<std::uint8_t> PaletteRegisterBytes(const TitleScreen& screen);

// The screen as the TVC shows it (512 x 480), by the emulated machine's video output.
Bitmap RenderTitleScreen(const TitleScreen& screen);

}  // namespace korvanta
