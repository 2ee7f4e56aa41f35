#include <gtest/gtest.h>

#include "convert/dither/dither.h"

namespace korvanta {
namespace {

// The ordered dithering's thresholds are the classic Bayer matrices (as published, not derived
// from the recursion the code uses), and the 8 x 8 one repeats over the picture.
TEST(Dithering, BayerRanksAreTheClassicMatrices) {
  const int four[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int eight[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},   {48, 16, 56, 24, 50, 18, 58, 26},
                           {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                           {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                           {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (x < 4 && y < 4) {
        EXPECT_EQ(BayerRank(4, x, y), four[y][x]) << x << "," << y;
      }
      EXPECT_EQ(BayerRank(8, x, y), eight[y][x]) << x << "," << y;
      EXPECT_EQ(BayerRank(8, x + 16, y + 8), eight[y][x]);
    }
  }
}

}  // namespace
}  // namespace korvanta
