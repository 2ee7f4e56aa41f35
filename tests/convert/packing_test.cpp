#include "convert/packing/packing.h"

#include <gtest/gtest.h>

#include <vector>

#include "convert/packing/transparent_pixels.h"
#include "convert/pass/conversion.h"
#include "convert/colours/tvc_colors.h"
#include "convert_test_support.h"
#include "core/errors.h"

namespace korvanta {
namespace {

using test::Rgb;

struct ByteCase {
  const char* what;
  int mode;
  int transparent;
  std::vector<int> values;  // positions 1, 2, ...
  int sprite;
  int mask;
};

TEST(PixelBits, WholeBytes) {
  const ByteCase cases[] = {
      {"G2", kGraphics2, 0, {6, 0, 15, 5, 7, 9, 1, 14}, 173, 82},
      {"G4", kGraphics4, 0, {1, 2, 3, 0}, 166, 17},
      {"G4 no slot", kGraphics4, 0, {1, 255, 1, 1}, 128 + 32 + 16, 0},
      {"G16 black transparent", kGraphics16, 0, {9, 14}, 214, 0},
      {"G16 transparent left", kGraphics16, 0, {0, 14}, 84, 170},
      {"G16 white transparent", kGraphics16, 15, {15, 0}, 0, 170},
      {"G16 nothing transparent", kGraphics16, -1, {0, 15}, 85, 0},
  };
  for (const auto& c : cases) {
    int sprite = 0;
    int mask = 0;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      const int position = static_cast<int>(i) + 1;
      sprite += PixelBits(position, c.values[i], false, c.mode, c.transparent);
      mask += PixelBits(position, c.values[i], true, c.mode, c.transparent);
    }
    EXPECT_EQ(sprite, c.sprite) << c.what;
    EXPECT_EQ(mask, c.mask) << c.what;
  }
}

TEST(PixelBits, OutsideTheByteGivesNothing) {
  EXPECT_EQ(PixelBits(0, 15, false, kGraphics2, 0), 0);
  EXPECT_EQ(PixelBits(9, 15, false, kGraphics2, 0), 0);
  EXPECT_EQ(PixelBits(5, 3, false, kGraphics4, 0), 0);
  EXPECT_EQ(PixelBits(5, 0, true, kGraphics4, 0), 0);
  EXPECT_EQ(PixelBits(3, 15, false, kGraphics16, 0), 0);
  EXPECT_EQ(PixelBits(1, 15, false, 3, 0), 0);
  EXPECT_EQ(PixelBits(2, 255, false, kGraphics4, 0), 0);
  EXPECT_EQ(PixelBits(2, 255, true, kGraphics4, 0), 0);
  EXPECT_THROW(PixelBits(1, 16, false, kGraphics16, 0), ERangeError);
}

TEST(BuildRowBytes, PartialLastBytesAndPixelValues) {
  std::vector<std::uint8_t> sprite, mask;

  // Graphics 16, five pixels: three bytes, the fifth pixel alone in the odd bits of the last.
  const Bitmap row16 = test::RgbRow(
      {TvcRgbTable[9], TvcRgbTable[14], TvcRgbTable[0], TvcRgbTable[15], TvcRgbTable[11]});
  PackingContext g16{kGraphics16, 0, {-1, -1, -1, -1}, kDefaultColorTolerances, nullptr};
  BuildRowBytes(row16, 0, g16, sprite, mask);
  EXPECT_EQ(sprite, (std::vector<std::uint8_t>{214, 85, 138}));
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 170, 0}));

  // Graphics 2, nine pixels: the second byte holds only bit 7.
  const Bitmap row2 = test::RgbPicture(9, 1, [](int, int) { return Rgb(255, 255, 255); });
  PackingContext g2{kGraphics2, 0, {-1, -1, -1, -1}, kDefaultColorTolerances, nullptr};
  BuildRowBytes(row2, 0, g2, sprite, mask);
  EXPECT_EQ(sprite, (std::vector<std::uint8_t>{255, 128}));
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0, 0}));

  // Graphics 4 from a 24-bit row: the slot within 50; 205,0,0 finds none (sprite and mask 0).
  const Bitmap row4 = test::RgbRow(
      {Rgb(206, 0, 0), Rgb(205, 0, 0), Rgb(0, 0, 0), Rgb(250, 250, 250), Rgb(0, 250, 250)});
  PackingContext g4{kGraphics4, 0, {0, 10, 15, 13}, kDefaultColorTolerances, nullptr};
  BuildRowBytes(row4, 0, g4, sprite, mask);
  EXPECT_EQ(sprite, (std::vector<std::uint8_t>{128 + 1, 128 + 8}));
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{32 + 2, 0}));

  // A 4-bit row gives its raw indexes, whatever the colour table says.
  std::vector<RgbPixel> table(16, Rgb(255, 255, 255));
  const Bitmap indexed = test::IndexedPicture(3, 1, table, [](int x, int) { return x + 1; });
  BuildRowBytes(indexed, 0, g4, sprite, mask);
  EXPECT_EQ(sprite, (std::vector<std::uint8_t>{128 + 4 + 32 + 2}));
  EXPECT_EQ(mask, (std::vector<std::uint8_t>{0}));  // the empty fourth place is not transparent
  BuildRowBytes(indexed, 0, g16, sprite, mask);
  EXPECT_EQ(sprite, (std::vector<std::uint8_t>{2 + 4, 10}));
}

