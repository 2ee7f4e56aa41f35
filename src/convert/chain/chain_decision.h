#pragma once
// Why a pixel became its TVC colour, for the pixel inspector: the chain's decision with the
// slider comparisons that made the deciding test apply, so that the window can name the slider
// to move.
#include <array>
#include <string>

#include "convert/chain/chain_tests.h"
#include "core/messages.h"
#include "core/types.h"

namespace korvanta {

// One comparison of a channel with a threshold that the deciding test made.
struct ChainComparison {
  char channel = 'R';  // 'R', 'G' or 'B'
  int value = 0;
  CompareOp op = CompareOp::kLess;
  int threshold = 0;
};

struct ChainDecision {
  TvcColor color = 7;
  ChainTest test = ChainTest::kNoTest;
  // The colorTolerances index whose slider the test compares with; -1 for a fixed rule.
  int tolerance = -1;
  // The deciding test's comparisons with that tolerance (none for a fixed rule).
  int comparisonCount = 0;
  std::array<ChainComparison, 3> comparisons{};
};

// ClassifyColor, with its reasons; the colour is always ClassifyColor's. Allocates nothing.
ChainDecision DecideColor(RgbPixel pixel, const ColorTolerances& tolerances);

// The decision in the window's words, naming the slider by its caption:
// "Piros korrekció: G 0 < 174", "Sötétlila korrekció: R 60 ≥ 55, B 90 ≥ 55", or for the rules
// without a slider "rögzített szabály: ...".
Message DecisionText(const ChainDecision& decision);

}  // namespace korvanta
