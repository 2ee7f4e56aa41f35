#pragma once
// How the colour of one pixel is taken from the source picture, once for all its readers.
#include <cstdint>

#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

// A 24-bit pixel; x beyond 4095 is a range error (rows are read as arrays of 4096 pixels).
RgbPixel ReadRgbPixel(const Bitmap& source, int x, int y);

// The raw 4-bit index (nibble) of pixel x of row y: even x high nibble, odd x low nibble.
int ReadRawIndex(const Bitmap& source, int x, int y);

// The colour table of a 4-bit picture as the conversion reads it: at most 255 entries.
struct SourcePalette {
  RgbPixel entries[256]{};
  int count = 0;  // sourcePaletteCount
};
SourcePalette TakeSourcePalette(const Bitmap& source);

// A 4-bit pixel through the colour table: index below count gives that entry, any other
// index gives grey 145,145,145.
RgbPixel ReadIndexedPixel(const SourcePalette& palette, int index);

// The pixel as the conversion reads it: 24-bit bytes, or the 4-bit index through the table.
RgbPixel ReadSourcePixel(const Bitmap& source, const SourcePalette& palette, int x, int y);

}  // namespace korvanta
