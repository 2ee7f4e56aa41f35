#pragma once
// The conversion pass: every source pixel classified into the preview for the chosen
// graphics mode, and the Graphics 4 palette found in the order colours first appear.
#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/types.h"
#include "core/user_interface.h"

namespace korvanta {

// Makes the preview a copy of the source (size, format, colour table) painted white; with no
// source picture the preview becomes empty too.
void ClearPreview(ConverterState& state);

// The pass itself; false (after emptying the preview and the palette) when the source has no
// positive width. Uses settings.graphicsMode and state.colorTolerances; allocates nothing per
// pixel.
bool ConvertImage(ConverterState& state, const Settings& settings);

// The items of the four palette lists: in Graphics 4 with slot 0 filled, the slot colours in
// slot order, each list selecting its own slot (settings.paletteSelection := 0,1,2,3).
void FillPaletteCombos(ConverterState& state, Settings& settings);

// Applies the lists' arrangement to the palette. True without looking at the lists unless the
// source is 24-bit and the mode is Graphics 4; false after the duplicate warning through
// ui.ShowError when two lists select the same item.
bool CheckPaletteCombos(ConverterState& state, const Settings& settings, UserInterface& ui);

// The first slot whose colour lies strictly within 50 of the pixel in blue, green and red;
// 255 when none. An empty slot (-1) looked at raises ERangeError.
int FindPaletteSlot(RgbPixel pixel, const PaletteSlots& paletteSlots);

// ConvertImage, FillPaletteCombos, then ui.ConversionRefreshed(quick). False, with nothing
// else refreshed, when the pass found no picture.
bool RefreshConversion(ConverterState& state, Settings& settings, UserInterface& ui, bool quick);

inline constexpr const char* kDuplicatePaletteMessage =
    "A Palette színek között nem lehet 2 egyforma! Konvertálás előtt állítsd át eltérő színekre!";

}  // namespace korvanta
