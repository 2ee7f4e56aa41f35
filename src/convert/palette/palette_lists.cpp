#include "convert/palette/palette_lists.h"

#include <cstdlib>

#include "convert/colours/tvc_colors.h"
#include "core/errors.h"

namespace korvanta {

void FillPaletteCombos(ConverterState& state, Settings& settings) {
  if (settings.graphicsMode != kGraphics4 || state.paletteSlots[0] <= -1) return;
  state.paletteListColors.clear();
  for (const int color : state.paletteSlots) {
    TvcColorName(color);  // an empty slot is a range error, as for the list's name lookup
    state.paletteListColors.push_back(color);
  }
  settings.paletteSelection = {0, 1, 2, 3};
}

bool CheckPaletteCombos(ConverterState& state, const Settings& settings, UserInterface& ui) {
  if (state.sourcePixelFormat != PixelFormat::TrueColor24 || settings.graphicsMode != kGraphics4) {
    return true;
  }
  const auto& selected = settings.paletteSelection;
  for (std::size_t a = 0; a < selected.size(); ++a) {
    for (std::size_t b = a + 1; b < selected.size(); ++b) {
      if (selected[a] == selected[b]) {
        ui.ShowError(kDuplicatePaletteMessage);
        return false;
      }
    }
  }
  PaletteSlots arranged{};
  for (std::size_t k = 0; k < selected.size(); ++k) {
    const int item = selected[k];
    if (item < 0 || static_cast<std::size_t>(item) >= state.paletteListColors.size()) {
      throw ERangeError();
    }
    arranged[k] = state.paletteListColors[static_cast<std::size_t>(item)];
  }
  state.paletteSlots = arranged;
  return true;
}

int FindPaletteSlot(RgbPixel pixel, const PaletteSlots& paletteSlots) {
  for (std::size_t i = 0; i < paletteSlots.size(); ++i) {
    const RgbPixel& t = TvcRgb(paletteSlots[i]);
    if (std::abs(pixel.blue - t.blue) < 50 && std::abs(pixel.green - t.green) < 50 &&
        std::abs(pixel.red - t.red) < 50) {
      return static_cast<int>(i);
    }
  }
  return 255;
}

}  // namespace korvanta