// The conversion pass keeps the chain's colour of every pixel, and the writers pack from it:
// the bytes must be those of classifying each pixel on its own, also where the kept colours do
// not belong to the picture being packed (another picture, a pixel changed since, other
// tolerances), when they are not used.
TEST(BuildRowBytes, ColoursKeptFromThePassGiveTheBytesOfEachPixelClassified) {
  struct Case {
    int mode;
    int transparent;
    int width;
  };
  const Case cases[] = {{kGraphics16, 0, 37}, {kGraphics16, 9, 40}, {kGraphics16, -1, 6},
                        {kGraphics2, 0, 21}, {kGraphics2, 0, 16}};
  std::uint32_t seed = 12345;
  const auto noise = [&seed](int x, int y) {
    // Rows 3 and 4 are the same noise, so that the pass's shortcut for a repeated row is taken.
    if ((y == 3 || y == 4) && x == 0) seed = 777;
    seed = seed * 1103515245u + 12345u;
    return Rgb(seed >> 24 & 255, seed >> 16 & 255, seed >> 8 & 255);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " width " + std::to_string(c.width));
    seed = 1;
    const Bitmap picture = test::RgbPicture(c.width, 6, noise);
    Settings settings;
    settings.graphicsMode = c.mode;
    settings.transparentColor = c.transparent;
    ConverterState state = test::StateWith(picture);
    ASSERT_TRUE(ConvertImage(state, settings));
    const PackingContext kept = MakePackingContext(state, settings);
    ASSERT_NE(kept.classified, nullptr);
    ASSERT_EQ(kept.classified, state.classified);  // the pass's own, not classified again
    const auto expectSameBytes = [](const Bitmap& source, const PackingContext& context) {
      // Each pixel classified on its own: the same context without kept colours.
      const PackingContext each{context.graphicsMode, context.transparentColor,
                                context.paletteSlots, context.tolerances, nullptr};
      std::vector<std::uint8_t> sprite, mask, wantSprite, wantMask;
      for (int y = 0; y < source.Height(); ++y) {
        BuildRowBytes(source, y, context, sprite, mask);
        BuildRowBytes(source, y, each, wantSprite, wantMask);
        EXPECT_EQ(sprite, wantSprite) << "row " << y;
        EXPECT_EQ(mask, wantMask) << "row " << y;
        for (int x = 0; x < source.Width(); ++x) {
          ASSERT_EQ(PixelValue(source, x, y, context), PixelValue(source, x, y, each));
        }
      }
    };
    expectSameBytes(state.source, kept);
    // Another picture of the same size, never converted: classified for its own context.
    seed = 99;
    state.source = test::RgbPicture(c.width, 6, noise);
    const PackingContext other = MakePackingContext(state, settings);
    EXPECT_NE(other.classified, state.classified);
    expectSameBytes(state.source, other);
    // A pixel changed after the pass, and tolerances changed in the context.
    Bitmap changed = picture;
    changed.SetPixel(1, 2, TvcRgbTable[15]);
    changed.SetPixel(2, 5, TvcRgbTable[0]);
    expectSameBytes(changed, kept);
    PackingContext stricter = kept;
    stricter.tolerances[0] = 200;
    expectSameBytes(picture, stricter);
  }
}

