#include "convert/packing/packing.h"

#include <algorithm>
#include <memory>

#include "convert/chain/classify.h"
#include "convert/chain/classify_block.h"
#include "convert/pass/conversion.h"
#include "convert/dither/dither.h"
#include "core/errors.h"
#include "image/pixel_memory.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

// A Graphics 16 transparent colour that no pixel value equals.
constexpr int kNoTransparentColour = -1;

constexpr std::uint8_t kLeftPixelBits[16] = {0,   2,   8,   10,  32,  34,  40,  42,
                                             128, 130, 136, 138, 160, 162, 168, 170};
constexpr std::uint8_t kRightPixelBits[16] = {0,  1,  4,  5,  16, 17, 20, 21,
                                              64, 65, 68, 69, 80, 81, 84, 85};

// The classified colours of row y when the context holds them for source, else null.
const std::uint8_t* ClassifiedRow(const Bitmap& source, int y, const PackingContext& context) {
  if (!context.classified) return nullptr;
  if (context.graphicsMode != kGraphics2 && context.graphicsMode != kGraphics16) return nullptr;
  if (context.values && context.values->Covers(source)) return nullptr;
  if (!context.classified->Covers(source, context.tolerances)) return nullptr;
  if (y < 0 || y >= source.Height()) throw ERangeError();
  return context.classified->Row(y);
}

// Every pixel of an opaque 24-bit picture through the block classifier, for a context whose
// source the conversion pass has not classified (the later pictures of a save).
std::shared_ptr<const ClassifiedPixels> ClassifyPicture(const Bitmap& source,
                                                        const ColorTolerances& tolerances) {
  auto plane = std::make_shared<ClassifiedPixels>();
  const int width = source.Width();
  plane->count = static_cast<std::size_t>(width) * static_cast<std::size_t>(source.Height());
  plane->colours = PixelMemory(plane->count);
  plane->picture = source;
  plane->tolerances = tolerances;
  plane->rowOf.resize(static_cast<std::size_t>(source.Height()));
  for (std::size_t y = 0; y < plane->rowOf.size(); ++y) plane->rowOf[y] = static_cast<std::uint32_t>(y);
  const BlockClassifier classifier(tolerances);
  PixelBlock block;
  std::int16_t colours[kPixelBlockSize];
  for (int y = 0; y < source.Height(); ++y) {
    const std::uint8_t* row = source.Row(y);
    std::uint8_t* out = plane->colours.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x0 = 0; x0 < width; x0 += kPixelBlockSize) {
      const int count = std::min(kPixelBlockSize, width - x0);
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x0);
      for (int i = 0; i < count; ++i, p += 3) {
        block.blue[i] = p[0];
        block.green[i] = p[1];
        block.red[i] = p[2];
      }
      classifier.Classify(block, count, colours);
      for (int i = 0; i < count; ++i) out[x0 + i] = static_cast<std::uint8_t>(colours[i]);
    }
  }
  return plane;
}

