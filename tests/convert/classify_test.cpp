#include "convert/chain/classify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "convert/chain/classify_block.h"
#include "convert/pass/full_palette.h"
#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"
#include "convert_test_support.h"

namespace korvanta {
namespace {

using test::Rgb;

struct ClassifyCase {
  RgbPixel pixel;
  TvcColor expected;
};

// The fourteen values in slider order: the defaults, and each preset as the defaults with its
// own two or three values.
TEST(Tolerances, DefaultsAndPresets) {
  using T = ColorTolerances;
  EXPECT_EQ(kDefaultColorTolerances,
            (T{80, 167, 147, 55, 170, 75, 160, 140, 174, 170, 170, 150, 160, 200}));
  EXPECT_EQ(PresetColorTolerances(1),
            (T{80, 167, 50, 55, 170, 75, 70, 140, 174, 170, 170, 150, 160, 200}));
  EXPECT_EQ(PresetColorTolerances(2),
            (T{80, 167, 147, 55, 150, 75, 174, 140, 170, 170, 170, 150, 160, 200}));
  EXPECT_EQ(PresetColorTolerances(3),
            (T{80, 167, 177, 55, 170, 75, 180, 140, 174, 170, 170, 150, 174, 200}));
  EXPECT_EQ(PresetColorTolerances(4), kDefaultColorTolerances);
  for (std::size_t k = 0; k < kToleranceInfo.size(); ++k) {
    EXPECT_EQ(kToleranceInfo[k].defaultValue, kDefaultColorTolerances[k]);
  }
}

TEST(ClassifyColor, BoundariesAtDefaultTolerances) {
  const ClassifyCase cases[] = {
      {Rgb(79, 79, 79), 0},     {Rgb(80, 80, 80), 7},      // black limit, then nothing applies
      {Rgb(200, 200, 200), 7},  {Rgb(201, 201, 201), 15},  // white limit
      {Rgb(146, 0, 0), 2},      {Rgb(147, 0, 0), 7},       // dark red limit on red
      {Rgb(182, 0, 0), 7},      {Rgb(183, 0, 0), 10},      // red starts above 182
      {Rgb(0, 169, 0), 4},      {Rgb(0, 170, 0), 7},       // dark green below its tolerance,
      {Rgb(0, 171, 0), 12},                                // green above it
      {Rgb(54, 0, 54), 7},      {Rgb(55, 0, 55), 3},       // dark magenta reached inclusively
      {Rgb(255, 230, 230), 10}, {Rgb(128, 0, 255), 9},     // white's red case; blue with G = 0
      {Rgb(200, 100, 136), 10}, {Rgb(200, 100, 137), 11},  // red: 100 B < 137 G exactly
      {Rgb(133, 100, 200), 9},  {Rgb(134, 100, 200), 11},  // blue: 100 R < 134 G exactly
      {Rgb(134, 100, 160), 3},                             // ... and B <= 170
      {Rgb(100, 59, 108), 3},   {Rgb(100, 60, 108), 2},    // dark magenta: 5 B > 9 G exactly
      {Rgb(70, 40, 100), 3},    {Rgb(70, 56, 100), 1},     // dark blue: R - G >= 15
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyColor(c.pixel, kDefaultColorTolerances), c.expected)
        << "r=" << int(c.pixel.red) << " g=" << int(c.pixel.green) << " b=" << int(c.pixel.blue);
  }
}

// Fixed limits of the chain that decide only away from the default tolerances: at the defaults
// both pixels of each pair give the same colour, at the tolerances given (position, value) the
// limit lies between them. The colours follow the chain's rules for the tests named.
struct LimitCase {
  const char* limit;
  std::vector<std::pair<int, int>> tolerances;
  RgbPixel inside;
  TvcColor insideColour;
  RgbPixel outside;
  TvcColor outsideColour;
};

const LimitCase kLimitCases[] = {
    {"grey: G < 190, else white", {{13, 123}}, Rgb(188, 189, 172), 7, Rgb(188, 190, 172), 15},
    {"dark blue: R < 85, else magenta", {{1, 240}}, Rgb(84, 24, 205), 3, Rgb(85, 24, 205), 11},
    {"dark blue: R - G >= 15 gives 3", {{0, 0}}, Rgb(51, 36, 74), 3, Rgb(50, 36, 74), 1},
    {"dark magenta: B - R < 100, else blue",
     {{1, 100}, {3, 40}},
     Rgb(49, 37, 148),
     3,
     Rgb(49, 37, 149),
     9},
    {"magenta: R - G > 22",
     {{3, 11}, {7, 217}, {9, 55}},
     Rgb(78, 55, 167),
     11,
     Rgb(77, 55, 167),
     7},
    {"magenta: B - G > 22", {{9, 97}}, Rgb(160, 81, 104), 11, Rgb(160, 82, 104), 7},
    {"cyan: 100 G <= 184 B, else green",
     {{1, 179}, {10, 237}, {11, 65}},
     Rgb(74, 189, 103),
     13,
     Rgb(74, 190, 103),
     12},
    {"white: 10 B > 13 G (with 10 B > 12 R)",
     {{13, 80}},
     Rgb(94, 141, 184),
     11,
     Rgb(94, 142, 184),
     15},
    {"white: 10 R > 11 G (with 10 B > 13 G)",
     {{13, 80}},
     Rgb(157, 142, 186),
     11,
     Rgb(156, 142, 186),
     15},
    {"white: 10 B > 12 R (with 10 B > 13 G)",
     {{13, 80}},
     Rgb(171, 156, 206),
     11,
     Rgb(171, 156, 205),
     15},
    {"white: 10 B > 13 G, else the red case",
     {{13, 80}},
     Rgb(175, 90, 118),
     11,
     Rgb(175, 91, 118),
     10},
    {"black: |R - G| < 50, else dark green", {{0, 127}}, Rgb(56, 95, 46), 0, Rgb(56, 96, 46), 4},
};

TEST(ClassifyColor, FixedLimitsAtTheTolerancesWhereTheyDecide) {
  for (const LimitCase& c : kLimitCases) {
    SCOPED_TRACE(c.limit);
    ColorTolerances tolerances = kDefaultColorTolerances;
    for (const auto& [position, value] : c.tolerances) {
      ASSERT_GE(value, kToleranceInfo[position].minimum);
      ASSERT_LE(value, kToleranceInfo[position].maximum);
      tolerances[position] = value;
    }
    EXPECT_EQ(ClassifyColor(c.inside, tolerances), c.insideColour);
    EXPECT_EQ(ClassifyColor(c.outside, tolerances), c.outsideColour);
    EXPECT_EQ(ClassifyColor(c.inside, kDefaultColorTolerances),
              ClassifyColor(c.outside, kDefaultColorTolerances));
    // The block classifier, in both vector widths; the pair sits inside a run of other colours
    // so that neither pixel takes its colour from the one before.
    const std::vector<RgbPixel> pixels = {Rgb(0, 0, 0), c.inside, Rgb(255, 255, 255), c.outside};
    for (const bool wideLanes : {true, false}) {
      std::vector<std::uint8_t> colors(pixels.size());
      ClassifyPixels(pixels.data(), pixels.size(), tolerances, colors.data(), wideLanes);
      EXPECT_EQ(colors[1], c.insideColour) << "wide " << wideLanes;
      EXPECT_EQ(colors[3], c.outsideColour) << "wide " << wideLanes;
    }
  }
}

TEST(ClassifyColor, EveryTvcColourClassifiesToItselfButBlack2) {
  for (int color = 0; color < 16; ++color) {
    EXPECT_EQ(ClassifyColor(TvcRgbTable[color], kDefaultColorTolerances), color == 8 ? 0 : color)
        << "colour " << color;
  }
}

TEST(ClassifyColor, BlackTestOverridesAnEarlierResult) {
  ColorTolerances tolerances = kDefaultColorTolerances;
  EXPECT_EQ(ClassifyColor(Rgb(110, 110, 110), tolerances), 7);  // grey
  tolerances[0] = 150;
  EXPECT_EQ(ClassifyColor(Rgb(110, 110, 110), tolerances), 0);
  // Black also needs the components close together.
  EXPECT_EQ(ClassifyColor(Rgb(140, 90, 90), tolerances), 7);
}

// The block classifier stands in for ClassifyColor in the conversion pass, so it must agree on
// every colour, in its 128-bit and in its 256-bit form. All 16,777,216 colours are compared at
// the defaults and at each preset; under the sanitizers (slow) a strided subset that keeps 0
// and 255.
class BlockClassifierAgrees : public ::testing::TestWithParam<int> {};

TEST_P(BlockClassifierAgrees, OnEveryColour) {
  const ColorTolerances tolerances = PresetColorTolerances(GetParam());
  const int step = std::getenv("KORVANTA_SANITIZED") ? 5 : 1;
  std::vector<RgbPixel> pixels;
  std::vector<std::uint8_t> wide(256 * 256), narrow(256 * 256);
  long mismatches = 0;
  for (int r = 0; r < 256; r += step) {
    pixels.clear();
    for (int g = 0; g < 256; g += step) {
      for (int b = 0; b < 256; ++b) pixels.push_back(Rgb(r, g, b));
    }
    ClassifyPixels(pixels.data(), pixels.size(), tolerances, wide.data(), true);
    ClassifyPixels(pixels.data(), pixels.size(), tolerances, narrow.data(), false);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const TvcColor expected = ClassifyColor(pixels[i], tolerances);
      ASSERT_NE(expected, 8);
      if ((wide[i] != expected || narrow[i] != expected) && ++mismatches <= 5) {
        ADD_FAILURE() << "r=" << int(pixels[i].red) << " g=" << int(pixels[i].green)
                      << " b=" << int(pixels[i].blue) << ": chain " << expected << ", wide "
                      << int(wide[i]) << ", narrow " << int(narrow[i]);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(DefaultsAndPresets, BlockClassifierAgrees, ::testing::Values(0, 1, 2, 3),
                         [](const auto& info) {
                           return info.param == 0 ? std::string("Defaults")
                                                  : "Preset" + std::to_string(info.param);
                         });

void ExpectSameAsChain(const std::vector<RgbPixel>& pixels, const ColorTolerances& tolerances,
                       const std::string& what) {
  for (const bool wideLanes : {true, false}) {
    std::vector<std::uint8_t> colors(pixels.size());
    ClassifyPixels(pixels.data(), pixels.size(), tolerances, colors.data(), wideLanes);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      ASSERT_EQ(colors[i], ClassifyColor(pixels[i], tolerances))
          << what << " wide " << wideLanes << " pixel " << i << " r=" << int(pixels[i].red)
          << " g=" << int(pixels[i].green) << " b=" << int(pixels[i].blue);
    }
  }
}

TEST(BlockClassifier, AgreesWithTheChainAtRandomTolerances) {
  std::mt19937 random(20240611);
  const int sets = std::getenv("KORVANTA_SANITIZED") ? 10 : 200;
  std::vector<RgbPixel> pixels(4099);  // not a whole number of blocks or vectors
  for (int set = 0; set < sets; ++set) {
    ColorTolerances tolerances;
    for (std::size_t k = 0; k < tolerances.size(); ++k) {
      tolerances[k] = std::uniform_int_distribution<int>(kToleranceInfo[k].minimum,
                                                         kToleranceInfo[k].maximum)(random);
    }
    // Components drawn near the tolerances make the limits themselves likely.
    for (auto& pixel : pixels) {
      const auto component = [&] {
        const int near = tolerances[random() % 14] + static_cast<int>(random() % 5) - 2;
        const int value = (random() % 2) ? near : static_cast<int>(random() % 256);
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
      };
      pixel = RgbPixel{component(), component(), component()};
    }
    ExpectSameAsChain(pixels, tolerances, "set " + std::to_string(set));
  }
}

// Runs of one colour skip the tests; runs that start, end or change colour anywhere inside and
// across vectors must still get each pixel's own colour.
TEST(BlockClassifier, RunsOfOneColour) {
  std::mt19937 random(5);
  const RgbPixel colours[] = {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(250, 10, 10), Rgb(0, 0, 0),
                              Rgb(10, 200, 10)};
  std::vector<RgbPixel> pixels;
  while (pixels.size() < 3000) {
    const std::size_t length = 1 + random() % 40;
    const RgbPixel colour = colours[random() % 5];
    pixels.insert(pixels.end(), length, colour);
  }
  ExpectSameAsChain(pixels, kDefaultColorTolerances, "random runs");
  // A run that equals the last pixel of the vector before it, then one pixel that differs.
  std::vector<RgbPixel> edge(64, Rgb(250, 10, 10));
  edge[15] = Rgb(10, 200, 10);
  edge[16] = Rgb(10, 200, 10);
  edge[47] = Rgb(0, 0, 0);
  ExpectSameAsChain(edge, kDefaultColorTolerances, "edges");
}

TEST(MapBlockToFullPalette, KeepsPaletteColoursAndDrawsOthersInTheNearestSlot) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    PaletteSlots slots;
    for (auto& slot : slots) slot = static_cast<int>(random() % 16);
    const int count = round % 2 ? kPixelBlockSize : 1 + static_cast<int>(random() % 60);
    PixelBlock block;
    std::int16_t colors[kPixelBlockSize];
    for (int i = 0; i < count; ++i) {
      // Slot colours themselves make ties likely.
      const RgbPixel near = TvcRgbTable[static_cast<std::size_t>(random() % 16)];
      const bool exact = random() % 2;
      block.red[i] = exact ? near.red : static_cast<std::int16_t>(random() % 256);
      block.green[i] = exact ? near.green : static_cast<std::int16_t>(random() % 256);
      block.blue[i] = near.blue;
      colors[i] = static_cast<std::int16_t>(random() % 16);
    }
    for (const bool wideLanes : {true, false}) {
      std::int16_t mapped[kPixelBlockSize];
      std::copy_n(colors, count, mapped);
      MapBlockToFullPalette(block, count, slots, mapped, wideLanes);
      for (int i = 0; i < count; ++i) {
        int expected = colors[i];
        if (std::find(slots.begin(), slots.end(), expected) == slots.end()) {
          int bestDistance = 1 << 30;
          for (const int slot : slots) {
            const RgbPixel& t = TvcRgbTable[static_cast<std::size_t>(slot)];
            const int d = std::abs(block.red[i] - t.red) + std::abs(block.green[i] - t.green) +
                          std::abs(block.blue[i] - t.blue);
            if (d < bestDistance) {
              bestDistance = d;
              expected = slot;
            }
          }
        }
        ASSERT_EQ(mapped[i], expected) << "round " << round << " wide " << wideLanes << " i " << i;
      }
    }
  }
}

TEST(BlockClassifier, FallsBackOnTheChainForTolerancesBeyondSixteenBits) {
  ColorTolerances tolerances = kDefaultColorTolerances;
  tolerances[13] = -70000;  // white for every pixel that no earlier test takes
  const std::vector<RgbPixel> pixels = {Rgb(80, 80, 80), Rgb(255, 0, 0), Rgb(12, 200, 30)};
  ExpectSameAsChain(pixels, tolerances, "fallback");
  std::uint8_t first = 0;
  ClassifyPixels(pixels.data(), 1, tolerances, &first);
  EXPECT_EQ(first, 15);
}

}  // namespace
}  // namespace korvanta
