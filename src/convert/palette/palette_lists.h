#pragma once
// The four palette lists of Graphics 4 (the colours they offer, kept in
// ConverterState::paletteListColors, and the user's arrangement of them), and the slot a
// colour takes in the palette.
#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/types.h"
#include "core/user_interface.h"

namespace korvanta {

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

inline constexpr MessageId kDuplicatePaletteMessage = MessageId::SamePaletteColours;

}  // namespace korvanta
