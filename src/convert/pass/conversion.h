#pragma once
// The conversion pass: every source pixel classified into the preview for the chosen
// graphics mode, and the Graphics 4 palette found in the order colours first appear.
#include <array>

#include "convert/converter_state.h"
// The palette lists that RefreshConversion fills.
#include "convert/palette/palette_lists.h"
#include "core/settings.h"
#include "core/types.h"
#include "core/user_interface.h"

namespace korvanta {

// Makes the preview a copy of the source (size, format, colour table) painted white; with no
// source picture the preview becomes empty too.
void ClearPreview(ConverterState& state);

// The pass itself. Pictures that need a value map (another match method, dithering, a chosen
// Graphics 2 pair or Graphics 4 palette) go through BuildValueMap, with the Graphics 4 palette
// detected among the opaque pixels unless one is chosen; all others take the plain classifying
// pass, pictures with an alpha plane too: their transparent pixels show the colour of sprite
// bits 0 (black, or slot 0 in Graphics 4) and take no part in the palette, and the preview is
// the one the value map would give.
// False (after emptying the preview and the palette) when the source has no
// positive width. Uses settings.graphicsMode and state.colorTolerances; allocates nothing per
// pixel.
//
// In Graphics 2 and 16, where each pixel's colour depends on that pixel alone, a large picture
// is converted in two threads that take its rows in chunks: the preview and the kept colours
// are byte for byte those of one thread. threads says One or Two to choose (tests compare them;
// with Two the second thread helps only if it starts before the rows are all taken).
enum class PassThreads { BySize, One, Two };
bool ConvertImage(ConverterState& state, const Settings& settings,
                  PassThreads threads = PassThreads::BySize);

// Graphics 4: makes colours the palette, as if the user had picked them in the four lists
// (settings.graphics4Colors, then ConvertImage and FillPaletteCombos, so that the lists
// hold the colours in slot order and CheckPaletteCombos hands them to the writers). The
// palette stays chosen for later passes until graphics4Colors is reset to -1s. False when
// there is no picture.
bool ApplyChosenPalette(ConverterState& state, Settings& settings,
                        const std::array<int, 4>& colours);
// Graphics 2: the colours for bit 0 and bit 1 (settings.graphics2Colors), then ConvertImage.
bool ApplyChosenPair(ConverterState& state, Settings& settings, const std::array<int, 2>& colours);

// ConvertImage, FillPaletteCombos, then ui.ConversionRefreshed(). False, with nothing
// else refreshed, when the pass found no picture.
bool RefreshConversion(ConverterState& state, Settings& settings, UserInterface& ui);

}  // namespace korvanta
