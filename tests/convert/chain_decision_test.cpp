// The explained classification: it must give ClassifyColor's colour for every colour, and its
// reason (the deciding test's entry in the table of tests) must be the comparison that really
// held, named after the slider that sets it.
#include "convert/chain/chain_decision.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "convert/chain/classify.h"
#include "convert/chain/tolerances.h"
#include "convert_test_support.h"

namespace korvanta {
namespace {

using test::Rgb;

bool Holds(const ChainComparison& c) {
  switch (c.op) {
    case CompareOp::kLess:
      return c.value < c.threshold;
    case CompareOp::kGreater:
      return c.value > c.threshold;
    case CompareOp::kAtLeast:
      return c.value >= c.threshold;
  }
  return false;
}

int Channel(RgbPixel pixel, char channel) {
  return channel == 'R' ? pixel.red : channel == 'G' ? pixel.green : pixel.blue;
}

// The colour, and that every comparison given as the reason holds, names the pixel's own
// channel and compares with the named tolerance (or half of it, for blue in dark yellow).
::testing::AssertionResult Agrees(RgbPixel pixel, const ColorTolerances& tolerances) {
  const ChainDecision d = DecideColor(pixel, tolerances);
  const TvcColor expected = ClassifyColor(pixel, tolerances);
  auto fail = [&] {
    return ::testing::AssertionFailure()
           << "R " << int(pixel.red) << " G " << int(pixel.green) << " B " << int(pixel.blue)
           << ": chain " << expected << ", decision " << d.color << " by test "
           << static_cast<int>(d.test);
  };
  if (d.color != expected) return fail();
  const bool fixed = d.test == ChainTest::kGrey || d.test == ChainTest::kNoTest;
  if (fixed != (d.tolerance < 0) || fixed != (d.comparisonCount == 0)) return fail();
  if (!fixed && d.tolerance != (d.test == ChainTest::kBlack ? 0 : static_cast<int>(d.test) - 1)) {
    return fail();
  }
  for (int i = 0; i < d.comparisonCount; ++i) {
    const ChainComparison& c = d.comparisons[static_cast<std::size_t>(i)];
    const int tolerance = tolerances[static_cast<std::size_t>(d.tolerance)];
    const bool half = d.test == ChainTest::kDarkYellow && c.channel == 'B';
    if (!Holds(c) || c.value != Channel(pixel, c.channel) ||
        c.threshold != (half ? tolerance / 2 : tolerance)) {
      return fail();
    }
  }
  return ::testing::AssertionSuccess();
}

// All 16,777,216 colours at the default tolerances (a few seconds even under the sanitizers).
TEST(DecideColor, AgreesWithTheChainOnEveryColourAtTheDefaults) {
  long mismatches = 0;
  for (int r = 0; r < 256; ++r) {
    for (int g = 0; g < 256; ++g) {
      for (int b = 0; b < 256; ++b) {
        const auto result = Agrees(Rgb(r, g, b), kDefaultColorTolerances);
        if (!result && ++mismatches <= 5) ADD_FAILURE() << result.message();
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(DecideColor, AgreesWithTheChainAtPresetsAndRandomTolerances) {
  std::mt19937 random(7301);
  std::vector<ColorTolerances> sets = {PresetColorTolerances(1), PresetColorTolerances(2),
                                       PresetColorTolerances(3)};
  for (int k = 0; k < 20; ++k) {
    ColorTolerances tolerances;
    for (std::size_t i = 0; i < tolerances.size(); ++i) {
      tolerances[i] = std::uniform_int_distribution<int>(kToleranceInfo[i].minimum,
                                                         kToleranceInfo[i].maximum)(random);
    }
    sets.push_back(tolerances);
  }
  // The slider ends as well: every tolerance at its minimum, every one at its maximum.
  ColorTolerances low, high;
  for (std::size_t i = 0; i < low.size(); ++i) {
    low[i] = kToleranceInfo[i].minimum;
    high[i] = kToleranceInfo[i].maximum;
  }
  sets.push_back(low);
  sets.push_back(high);
  const int samples = std::getenv("KORVANTA_SANITIZED") ? 20000 : 200000;
  for (const ColorTolerances& tolerances : sets) {
    for (int n = 0; n < samples; ++n) {
      // Half the components near a tolerance, where the limits lie.
      auto component = [&] {
        if (random() % 2) return static_cast<int>(random() % 256);
        const int near = tolerances[random() % 14] + static_cast<int>(random() % 5) - 2;
        return near < 0 ? 0 : near > 255 ? 255 : near;
      };
      const RgbPixel pixel = Rgb(component(), component(), component());
      ASSERT_TRUE(Agrees(pixel, tolerances));
    }
  }
}

TEST(DecisionText, NamesTheSliderAndTheComparison) {
  struct Case {
    RgbPixel pixel;
    TvcColor color;
    const char* text;
  };
  const Case cases[] = {
      {Rgb(183, 0, 0), 10, "Piros korrekció: G 0 < 174"},
      {Rgb(146, 0, 0), 2, "Sötétpiros korrekció: R 146 < 147"},
      {Rgb(55, 0, 55), 3, "Sötétlila korrekció: R 55 ≥ 55, B 55 ≥ 55"},
      {Rgb(0, 169, 0), 4, "Sötétzöld korrekció: G 169 < 170"},
      {Rgb(0, 171, 0), 12, "Zöld korrekció: G 171 > 170"},
      {Rgb(128, 0, 255), 9, "Kék korrekció: B 255 > 140"},
      {Rgb(146, 146, 0), 6, "Sötétsárga korrekció: R 146 < 160, G 146 < 160, B 0 < 80"},
      {Rgb(255, 255, 0), 14, "Sárga korrekció: R 255 > 160, G 255 > 160, B 0 < 160"},
      {Rgb(255, 230, 230), 10, "Fehér korrekció: R 255 > 200, G 230 > 200, B 230 > 200"},
      {Rgb(79, 79, 79), 0, "Fekete korrekció: R 79 < 80, G 79 < 80, B 79 < 80"},
      {Rgb(146, 146, 146), 7,
       "rögzített szabály: szürke (R, G, B 100 és 190 között, 20-nál kisebb eltéréssel)"},
      {Rgb(80, 80, 80), 7, "rögzített szabály: egyik teszt sem illett, szürke"},
  };
  for (const Case& c : cases) {
    const ChainDecision d = DecideColor(c.pixel, kDefaultColorTolerances);
    EXPECT_EQ(d.color, c.color) << c.text;
    EXPECT_EQ(DecisionText(d).Hungarian(), c.text);
  }
  // Black has the last word: with its slider raised it takes a grey the grey rule had decided.
  ColorTolerances raised = kDefaultColorTolerances;
  raised[0] = 150;
  EXPECT_EQ(DecisionText(DecideColor(Rgb(110, 110, 110), raised)).Hungarian(),
            "Fekete korrekció: R 110 < 150, G 110 < 150, B 110 < 150");
}

}  // namespace
}  // namespace korvanta