// Row bytes from classified colours, without alpha: what PixelBits gives for each pixel, the
// mode's rule written out so that a row costs a table look-up a pixel.
void BuildClassifiedRow(const std::uint8_t* colours, int width, const PackingContext& context,
                        std::vector<std::uint8_t>& sprite, std::vector<std::uint8_t>& mask) {
  if (context.graphicsMode == kGraphics2) {
    for (int x = 0; x < width; ++x) {
      const auto bit = static_cast<std::uint8_t>(128 >> (x % 8));
      if (colours[x] > 5) {
        sprite[static_cast<std::size_t>(x / 8)] |= bit;
      } else {
        mask[static_cast<std::size_t>(x / 8)] |= bit;
      }
    }
    return;
  }
  // Graphics 16: the transparent colour sets the pixel's mask bits and no sprite bit. A byte
  // holds two pixels, built whole; without a transparent colour the mask stays clear.
  std::uint8_t leftBits[16];
  std::uint8_t rightBits[16];
  std::uint8_t leftMask[16];
  std::uint8_t rightMask[16];
  bool anyClear = false;
  for (int c = 0; c < 16; ++c) {
    const bool clear = c == context.transparentColor;
    anyClear = anyClear || clear;
    leftBits[c] = clear ? 0 : kLeftPixelBits[c];
    rightBits[c] = clear ? 0 : kRightPixelBits[c];
    leftMask[c] = clear ? 170 : 0;
    rightMask[c] = clear ? 85 : 0;
  }
  std::uint8_t* spriteBytes = sprite.data();
  std::uint8_t* maskBytes = mask.data();
  const int pairs = width / 2;
  for (int i = 0; i < pairs; ++i) {
    const int left = colours[2 * i] & 15;
    const int right = colours[2 * i + 1] & 15;
    spriteBytes[i] = static_cast<std::uint8_t>(leftBits[left] | rightBits[right]);
  }
  if (anyClear) {
    for (int i = 0; i < pairs; ++i) {
      maskBytes[i] = static_cast<std::uint8_t>(leftMask[colours[2 * i] & 15] |
                                               rightMask[colours[2 * i + 1] & 15]);
    }
  }
  if (width % 2 != 0) {
    const int last = colours[width - 1] & 15;
    spriteBytes[pairs] = leftBits[last];
    maskBytes[pairs] = leftMask[last];
  }
}

}  // namespace

int PixelsPerByte(int graphicsMode) {
  switch (graphicsMode) {
    case kGraphics2:
      return 8;
    case kGraphics4:
      return 4;
    default:
      return 2;
  }
}

int BytesPerRow(int width, int graphicsMode) {
  const int perByte = PixelsPerByte(graphicsMode);
  return (width + perByte - 1) / perByte;
}

std::uint8_t PixelBits(int position, int value, bool mask, int graphicsMode, int transparentColor) {
  switch (graphicsMode) {
    case kGraphics2: {
      if (position < 1 || position > 8) return 0;
      const auto bit = static_cast<std::uint8_t>(128 >> (position - 1));
      return mask ? (value <= 5 ? bit : 0) : (value > 5 ? bit : 0);
    }
    case kGraphics4: {
      if (position < 1 || position > 4) return 0;
      const auto high = static_cast<std::uint8_t>(128 >> (position - 1));
      const auto low = static_cast<std::uint8_t>(8 >> (position - 1));
      if (mask) return value == 0 ? static_cast<std::uint8_t>(high | low) : 0;
      switch (value) {
        case 1:
          return high;
        case 2:
          return low;
        case 3:
          return static_cast<std::uint8_t>(high | low);
        default:
          return 0;
      }
    }
    case kGraphics16: {
      if (position < 1 || position > 2) return 0;
      if (value == transparentColor) return mask ? (position == 1 ? 170 : 85) : 0;
      if (mask) return 0;
      if (value < 0 || value > 15) throw ERangeError();
      return position == 1 ? kLeftPixelBits[value] : kRightPixelBits[value];
    }
    default:
      return 0;
  }
}

std::uint8_t PixelOwnBits(int position, int graphicsMode) {
  switch (graphicsMode) {
    case kGraphics2:
      return position >= 1 && position <= 8 ? static_cast<std::uint8_t>(128 >> (position - 1)) : 0;
    case kGraphics4:
      return position >= 1 && position <= 4 ? static_cast<std::uint8_t>(0x88 >> (position - 1))
                                            : 0;
    case kGraphics16:
      return position == 1 ? 170 : position == 2 ? 85 : 0;
    default:
      return 0;
  }
}

PackingContext MakePackingContext(const ConverterState& state, const Settings& settings) {
  PackingContext context{settings.graphicsMode, settings.transparentColor, state.paletteSlots,
                         state.colorTolerances, nullptr};
  const Bitmap& source = state.source;
  if (source.Width() > 0 && NeedsValueMap(source, settings)) {
    context.values = std::make_shared<const ValueMap>(
        BuildValueMap(source, settings, state.paletteSlots, state.colorTolerances));
  } else if (source.Width() > 0 && source.Format() == PixelFormat::TrueColor24 &&
             (settings.graphicsMode == kGraphics2 || settings.graphicsMode == kGraphics16)) {
    if (state.classified && state.classified->Covers(source, state.colorTolerances)) {
      context.classified = state.classified;
    } else {
      context.classified = ClassifyPicture(source, state.colorTolerances);
    }
  }
  return context;
}

