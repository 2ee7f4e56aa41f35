#pragma once
// A fixed pseudo-random sprite for the machine tests: every value of the mode, and with a mask
// one pixel in transparentOneIn transparent (value 0).
#include <random>

#include "core/types.h"
#include "convert/packing/sprite_cells.h"

namespace korvanta::testing_support {

inline SpriteCells RandomCells(int mode, int width, int height, bool masked, unsigned seed,
                               unsigned transparentOneIn = 3) {
  std::mt19937 random(seed);
  SpriteCells cells;
  cells.graphicsMode = mode;
  cells.width = width;
  cells.height = height;
  for (int i = 0; i < width * height; ++i) {
    const int pick = static_cast<int>(random() % 16);
    const bool transparent = masked && random() % transparentOneIn == 0;
    const int value = mode == kGraphics16 ? pick : mode == kGraphics4 ? pick % 4 : pick % 2 * 15;
    cells.values.push_back(transparent ? 0 : value);
    cells.transparent.push_back(transparent ? 1 : 0);
  }
  return cells;
}

}  // namespace korvanta::testing_support
