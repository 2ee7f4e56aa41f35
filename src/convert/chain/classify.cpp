#include "convert/chain/classify.h"

namespace korvanta {
namespace {

int AbsDiff(int a, int b) {
  return a < b ? b - a : a - b;
}

#if defined(__GNUC__)
#define KORVANTA_CHAIN_INLINE __attribute__((always_inline)) inline
#else
#define KORVANTA_CHAIN_INLINE inline
#endif

// The chain, written once. The tests run in a fixed order and the first that applies wins,
// except the black test, which always has the last word: the hand tuning of the thresholds
// relies on that order. Inlined into both callers: ClassifyColor drops the test, so noting it
// costs that caller nothing. The slider comparisons of each test are listed in kChainTests
// (the convert tests check the two against each other on every colour).
KORVANTA_CHAIN_INLINE ChainResult Chain(RgbPixel pixel, const ColorTolerances& t) {
  const int r = pixel.red;
  const int g = pixel.green;
  const int b = pixel.blue;
  ChainResult result;
  auto decide = [&result](ChainTest test, TvcColor color) { result = {color, test}; };

  if (r > 100 && r < 190 && g > 100 && g < 190 && b > 100 && b < 190 && AbsDiff(r, g) < 20 &&
      AbsDiff(r, b) < 20 && AbsDiff(g, b) < 20) {
    decide(ChainTest::kGrey, 7);
  } else if (r < b && g < b && r < 85 && g < 75 && b < t[1]) {
    decide(ChainTest::kDarkBlue, (r - g >= 15) ? 3 : 1);
  } else if (g < r && b < r && r < t[2] && g < 80 && b < 80) {
    decide(ChainTest::kDarkRed, (g > 20 || b < 50) ? 2 : 3);
  } else if (g < r && r <= b && r < 170 && g < 100 && b < 150 && r >= t[3] && b >= t[3] &&
             b - r < 100) {
    decide(ChainTest::kDarkMagenta, (5 * b > 9 * g) ? 3 : 2);  // B / G > 1.8
  } else if (r < g && b < g && r < 140 && g < t[4] && b < 140) {
    decide(ChainTest::kDarkGreen, (b > 120 && (g - b < 20 || r < (b >> 1))) ? 5 : 4);
  } else if (r < g && r < b && r < 100 && g < 185 && b < 175 && g > t[5]) {
    decide(ChainTest::kDarkCyan, 5);
  } else if (b < r && b < g && r < t[6] && g < t[6] && b < (t[6] >> 1) && g > 70) {
    decide(ChainTest::kDarkYellow, 6);
  } else if (b > r && b > g && r < 135 && g < 140 && b > t[7]) {
    // R / G < 1.34
    decide(ChainTest::kBlue, (g == 0 || 100 * r < 134 * g) ? 9 : (b > 170 ? 11 : 3));
  } else if (g < r && b < r && r > 182 && g < t[8] && b < 150) {
    decide(ChainTest::kRed, (g == 0 || 100 * b < 137 * g) ? 10 : 11);  // B / G < 1.37
  } else if (g < r && g < b && r > t[9] && b > t[9] && g < 100 && r - g > 22 && b - g > 22) {
    decide(ChainTest::kMagenta, 11);
  } else if (r < g && b < g && g > t[10] && r < 140 && b < 160) {
    decide(ChainTest::kGreen, 12);
  } else if (r < g && r < b && r < 140 && g > t[11] && b > t[11]) {
    decide(ChainTest::kCyan, (100 * g <= 184 * b) ? 13 : 12);  // G / B <= 1.84
  } else if (b < r && b < g && r > t[12] && g > t[12] && b < t[12]) {
    decide(ChainTest::kYellow, 14);
  } else if (r > t[13] && g > t[13] && b > t[13]) {
    // white, unless one component clearly leads
    if (10 * b > 13 * g && (10 * r > 11 * g || 10 * b > 12 * r)) {
      decide(ChainTest::kWhite, 11);
    } else if (10 * r > 11 * g && 10 * r > 11 * b) {
      decide(ChainTest::kWhite, 10);
    } else if (10 * g > 11 * r && 10 * g > 11 * b) {
      decide(ChainTest::kWhite, 12);
    } else {
      decide(ChainTest::kWhite, 15);
    }
  }

  if (r < t[0] && g < t[0] && b < t[0] && AbsDiff(r, g) < 50 && AbsDiff(g, b) < 50 &&
      AbsDiff(r, b) < 50) {
    decide(ChainTest::kBlack, 0);
  }
  return result;
}

}  // namespace

TvcColor ClassifyColor(RgbPixel pixel, const ColorTolerances& tolerances) {
  return Chain(pixel, tolerances).color;
}

ChainResult RunChain(RgbPixel pixel, const ColorTolerances& tolerances) {
  return Chain(pixel, tolerances);
}

}  // namespace korvanta