// With an alpha plane the mask is the artist's: in every mode and pass, a pixel is transparent
// in the saved mask and in the mask view exactly where its alpha is below half, opaque pixels
// keep their colours' bits (black in Graphics 2 and 16, slot 0 in Graphics 4 included), and
// the preview shows what the sprite bytes hold.
TEST(BuildRowBytes, AlphaAloneDecidesTheMask) {
  for (const int mode : {kGraphics2, kGraphics4, kGraphics16}) {
    // Black first (slot 0 in Graphics 4), then white and red (white in Graphics 2); every
    // fourth pixel transparent.
    const RgbPixel colours[3] = {TvcRgbTable[0], TvcRgbTable[15],
                                 TvcRgbTable[mode == kGraphics2 ? 15 : 10]};
    Bitmap source = test::RgbPicture(11, 3, [&](int x, int y) { return colours[(x + y) % 3]; });
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 11; ++x) source.SetAlpha(x, y, (x + 2 * y) % 4 == 1 ? 127 : 128);
    }
    for (const int dither : {kDitherNone, kDitherFloydSteinberg}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " dither " + std::to_string(dither));
      ConverterState state = test::StateWith(source);
      Settings settings;
      settings.graphicsMode = mode;
      settings.dither = dither;
      settings.transparentColor = 0;  // black: the colour rule's transparent colour
      ASSERT_TRUE(ConvertImage(state, settings));
      FillPaletteCombos(state, settings);
      test::ScriptedUi ui;
      ASSERT_TRUE(CheckPaletteCombos(state, settings, ui));
      const PackingContext context = MakePackingContext(state, settings);
      const std::vector<std::uint8_t> view = TransparentPixels(state.source, context);
      const std::vector<int> saved = SavedColours(state.source, context);
      std::vector<std::uint8_t> sprite, mask;
      for (int y = 0; y < 3; ++y) {
        BuildRowBytes(state.source, y, context, sprite, mask);
        for (int x = 0; x < 11; ++x) {
          const bool clear = source.IsTransparent(x, y);
          const int perByte = PixelsPerByte(mode);
          const int position = x % perByte + 1;
          const std::uint8_t own = PixelOwnBits(position, mode);
          const auto at = static_cast<std::size_t>(x / perByte);
          EXPECT_EQ(view[static_cast<std::size_t>(y * 11 + x)], clear ? 1 : 0) << x << "," << y;
          EXPECT_EQ(mask[at] & own, clear ? own : 0) << x << "," << y;
          // The sprite bits decoded back are the preview's colour.
          const int bits = sprite[at] & own;
          int colour = 0;
          if (mode == kGraphics16) {
            const int b = position == 1 ? bits >> 1 : bits;
            colour = (b & 1) | (b >> 1 & 2) | (b >> 2 & 4) | (b >> 3 & 8);
          } else if (mode == kGraphics4) {
            const int slot = (bits >> (8 - position) & 1) | (bits >> (4 - position) & 1) << 1;
            colour = saved[static_cast<std::size_t>(slot)];
          } else {
            colour = saved[bits != 0 ? 1 : 0];
          }
          EXPECT_TRUE(TvcRgbTable[colour] == state.preview.DisplayColor(x, y)) << x << "," << y;
          if (!clear) {
            EXPECT_TRUE(TvcRgbTable[colour] == source.DisplayColor(x, y)) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(PaletteRegisterValue, TheBitsOfARightHandGraphics16Pixel) {
  // -I-G-R-B: white 0x55, red (intensity, red) 0x44, green 0x50, dark blue 0x01.
  EXPECT_EQ(PaletteRegisterValue(15), 0x55);
  EXPECT_EQ(PaletteRegisterValue(10), 0x44);
  EXPECT_EQ(PaletteRegisterValue(12), 0x50);
  EXPECT_EQ(PaletteRegisterValue(1), 0x01);
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(PaletteRegisterValue(colour), PixelBits(2, colour, false, kGraphics16, -1));
    EXPECT_EQ(ColourOfPaletteRegister(PaletteRegisterValue(colour)), colour);
  }
  EXPECT_EQ(ColourOfPaletteRegister(0x02), -1);
  EXPECT_THROW(PaletteRegisterValue(16), ERangeError);
}

// A 24-bit row of colours, one per TVC colour index: what the mask of each mode marks.
TEST(TransparentPixels, MarksThePixelsWhoseMaskBitsAreAllSet) {
  std::vector<RgbPixel> colours;
  for (const int c : {0, 1, 5, 6, 15, 9, 12, 0, 14}) {
    const int hi = (c & 8) ? 255 : 146;
    colours.push_back(Rgb((c & 2) ? hi : 0, (c & 4) ? hi : 0, (c & 1) ? hi : 0));
  }
  const Bitmap row = test::RgbRow(colours);
  PackingContext context;

  context.graphicsMode = kGraphics2;  // colours 0..5
  EXPECT_EQ(TransparentPixels(row, context),
            (std::vector<std::uint8_t>{1, 1, 1, 0, 0, 0, 0, 1, 0}));

  context.graphicsMode = kGraphics4;  // slot 0; a colour in no slot is not transparent
  context.paletteSlots = {0, 15, 12, 14};
  EXPECT_EQ(TransparentPixels(row, context),
            (std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 1, 0}));

  context.graphicsMode = kGraphics16;
  context.transparentColor = 12;
  EXPECT_EQ(TransparentPixels(row, context),
            (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 1, 0, 0}));
  context.transparentColor = -1;
  EXPECT_EQ(TransparentPixels(row, context), std::vector<std::uint8_t>(9, 0));
}

}  // namespace
}  // namespace korvanta
