// Palettes: the best palette against brute force, chosen pairs and slot order, palette files,
// and the mean Oklab error over a picture.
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

TEST(BestPalette, EqualsBruteForceOnSmallPictures) {
  const std::vector<int> candidates = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15};
  std::mt19937 random(7);
  for (int round = 0; round < 8; ++round) {
    // Random pixels from a handful of random colours, some transparent.
    std::vector<RgbPixel> inks;
    for (int k = 0; k < 6; ++k) {
      inks.push_back(Rgb(random() % 256, random() % 256, random() % 256));
    }
    Bitmap source = RgbPicture(7, 5, [&](int, int) { return inks[random() % inks.size()]; });
    source.SetAlpha(1, 1, 0);
    auto error = [&](const std::vector<int>& set) {
      double total = 0;
      for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
          if (source.IsTransparent(x, y)) continue;
          double best = 1e9;
          for (const int c : set)
            best = std::min(best, Distance(source.DisplayColor(x, y), TvcRgbTable[c]));
          total += best;
        }
      }
      return total;
    };
    double best4 = 1e18, best2 = 1e18;
    for (std::size_t a = 0; a < 15; ++a) {
      for (std::size_t b = a + 1; b < 15; ++b) {
        best2 = std::min(best2, error({candidates[a], candidates[b]}));
        for (std::size_t c = b + 1; c < 15; ++c) {
          for (std::size_t d = c + 1; d < 15; ++d) {
            best4 = std::min(best4,
                             error({candidates[a], candidates[b], candidates[c], candidates[d]}));
          }
        }
      }
    }
    const std::array<int, 4> four = BestPalette4(source);
    EXPECT_NEAR(error({four.begin(), four.end()}), best4, 1e-5 * best4) << "round " << round;
    std::vector<int> sorted(four.begin(), four.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const std::array<int, 2> two = BestPalette2(source);
    EXPECT_NEAR(error({two[0], two[1]}), best2, 1e-5 * best2) << "round " << round;
    EXPECT_LE(ReferenceOklab(TvcRgbTable[two[0]]).L, ReferenceOklab(TvcRgbTable[two[1]]).L);
  }
}

TEST(BestPalette, AChosenPairGivesEachPixelTheNearerColourWithEitherMethod) {
  // Red and green as the Graphics 2 pair: the chain alone would give every colour from 6 up
  // bit 1, so red would come out green.
  const std::vector<RgbPixel> pixels = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(200, 30, 20),
                                        Rgb(40, 190, 50), Rgb(250, 60, 0)};
  for (const int method : {kMatchChain, kMatchNearest}) {
    Settings settings = Nearest(kGraphics2);
    settings.matchMethod = method;
    settings.graphics2Colors = {10, 12};
    EXPECT_EQ(MapColours(BuildValueMap(RgbRow(pixels), settings, {}, kDefaultColorTolerances), 0),
              (std::vector<int>{10, 12, 10, 12, 10}))
        << "method " << method;
  }
}

TEST(BestPalette, SlotsInOrderOfFirstAppearanceAndAppliedLikeTheLists) {
  // Yellow-ish, then dark blue-ish, then red; the fourth colour is never anyone's nearest.
  const Bitmap source = RgbRow(
      {Rgb(250, 250, 10), Rgb(0, 0, 140), Rgb(250, 5, 5), Rgb(0, 0, 140), Rgb(250, 250, 10)});
  const std::array<int, 4> best = BestPalette4(source);
  EXPECT_EQ((std::vector<int>{best[0], best[1], best[2]}), (std::vector<int>{14, 1, 10}));
  ConverterState state = StateWith(source);
  Settings settings = Nearest(kGraphics4);
  ASSERT_TRUE(ApplyChosenPalette(state, settings, best));
  EXPECT_EQ(state.paletteSlots, best);
  EXPECT_EQ(state.paletteListColors, (std::vector<int>(best.begin(), best.end())));
  EXPECT_EQ(settings.paletteSelection, (std::array<int, 4>{0, 1, 2, 3}));
  test::ScriptedUi ui;
  ASSERT_TRUE(CheckPaletteCombos(state, settings, ui));
  EXPECT_EQ(state.paletteSlots, best);
  EXPECT_EQ(state.preview.DisplayColor(2, 0), TvcRgbTable[10]);
  // A later pass keeps the chosen palette.
  ASSERT_TRUE(ConvertImage(state, settings));
  EXPECT_EQ(state.paletteSlots, best);
}

TEST(PaletteFile, RoundTripAndRefusals) {
  test::TempFolder folder;
  const std::string path = folder / "palette.txt";
  WritePaletteFile(path, {0, 15, 10, 9});
  EXPECT_EQ(ReadPaletteFile(path), (std::array<int, 4>{0, 15, 10, 9}));
  EXPECT_EQ(ParsePaletteText("# mine\n\n 3 \r\n12 # zöld\n0\n\n7\n"),
            (std::array<int, 4>{3, 12, 0, 7}));
  const std::pair<std::string, std::string> bad[] = {
      {"1\n2\n3\n", "Hibás palettafájl: 3 szín áll benne, pedig pontosan 4 szín kell."},
      {"1\n2\n3\n4\n5\n",
       "Hibás palettafájl: a(z) 5. sorban ötödik szín áll, pedig pontosan 4 szín kell."},
      {"0\n# x\n16\n1\n2\n",
       "Hibás palettafájl: a(z) 3. sorban nem 0 és 15 közötti színszám áll: \"16\""},
      {"pirosas\n",
       "Hibás palettafájl: a(z) 1. sorban nem 0 és 15 közötti színszám áll: \"pirosas\""},
      {"1 2\n3\n4\n5\n",
       "Hibás palettafájl: a(z) 1. sorban nem 0 és 15 közötti színszám áll: \"1 2\""},
  };
  for (const auto& [text, message] : bad) {
    try {
      ParsePaletteText(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EPaletteFileError& e) {
      EXPECT_EQ(e.Text().Hungarian(), message);
      EXPECT_EQ(e.Kind(), "EPaletteFileError");
    }
  }
  EXPECT_THROW(ReadPaletteFile(folder / "missing.txt"), EPaletteFileError);
}

TEST(MeanOklabError, OverOpaquePixelsOnly) {
  Bitmap source = RgbRow({Rgb(255, 0, 0), Rgb(0, 0, 0), Rgb(0, 255, 0)});
  Bitmap converted = RgbRow({Rgb(255, 0, 0), Rgb(255, 255, 255), Rgb(0, 146, 0)});
  source.SetAlpha(1, 0, 0);
  EXPECT_NEAR(MeanOklabError(source, converted), Distance(Rgb(0, 255, 0), Rgb(0, 146, 0)) / 2,
              1e-12);
}

}  // namespace
}  // namespace korvanta
