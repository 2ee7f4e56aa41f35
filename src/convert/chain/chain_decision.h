#pragma once
// Why a pixel became its TVC colour: the same chain of threshold tests as ClassifyColor, also
// telling which test decided and which slider's comparison made it apply, so that the window
// can name the slider to move. And the mask's view of a picture: which pixels a saved mask
// marks transparent.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "convert/packing/packing.h"
#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

// The tests of the chain in the order they are tried; kBlack is tried last and overrides,
// kNoTest is the grey given when nothing applied.
enum class ChainTest : std::uint8_t {
  kGrey = 1,
  kDarkBlue,
  kDarkRed,
  kDarkMagenta,
  kDarkGreen,
  kDarkCyan,
  kDarkYellow,
  kBlue,
  kRed,
  kMagenta,
  kGreen,
  kCyan,
  kYellow,
  kWhite,
  kBlack,
  kNoTest
};

enum class CompareOp : std::uint8_t { kLess, kGreater, kAtLeast };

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
std::string DecisionText(const ChainDecision& decision);

// For every pixel of source (row after row), 1 when the mask that the writers would save marks
// it transparent (all of its mask bits 1), else 0. Built with the writers' own row packing.
std::vector<std::uint8_t> TransparentPixels(const Bitmap& source, const PackingContext& context);

}  // namespace korvanta
