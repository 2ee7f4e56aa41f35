#pragma once
// The colour engine beside the threshold chain: which TVC colours a pixel may take in each
// graphics mode, how one pixel is matched to them (the chain, or the nearest colour in
// Oklab), and the per-picture map of chosen values that the preview and the writers share
// whenever a pixel's value is more than a function of its own colour.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "convert/nearest/nearest_table.h"
#include "core/settings.h"
#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

// The colours a mode allows, numbered by the value a pixel stores: in Graphics 16 the TVC
// colour itself, in Graphics 4 the palette slot, in Graphics 2 the bit (0 or 1).
struct AllowedColours {
  int mode = kGraphics16;
  int count = 16;
  std::array<int, 16> colour{};  // value -> TVC colour
  bool chosenPair = false;       // Graphics 2 with two colours the user chose
};

// slots: the Graphics 4 palette (an empty slot shows black); pair: the Graphics 2 colours
// (-1, -1 for black and white).
AllowedColours AllowedColoursFor(int mode, const PaletteSlots& slots, std::array<int, 2> pair);

// Matches pixels to the allowed colours. Nearest colours come from a NearestTable kept between
// passes; the chain remembers every colour it has matched (pictures hold far fewer colours
// than pixels, and dithering revisits the same few offsets).
//
// Nearest: the smallest Oklab distance. The chain: ClassifyColor, then in Graphics 2 colours
// 6..15 give bit 1; in Graphics 4 the first slot holding the colour, else the slot nearest
// by sum of absolute RGB differences; a chosen Graphics 2 pair is matched the same way, as
// two slots, so that each pixel takes the nearer of the two. Ties always go to the lower TVC colour
// index, and between slots holding the same colour to the lower slot, so that rearranging the slots
// never changes which colour a pixel shows.
class ColourMatcher {
 public:
  ColourMatcher(const AllowedColours& allowed, int method, const ColorTolerances& tolerances);

  int Match(RgbPixel pixel) {
    if (nearest_) return (*nearest_)->Lookup(pixel);
    return MatchCached(pixel);
  }
  // Without the chain's memory: for dithered colours, which seldom come twice, so that a
  // memory of them would only miss the caches.
  int MatchOnce(RgbPixel pixel) {
    if (nearest_) return (*nearest_)->Lookup(pixel);
    return Compute(pixel);
  }
  // The nearest-colour table, or null for the chain.
  NearestTable* Table() { return nearest_ ? &**nearest_ : nullptr; }
  // The nearest colour by comparing the pixel with every allowed colour, for checking.
  int NearestByComparison(RgbPixel pixel) const;
  // The value of the allowed colour the pixel equals exactly, or -1.
  int ExactValue(RgbPixel pixel) const;

 private:
  int Compute(RgbPixel pixel) const;
  int MatchCached(RgbPixel pixel);

  AllowedColours allowed_;
  int method_;
  ColorTolerances tolerances_;
  // Values in tie order: by TVC colour index, then by value.
  std::array<int, 16> order_{};
  std::array<std::uint32_t, 16> exactKeys_{};
  std::optional<NearestTableLease> nearest_;
  std::vector<std::uint32_t> cache_;  // the chain's, open addressing: key << 8 | value
  std::size_t cached_ = 0;
  std::uint32_t lastKey_ = 0xFFFFFFFFu;
  int lastValue_ = 0;
};

// Values chosen for every pixel of one picture.
struct ValueMap {
  int width = 0;
  int height = 0;
  int mode = kGraphics16;
  // The source's first row when the map was made: a picture loaded since then into the same
  // Bitmap has other buffers and is not covered.
  const std::uint8_t* pixels = nullptr;
  std::array<int, 16> colourOf{};  // value -> TVC colour shown
  std::vector<std::uint8_t> values;

  bool Covers(const Bitmap& source) const;
  int At(int x, int y) const {
    return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  // The value PixelBits takes: Graphics 2 bits become colour 0 or 15.
  int PackingValue(int x, int y) const {
    const int v = At(x, y);
    return mode == kGraphics2 ? (v != 0 ? 15 : 0) : v;
  }
};

// A Graphics 2 pair or Graphics 4 palette chosen by the user: every entry 0..15.
bool HasChosenGraphics2Pair(const Settings& settings);
bool HasChosenGraphics4Palette(const Settings& settings);

// True when pixels cannot simply be classified one by one: another method than the chain, any
// dithering, an alpha plane, or a colour choice of the user's (Graphics 2 pair, Graphics 4
// palette) in the current mode.
bool NeedsValueMap(const Bitmap& source, const Settings& settings);

// The Graphics 4 palette found in the order colours first appear among the opaque pixels
// (each pixel matched to the 16 colours by the chosen method). Slots 1..3 left empty take
// white, yellow and cyan as in the plain pass; slot 0 left empty (no opaque pixel) takes black.
PaletteSlots DetectPalette(const Bitmap& source, int method, const ColorTolerances& tolerances);

// Mean Oklab distance between the source's opaque pixels and the converted picture.
double MeanOklabError(const Bitmap& source, const Bitmap& converted);

}  // namespace korvanta
