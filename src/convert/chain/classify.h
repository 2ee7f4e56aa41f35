#pragma once
// One true-colour pixel to one TVC colour: the chain of hand-tuned tests, in exact integer
// arithmetic. Never returns 8.
#include "convert/chain/chain_tests.h"
#include "core/types.h"

namespace korvanta {

TvcColor ClassifyColor(RgbPixel pixel, const ColorTolerances& tolerances);

// The colour and the test that decided it (kChainTests names the test's slider comparisons).
struct ChainResult {
  TvcColor color = 7;
  ChainTest test = ChainTest::kNoTest;
};
ChainResult RunChain(RgbPixel pixel, const ColorTolerances& tolerances);

}  // namespace korvanta
