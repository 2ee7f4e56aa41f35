#include "screen/screen.h"

#include <map>

#include "convert/palette/best_palette.h"
#include "convert/pass/conversion.h"
#include "convert/packing/packing.h"
#include "convert/colours/tvc_colors.h"
#include "machine/tvc_machine.h"

namespace korvanta {
TitleScreen MakeTitleScreen(const Bitmap& picture, const ScreenRequest& request,
                            const ConverterState& baseState, const Settings& baseSettings) {
  const int mode = request.graphicsMode;
  const FittedScreen fitted = FitToScreen(picture, mode, request.fit, TvcRgb(request.border));

  ConverterState state = baseState;
  Settings settings = baseSettings;
  settings.graphicsMode = mode;
  settings.graphics2Colors = {-1, -1};
  settings.graphics4Colors = {-1, -1, -1, -1};
  state.source = fitted.pixels;
  state.sourcePixelFormat = PixelFormat::TrueColor24;
  state.imageLoaded = true;
  state.paletteSlots = {-1, -1, -1, -1};
  if (request.bestPalette && mode == kGraphics4) {
    ApplyChosenPalette(state, settings, BestPalette4(state.source));
  } else if (request.bestPalette && mode == kGraphics2) {
    ApplyChosenPair(state, settings, BestPalette2(state.source));
  } else {
    ConvertImage(state, settings);
    FillPaletteCombos(state, settings);
  }
  const PackingContext context = MakePackingContext(state, settings);

  TitleScreen screen;
  screen.graphicsMode = mode;
  screen.border = request.border;
  screen.video.assign(kScreenBytes, 0);
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < kScreenLines; ++y) {
    BuildRowBytes(state.source, y, context, sprite, mask);
    std::copy(sprite.begin(), sprite.begin() + 64,
              screen.video.begin() + static_cast<std::ptrdiff_t>(y) * 64);
  }

  // The free part of the screen takes one value: the one most of its pixels got. In every mode
  // pixel k of a byte holds the first pixel's bit pattern shifted right by k.
  const int perByte = PixelsPerByte(mode);
  const auto isFree = [&](int x, int y) {
    return x < fitted.left || x >= fitted.left + fitted.width || y < fitted.top ||
           y >= fitted.top + fitted.height;
  };
  std::map<int, long> counts;
  for (int y = 0; y < kScreenLines; ++y) {
    for (int x = 0; x < ScreenColumns(mode); ++x) {
      if (!isFree(x, y)) continue;
      const int position = x % perByte;
      const std::uint8_t byte = screen.video[static_cast<std::size_t>(y * 64 + x / perByte)];
      const int own = PixelOwnBits(position + 1, mode);
      ++counts[((byte & own) << position) & 0xFF];
    }
  }
  if (!counts.empty()) {
    int pattern = counts.begin()->first;
    for (const auto& [bits, count] : counts)
      if (count > counts[pattern]) pattern = bits;
    for (int y = 0; y < kScreenLines; ++y) {
      for (int x = 0; x < ScreenColumns(mode); ++x) {
        if (!isFree(x, y)) continue;
        const int position = x % perByte;
        std::uint8_t& byte = screen.video[static_cast<std::size_t>(y * 64 + x / perByte)];
        const int own = PixelOwnBits(position + 1, mode);
        byte = static_cast<std::uint8_t>((byte & ~own) | ((pattern >> position) & own));
      }
    }
  }

  const std::vector<int> colours = SavedColours(state.source, context);
  screen.paletteCount = static_cast<int>(colours.size());
  for (std::size_t k = 0; k < colours.size() && k < 4; ++k) screen.palette[k] = colours[k];
  return screen;
}

std::vector<std::uint8_t> PaletteRegisterBytes(const TitleScreen& screen) {
  std::vector<std::uint8_t> bytes;
  for (int k = 0; k < screen.paletteCount; ++k)
    bytes.push_back(PaletteRegisterValue(screen.palette[static_cast<std::size_t>(k)]));
  return bytes;
}

Bitmap RenderTitleScreen(const TitleScreen& screen) {
  TvcMachine machine;
  const int mode = screen.graphicsMode;
  machine.Out(TvcMachine::kModePort,
              static_cast<std::uint8_t>(mode == kGraphics2 ? 0 : mode == kGraphics4 ? 1 : 2));
  for (int k = 0; k < 4; ++k) {
    machine.Out(static_cast<std::uint8_t>(TvcMachine::kPalettePort + k),
                TvcMachine::PaletteValue(screen.palette[static_cast<std::size_t>(k)]));
  }
  machine.Out(TvcMachine::kBorderPort, TvcMachine::BorderValue(screen.border));
  std::copy(screen.video.begin(), screen.video.end(), machine.Video().begin());
  return machine.RenderScreen();
}

}  // namespace korvanta
