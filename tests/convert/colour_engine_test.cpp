// The colour engine beside the chain: nearest colours in Oklab, dithering, transparency and the
// shared value map.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "convert/palette/best_palette.h"
#include "convert/chain/classify.h"
#include "convert/match/colour_match.h"
#include "convert/pass/conversion.h"
#include "convert/dither/dither.h"
#include "convert/packing/packing.h"
#include "convert/palette/palette_file.h"
#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"
#include "colour_reference.h"
#include "convert_test_support.h"

namespace korvanta {
namespace {

using namespace test;

TEST(NearestColour, PixelsOnBothSidesOfEveryBoundary) {
  // Walk the straight line between pairs of colours and keep the pixels on both sides of each
  // point where the independent reference changes its answer.
  struct Case {
    int mode;
    std::vector<int> colours;  // what the mode allows
    PaletteSlots slots;
    std::array<int, 2> pair;
  };
  const std::vector<Case> cases = {
      {kGraphics16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, {}, {-1, -1}},
      {kGraphics4, {0, 10, 15, 13}, {0, 10, 15, 13}, {-1, -1}},
      {kGraphics2, {0, 15}, {}, {-1, -1}},
      {kGraphics2, {2, 14}, {}, {2, 14}},
  };
  const RgbPixel ends[] = {Rgb(0, 0, 0),      Rgb(255, 255, 255), Rgb(255, 0, 0),
                           Rgb(0, 200, 255),  Rgb(146, 146, 0),   Rgb(30, 160, 90),
                           Rgb(200, 120, 255)};
  for (const Case& c : cases) {
    std::vector<RgbPixel> pixels;
    for (const RgbPixel& from : ends) {
      for (const RgbPixel& to : ends) {
        int previous = -1;
        RgbPixel before{};
        for (int t = 0; t <= 255; ++t) {
          auto mix = [&](int a, int b) { return static_cast<std::uint8_t>(a + (b - a) * t / 255); };
          const RgbPixel p{mix(from.blue, to.blue), mix(from.green, to.green),
                           mix(from.red, to.red)};
          const int answer = ReferenceNearest(p, c.colours);
          if (previous >= 0 && answer != previous) {
            pixels.push_back(before);
            pixels.push_back(p);
          }
          previous = answer;
          before = p;
        }
      }
    }
    ASSERT_GT(pixels.size(), 20u);
    Settings settings = Nearest(c.mode);
    settings.graphics2Colors = c.pair;
    const ValueMap map = BuildValueMap(RgbRow(pixels), settings, c.slots, kDefaultColorTolerances);
    const std::vector<int> got = MapColours(map, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const RgbPixel& p = pixels[i];
      ASSERT_EQ(got[i], ReferenceNearest(p, c.colours))
          << "mode " << c.mode << " pixel " << int(p.red) << "," << int(p.green) << ","
          << int(p.blue);
    }
  }
}

TEST(NearestColour, TableAgreesWithTheFullComparisonEverywhere) {
  // The table decides whole boxes of colours by bounds; every colour of a coarse grid and many
  // random ones must get what comparing with every allowed colour gives (the engine's own
  // double-precision comparison, so that even exact ties must agree).
  struct Case {
    int mode;
    PaletteSlots slots;
    std::array<int, 2> pair;
  };
  const Case cases[] = {
      {kGraphics16, {}, {-1, -1}},          {kGraphics4, {0, 10, 15, 13}, {-1, -1}},
      {kGraphics4, {7, 7, 1, 7}, {-1, -1}},  // a colour in several slots: the lower slot wins
      {kGraphics2, {}, {-1, -1}},           {kGraphics2, {6, 3}, {6, 3}},
  };
  std::vector<RgbPixel> colours;
  for (int r = 0; r < 256; r += 15) {
    for (int g = 0; g < 256; g += 15) {
      for (int b = 0; b < 256; b += 15) colours.push_back(Rgb(r, g, b));
    }
  }
  std::mt19937 random(11);
  for (int k = 0; k < 40000; ++k)
    colours.push_back(Rgb(random() % 256, random() % 256, random() % 256));
  for (const Case& c : cases) {
    const AllowedColours allowed = AllowedColoursFor(c.mode, c.slots, c.pair);
    ColourMatcher matcher(allowed, kMatchNearest, kDefaultColorTolerances);
    for (const RgbPixel& p : colours) {
      ASSERT_EQ(matcher.Match(p), matcher.NearestByComparison(p))
          << "mode " << c.mode << " pixel " << int(p.red) << "," << int(p.green) << ","
          << int(p.blue);
    }
    // Against the independent reference as well, through the colours actually shown.
    std::vector<int> shown(allowed.colour.begin(), allowed.colour.begin() + allowed.count);
    for (std::size_t i = 0; i < colours.size(); i += 7) {
      ASSERT_EQ(allowed.colour[matcher.Match(colours[i])], ReferenceNearest(colours[i], shown));
    }
  }
}

TEST(NearestColour, DitheringCellsAreExactWhereWholeElseTheMiddleColour) {
  // Every fifth cell of 8 x 8 x 8 levels, all of its colours compared by full comparison.
  for (const int mode : {kGraphics16, kGraphics4}) {
    const AllowedColours allowed = AllowedColoursFor(mode, {0, 10, 15, 13}, {-1, -1});
    ColourMatcher matcher(allowed, kMatchNearest, kDefaultColorTolerances);
    NearestTable& table = *matcher.Table();
    int mixed = 0;
    for (std::uint32_t cell = 0; cell < 32768; cell += 5) {
      const int r0 = static_cast<int>(cell >> 10) * 8, g0 = static_cast<int>(cell >> 5 & 31) * 8,
                b0 = static_cast<int>(cell & 31) * 8;
      std::vector<int> values;
      for (int i = 0; i < 512; ++i) {
        values.push_back(
            matcher.NearestByComparison(Rgb(r0 + (i >> 6), g0 + (i >> 3 & 7), b0 + (i & 7))));
      }
      const bool whole =
          std::all_of(values.begin(), values.end(), [&](int v) { return v == values[0]; });
      mixed += whole ? 0 : 1;
      const int expected =
          whole ? values[0] : matcher.NearestByComparison(Rgb(r0 + 4, g0 + 4, b0 + 4));
      ASSERT_EQ(table.LookupCell(cell), expected) << "mode " << mode << " cell " << cell;
    }
    EXPECT_GT(mixed, 100) << "the cells must include boundaries";
  }
}

TEST(Dithering, LeavesFlatAllowedColoursAndCheckerboardsAlone) {
  // Left half flat dark cyan, right half a black/white checkerboard, a grey band between them
  // whose error must not leak into either.
  const Bitmap source = RgbPicture(24, 12, [](int x, int y) {
    if (x < 10) return Rgb(0, 146, 146);
    if (x < 14) return Rgb(90, 90, 90);
    return (x + y) % 2 == 0 ? Rgb(0, 0, 0) : Rgb(255, 255, 255);
  });
  for (const int method : {kMatchNearest, kMatchChain}) {
    for (const int dither :
         {kDitherFloydSteinberg, kDitherAtkinson, kDitherBayer4, kDitherBayer8}) {
      for (const int mode : {kGraphics16, kGraphics4, kGraphics2}) {
        Settings settings = Nearest(mode, dither);
        settings.matchMethod = method;
        const PaletteSlots slots{5, 0, 15, 10};
        const ValueMap map = BuildValueMap(source, settings, slots, kDefaultColorTolerances);
        for (int y = 0; y < 12; ++y) {
          const std::vector<int> row = MapColours(map, y);
          for (int x = 0; x < 24; ++x) {
            if (x >= 10 && x < 14) continue;
            if (x < 10 && mode == kGraphics2) continue;  // dark cyan is not allowed there
            const int expected = x < 10 ? 5 : ((x + y) % 2 == 0 ? 0 : 15);
            ASSERT_EQ(row[x], expected)
                << "dither " << dither << " mode " << mode << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(Dithering, ErrorDiffusionKeepsTheLightOfTheSource) {
  // A flat grey between black and white: Floyd-Steinberg passes on all of its error in linear
  // light, so the share of white pixels is the grey's linear value (spread in sRGB levels it
  // would be the level over 255: 0.50 for level 128 instead of 0.216).
  for (const auto& [level, linear] : {std::pair{64, 0.0513}, {128, 0.2159}, {200, 0.5776}}) {
    const Bitmap grey = RgbPicture(64, 64, [&](int, int) { return Rgb(level, level, level); });
    const ValueMap map = BuildValueMap(grey, Nearest(kGraphics2, kDitherFloydSteinberg), {},
                                       kDefaultColorTolerances);
    const double white = static_cast<double>(std::count(map.values.begin(), map.values.end(), 1)) /
                         static_cast<double>(map.values.size());
    EXPECT_NEAR(white, linear, 0.01) << "level " << level;
  }
}

TEST(Dithering, StrengthZeroIsThePlainPass) {
  std::mt19937 random(5);
  const Bitmap noise = RgbPicture(
      48, 20, [&](int, int) { return Rgb(random() % 256, random() % 256, random() % 256); });
  const ValueMap plain = BuildValueMap(noise, Nearest(kGraphics16), {}, kDefaultColorTolerances);
  for (const int dither : {kDitherFloydSteinberg, kDitherAtkinson, kDitherBayer4, kDitherBayer8}) {
    Settings settings = Nearest(kGraphics16, dither);
    settings.ditherStrength = 0;
    EXPECT_EQ(BuildValueMap(noise, settings, {}, kDefaultColorTolerances).values, plain.values)
        << "dither " << dither;
    settings.ditherStrength = 100;
    EXPECT_NE(BuildValueMap(noise, settings, {}, kDefaultColorTolerances).values, plain.values)
        << "dither " << dither;
  }
}

TEST(Dithering, OddRowsRunFromTheRight) {
  // Row 0 is exact black, so it passes on no error: row 1 must then come out as the mirror of
  // the same pixels reversed and dithered as a first row.
  std::vector<RgbPixel> gradient;
  for (int x = 0; x < 40; ++x) gradient.push_back(Rgb(20 + 5 * x, 60 + 3 * x, 200 - 4 * x));
  std::vector<RgbPixel> reversed(gradient.rbegin(), gradient.rend());
  const Bitmap twoRows = RgbPicture(40, 2, [&](int x, int y) {
    return y == 0 ? Rgb(0, 0, 0) : gradient[static_cast<std::size_t>(x)];
  });
  for (const int dither : {kDitherFloydSteinberg, kDitherAtkinson}) {
    const Settings settings = Nearest(kGraphics2, dither);
    const std::vector<int> secondRow =
        MapColours(BuildValueMap(twoRows, settings, {}, kDefaultColorTolerances), 1);
    std::vector<int> mirrored =
        MapColours(BuildValueMap(RgbRow(reversed), settings, {}, kDefaultColorTolerances), 0);
    std::reverse(mirrored.begin(), mirrored.end());
    EXPECT_EQ(secondRow, mirrored);
    // And the direction matters for this row: left to right gives another pattern.
    EXPECT_NE(
        secondRow,
        MapColours(BuildValueMap(RgbRow(gradient), settings, {}, kDefaultColorTolerances), 0));
  }
}

TEST(Transparency, TransparentPixelsTakeTheMaskValueAndPassNoError) {
  auto picture = [](RgbPixel hidden) {
    Bitmap b = RgbPicture(9, 3, [&](int x, int) { return x == 4 ? hidden : Rgb(120, 70, 200); });
    for (int y = 0; y < 3; ++y) b.SetAlpha(4, y, 0);
    b.SetAlpha(0, 0, 100);  // below half: transparent as well
    return b;
  };
  const Bitmap white = picture(Rgb(255, 255, 255));
  const Bitmap black = picture(Rgb(0, 0, 0));
  for (const int dither : {kDitherNone, kDitherFloydSteinberg, kDitherAtkinson, kDitherBayer8}) {
    for (const int mode : {kGraphics16, kGraphics4, kGraphics2}) {
      Settings settings = Nearest(mode, dither);
      settings.transparentColor = 11;
      const PaletteSlots slots{14, 0, 15, 10};
      const ValueMap a = BuildValueMap(white, settings, slots, kDefaultColorTolerances);
      const ValueMap b = BuildValueMap(black, settings, slots, kDefaultColorTolerances);
      EXPECT_EQ(a.values, b.values) << "the hidden colour leaked, dither " << dither;
      // Value 0 whatever the transparent colour: the sprite bits a transparent pixel is saved
      // with (its mask comes from the alpha).
      EXPECT_EQ(a.At(0, 0), 0);
      for (int y = 0; y < 3; ++y) EXPECT_EQ(a.At(4, y), 0);
    }
  }
  // Graphics 4 detects its palette among the opaque pixels only.
  ConverterState state = StateWith(white);
  Settings settings;  // the chain: an alpha plane alone takes the value-map pass
  settings.graphicsMode = kGraphics4;
  ASSERT_TRUE(ConvertImage(state, settings));
  EXPECT_EQ(state.paletteSlots,
            (PaletteSlots{ClassifyColor(Rgb(120, 70, 200), kDefaultColorTolerances), 15, 14, 13}));
  EXPECT_EQ(state.preview.DisplayColor(4, 1), TvcRgbTable[state.paletteSlots[0]]);
}

// A photo-like picture: smooth waves of colour with some noise.
Bitmap Plasma(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> noise(-12, 12);
  return RgbPicture(width, height, [&](int x, int y) {
    auto wave = [&](double f, double p) {
      return std::clamp(
          static_cast<int>(128 + 110 * std::sin(f * x + p) * std::cos(f * y - p)) + noise(random),
          0, 255);
    };
    return Rgb(wave(0.11, 0.3), wave(0.07, 1.9), wave(0.05, 4.1));
  });
}

TEST(ValueMap, SaveBytesShowWhatThePreviewShows) {
  Bitmap source = Plasma(37, 23, 5);
  source.SetAlpha(3, 3, 0);
  for (const int mode : {kGraphics16, kGraphics4, kGraphics2}) {
    for (const int dither : {kDitherNone, kDitherFloydSteinberg, kDitherBayer4}) {
      for (const int method : {kMatchChain, kMatchNearest}) {
        ConverterState state = StateWith(source);
        Settings settings = Nearest(mode, dither);
        settings.matchMethod = method;
        settings.graphics2Colors = {1, 14};
        ASSERT_TRUE(ConvertImage(state, settings));
        FillPaletteCombos(state, settings);
        settings.paletteSelection = {2, 0, 3, 1};  // the user rearranges the lists
        test::ScriptedUi ui;
        ASSERT_TRUE(CheckPaletteCombos(state, settings, ui));
        const PackingContext context = MakePackingContext(state, settings);
        std::vector<std::uint8_t> sprite, mask;
        for (int y = 0; y < source.Height(); ++y) {
          BuildRowBytes(state.source, y, context, sprite, mask);
          const int perByte = PixelsPerByte(mode);
          for (int x = 0; x < source.Width(); ++x) {
            // Decode the pixel back from the sprite byte.
            const std::uint8_t byte = sprite[static_cast<std::size_t>(x / perByte)];
            const int p = x % perByte;
            int colour = 0;
            if (mode == kGraphics16) {
              const int bits = p == 0 ? byte >> 1 : byte;
              colour = (bits & 1) | (bits >> 1 & 2) | (bits >> 2 & 4) | (bits >> 3 & 8);
              if (colour == 0) colour = settings.transparentColor;  // written as 0
            } else if (mode == kGraphics4) {
              const int slot = (byte >> (7 - p) & 1) | (byte >> (3 - p) & 1) << 1;
              if (source.IsTransparent(x, y)) {
                // Slot 0 whatever colour the rearranged lists put there.
                ASSERT_EQ(slot, 0);
                continue;
              }
              colour = state.paletteSlots[static_cast<std::size_t>(slot)];
            } else {
              colour = (byte >> (7 - p) & 1) ? 14 : 1;
            }
            ASSERT_EQ(TvcRgbTable[colour], state.preview.DisplayColor(x, y))
                << "mode " << mode << " dither " << dither << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace korvanta
