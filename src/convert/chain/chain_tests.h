#pragma once
// The tests of the colour chain as data: for each test, the slider it compares with and how,
// in the order the chain tries them. The chain itself (classify.cpp) reports only which test
// decided; the inspector reads the comparisons that made it apply from here.
#include <array>
#include <cstddef>
#include <cstdint>

namespace korvanta {

// The tests in the order they are tried; kBlack is tried last and overrides, kNoTest is the
// grey given when nothing applied.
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

// One comparison of a pixel's channel with the test's slider value (or half of it).
struct SliderComparison {
  char channel = 'R';  // 'R', 'G' or 'B'
  CompareOp op = CompareOp::kLess;
  bool half = false;  // compared with the slider value halved (rounded down)
};

struct ChainTestInfo {
  ChainTest test = ChainTest::kNoTest;
  // The colorTolerances index of the test's slider; -1 for a rule no slider moves.
  int tolerance = -1;
  int comparisonCount = 0;
  std::array<SliderComparison, 3> comparisons{};
};

namespace chain_table {
constexpr CompareOp kLess = CompareOp::kLess;
constexpr CompareOp kGreater = CompareOp::kGreater;
constexpr CompareOp kAtLeast = CompareOp::kAtLeast;
}  // namespace chain_table

// Indexed by ChainTest - 1. Each test's other conditions (fixed limits, channel orders,
// ratios) are no slider's and stay in the chain.
inline constexpr std::array<ChainTestInfo, 16> kChainTests = [] {
  using namespace chain_table;
  using T = ChainTest;
  return std::array<ChainTestInfo, 16>{{
      {T::kGrey, -1, 0, {}},
      {T::kDarkBlue, 1, 1, {{{'B', kLess, false}}}},
      {T::kDarkRed, 2, 1, {{{'R', kLess, false}}}},
      {T::kDarkMagenta, 3, 2, {{{'R', kAtLeast, false}, {'B', kAtLeast, false}}}},
      {T::kDarkGreen, 4, 1, {{{'G', kLess, false}}}},
      {T::kDarkCyan, 5, 1, {{{'G', kGreater, false}}}},
      {T::kDarkYellow, 6, 3, {{{'R', kLess, false}, {'G', kLess, false}, {'B', kLess, true}}}},
      {T::kBlue, 7, 1, {{{'B', kGreater, false}}}},
      {T::kRed, 8, 1, {{{'G', kLess, false}}}},
      {T::kMagenta, 9, 2, {{{'R', kGreater, false}, {'B', kGreater, false}}}},
      {T::kGreen, 10, 1, {{{'G', kGreater, false}}}},
      {T::kCyan, 11, 2, {{{'G', kGreater, false}, {'B', kGreater, false}}}},
      {T::kYellow, 12, 3, {{{'R', kGreater, false}, {'G', kGreater, false}, {'B', kLess, false}}}},
      {T::kWhite, 13, 3, {{{'R', kGreater, false}, {'G', kGreater, false}, {'B', kGreater, false}}}},
      {T::kBlack, 0, 3, {{{'R', kLess, false}, {'G', kLess, false}, {'B', kLess, false}}}},
      {T::kNoTest, -1, 0, {}},
  }};
}();

constexpr const ChainTestInfo& ChainTestOf(ChainTest test) {
  return kChainTests[static_cast<std::size_t>(test) - 1];
}

static_assert([] {
  for (std::size_t i = 0; i < kChainTests.size(); ++i) {
    if (static_cast<std::size_t>(kChainTests[i].test) != i + 1) return false;
  }
  return true;
}(), "kChainTests is indexed by ChainTest - 1");

}  // namespace korvanta