int PixelValue(const Bitmap& source, int x, int y, const PackingContext& context) {
  if (context.values && context.values->Covers(source)) {
    if (x < 0 || x >= source.Width() || y < 0 || y >= source.Height()) throw ERangeError();
    return context.values->PackingValue(x, y);
  }
  if (source.Format() == PixelFormat::Indexed4) return ReadRawIndex(source, x, y);
  if (const std::uint8_t* colours = ClassifiedRow(source, y, context)) {
    if (x < 0 || x >= source.Width()) throw ERangeError();
    return colours[x];
  }
  const RgbPixel pixel = ReadRgbPixel(source, x, y);
  if (context.graphicsMode == kGraphics4) return FindPaletteSlot(pixel, context.paletteSlots);
  return ClassifyColor(pixel, context.tolerances);
}

void BuildRowBytes(const Bitmap& source, int y, const PackingContext& context,
                   std::vector<std::uint8_t>& sprite, std::vector<std::uint8_t>& mask) {
  const int perByte = PixelsPerByte(context.graphicsMode);
  const int width = source.Width();
  sprite.assign(static_cast<std::size_t>(BytesPerRow(width, context.graphicsMode)), 0);
  mask.assign(sprite.size(), 0);
  if (const std::uint8_t* alpha = source.AlphaRow(y)) {
    for (int x = 0; x < width; ++x) {
      const int position = x % perByte + 1;
      const auto index = static_cast<std::size_t>(x / perByte);
      if (alpha[x] < 128) {
        mask[index] |= PixelOwnBits(position, context.graphicsMode);
        continue;
      }
      // No colour stands for transparency here: every opaque value keeps its bits.
      sprite[index] |= PixelBits(position, PixelValue(source, x, y, context), false,
                                 context.graphicsMode, kNoTransparentColour);
    }
    return;
  }
  if (const std::uint8_t* colours = ClassifiedRow(source, y, context)) {
    BuildClassifiedRow(colours, width, context, sprite, mask);
    return;
  }
  for (int x = 0; x < width; ++x) {
    const int value = PixelValue(source, x, y, context);
    const int position = x % perByte + 1;
    const auto index = static_cast<std::size_t>(x / perByte);
    sprite[index] |=
        PixelBits(position, value, false, context.graphicsMode, context.transparentColor);
    mask[index] |= PixelBits(position, value, true, context.graphicsMode, context.transparentColor);
  }
}

std::vector<int> SavedColours(const Bitmap& source, const PackingContext& context) {
  const int mode = context.graphicsMode;
  if (mode != kGraphics2 && mode != kGraphics4) return {};
  const std::size_t count = mode == kGraphics2 ? 2 : 4;
  if (context.values && context.values->Covers(source)) {
    return std::vector<int>(context.values->colourOf.begin(),
                            context.values->colourOf.begin() + static_cast<std::ptrdiff_t>(count));
  }
  if (mode == kGraphics2) return {0, 15};
  std::vector<int> colours(context.paletteSlots.begin(), context.paletteSlots.end());
  if (source.Format() == PixelFormat::Indexed4) {
    const SourcePalette palette = TakeSourcePalette(source);
    for (int k = 0; k < 4; ++k) {
      colours[static_cast<std::size_t>(k)] =
          ClassifyColor(ReadIndexedPixel(palette, k), context.tolerances);
    }
  }
  for (int& colour : colours) colour = std::max(colour, 0);  // an empty slot shows black
  return colours;
}

std::uint8_t PaletteRegisterValue(int colour) {
  if (colour < 0 || colour > 15) throw ERangeError();
  return kRightPixelBits[colour];
}

int ColourOfPaletteRegister(int value) {
  for (int colour = 0; colour < 16; ++colour) {
    if (kRightPixelBits[colour] == value) return colour;
  }
  return -1;
}

}  // namespace korvanta
