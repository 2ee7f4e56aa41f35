#pragma once
// TVC video bytes: which bits a pixel contributes to the sprite and mask bytes in each
// graphics mode, and the row byte builder that every writer uses.
#include <cstdint>
#include <memory>
#include <vector>

#include "convert/match/colour_match.h"
#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

// 8, 4 or 2; 2 for any other mode index.
int PixelsPerByte(int graphicsMode);
// ceil(width / PixelsPerByte)
int BytesPerRow(int width, int graphicsMode);

// The pixel's bits in the sprite byte (mask false) or the mask byte (mask true) at position
// 1..PixelsPerByte. value is a TvcColor in Graphics 2 and 16, a palette slot (0..3, 255 for
// none, or a 4-bit source's index) in Graphics 4. transparentColor is the Graphics 16
// transparent colour, -1 for none. Positions outside the byte and unknown modes give 0;
// in Graphics 16 a value above 15 that is not transparent raises ERangeError.
std::uint8_t PixelBits(int position, int value, bool mask, int graphicsMode, int transparentColor);

// Every bit the pixel at position 1..PixelsPerByte owns: the mask bits of a transparent pixel.
std::uint8_t PixelOwnBits(int position, int graphicsMode);

// Everything a writer needs to turn source pixels into values and bits.
struct PackingContext {
  int graphicsMode = kGraphics4;
  int transparentColor = 0;
  PaletteSlots paletteSlots{-1, -1, -1, -1};
  ColorTolerances tolerances = kDefaultColorTolerances;
  // The picture's values when they are not a function of each pixel alone (NeedsValueMap):
  // made once for the source the context was made for, the same values the preview shows.
  std::shared_ptr<const ValueMap> values;
  // The chain's colour of every pixel of an opaque 24-bit source, for Graphics 2 and 16 without
  // a value map: the conversion pass's own when it covers the source, else classified once
  // for the context. Used only where it covers the source under the context's tolerances.
  std::shared_ptr<const ClassifiedPixels> classified = nullptr;
};
PackingContext MakePackingContext(const ConverterState& state, const Settings& settings);

// A pixel's value for PixelBits: from the context's value map when it covers the source;
// otherwise for a 24-bit source FindPaletteSlot in Graphics 4 and
// ClassifyColor otherwise (taken from the context's classified colours where they cover the
// source); for a 4-bit source its raw colour-table index.
int PixelValue(const Bitmap& source, int x, int y, const PackingContext& context);

// The sprite and mask bytes of row y (BytesPerRow each): each row starts a new byte, the
// positions of a partial last byte stay 0 in both. A picture with an alpha plane takes its
// mask from the alpha alone, as the artist drew it: a transparent pixel (IsTransparent) sets
// all of its mask bits and no sprite bit; every other pixel is opaque and written in its own
// colour, also colour 0..5 in Graphics 2, slot 0 in Graphics 4 and the transparent colour in
// Graphics 16. A picture without alpha takes transparency from the colours (PixelBits).
void BuildRowBytes(const Bitmap& source, int y, const PackingContext& context,
                   std::vector<std::uint8_t>& sprite, std::vector<std::uint8_t>& mask);

// The TVC colours the saved pixel values stand for: the four palette slots in Graphics 4 (for
// a 4-bit picture without a value map, whose indices are written as slots, its colour-table
// entries 0..3), the colours of bit 0 and bit 1 in Graphics 2; nothing in Graphics 16.
std::vector<int> SavedColours(const Bitmap& source, const PackingContext& context);

// The byte a TVC palette register takes for a colour: -I-G-R-B (intensity bit 6, green 4,
// red 2, blue 0), the bits of a right-hand Graphics 16 pixel of that colour. ERangeError
// outside 0..15.
std::uint8_t PaletteRegisterValue(int colour);
// The colour whose register value is value, or -1 when bits 1, 3, 5 or 7 are set.
int ColourOfPaletteRegister(int value);

}  // namespace korvanta
