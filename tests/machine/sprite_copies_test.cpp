// Pre-shifted and mirrored copies, read back by the decoder: each phase is the sprite moved
// right by the phase with transparent pixels where it moved in, each mirror the sprite's pixels
// mirrored, in every mode and at odd widths (so Graphics 16's interleaved pixels and the
// partial last byte are both in play).
#include <gtest/gtest.h>

#include <random>

#include "extras/decode.h"
#include "extras/draw_code.h"
#include "convert/packing/sprite_cells.h"

#include "support/random_cells.h"

namespace korvanta {
namespace {

SpriteCells Scattered(int mode, int width, int height) {
  return testing_support::RandomCells(mode, width, height, true,
                                      static_cast<unsigned>(17 * mode + width), 4);
}

Bitmap Decoded(const SpriteCells& cells) {
  const PackedSprite packed = PackCells(cells);
  DecodeRequest request;
  request.graphicsMode = cells.graphicsMode;
  request.width = cells.width;
  request.mask = true;
  return DecodeSpriteBytes({packed.bytesPerRow, packed.height, packed.sprite, packed.mask},
                           request.width, request.graphicsMode,
                           DefaultDecodeColours(request.graphicsMode), true);
}

bool Visible(const Bitmap& picture, int x, int y) {
  return picture.Alpha(x, y) != 0;
}

struct ModeWidth {
  int mode;
  int width;
};

class Copies : public ::testing::TestWithParam<ModeWidth> {};

TEST_P(Copies, EachPhaseDecodesToTheSpriteMovedRight) {
  const SpriteCells cells = Scattered(GetParam().mode, GetParam().width, 3);
  const Bitmap source = Decoded(cells);
  for (int phase = 0; phase < ShiftPhases(cells.graphicsMode); ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    const SpriteCells shifted = ShiftedCells(cells, phase);
    EXPECT_EQ(PackCells(shifted).bytesPerRow, BytesPerRow(cells.width, cells.graphicsMode) + 1);
    const Bitmap copy = Decoded(shifted);
    for (int y = 0; y < cells.height; ++y) {
      for (int x = 0; x < copy.Width(); ++x) {
        const int from = x - phase;
        if (from < 0 || from >= cells.width) {
          EXPECT_FALSE(Visible(copy, x, y)) << x << "," << y;
        } else {
          ASSERT_EQ(Visible(copy, x, y), Visible(source, from, y)) << x << "," << y;
          if (Visible(source, from, y)) {
            EXPECT_EQ(copy.DisplayColor(x, y), source.DisplayColor(from, y)) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_P(Copies, MirrorsDecodeToTheMirroredSprite) {
  const SpriteCells cells = Scattered(GetParam().mode, GetParam().width, 3);
  const Bitmap source = Decoded(cells);
  for (const Flip flip : {Flip::Horizontal, Flip::Vertical, Flip::Both}) {
    SCOPED_TRACE("flip" + FlipSuffix(flip));
    const Bitmap mirror = Decoded(FlippedCells(cells, flip));
    const bool h = flip != Flip::Vertical;
    const bool v = flip != Flip::Horizontal;
    for (int y = 0; y < cells.height; ++y) {
      for (int x = 0; x < cells.width; ++x) {
        const int fromX = h ? cells.width - 1 - x : x;
        const int fromY = v ? cells.height - 1 - y : y;
        ASSERT_EQ(Visible(mirror, x, y), Visible(source, fromX, fromY)) << x << "," << y;
        EXPECT_EQ(mirror.DisplayColor(x, y), source.DisplayColor(fromX, fromY)) << x << "," << y;
      }
    }
  }
}

// The saved copies are made from a sprite's bytes: reading the cells back from the bytes must
// give every pixel its value and its transparency, inside the partial last byte too.
TEST_P(Copies, CellsReadBackFromTheirBytesAreTheCells) {
  const SpriteCells cells = Scattered(GetParam().mode, GetParam().width, 3);
  const PackedSprite packed = PackCells(cells);
  const SpriteCells back =
      CellsOfBytes(cells.graphicsMode, cells.width, cells.height, packed.sprite, packed.mask);
  EXPECT_EQ(back.transparent, cells.transparent);
  for (int y = 0; y < cells.height; ++y) {
    for (int x = 0; x < cells.width; ++x) {
      // A transparent pixel's value is not in the bytes; a Graphics 2 value is dark or light.
      if (cells.Transparent(x, y)) continue;
      EXPECT_EQ(PixelBits(1, back.Value(x, y), false, cells.graphicsMode, -1),
                PixelBits(1, cells.Value(x, y), false, cells.graphicsMode, -1))
          << x << "," << y;
    }
  }
  EXPECT_EQ(PackCells(back).sprite, packed.sprite);
  EXPECT_EQ(PackCells(back).mask, packed.mask);
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Copies,
                         ::testing::Values(ModeWidth{kGraphics16, 7}, ModeWidth{kGraphics16, 8},
                                           ModeWidth{kGraphics4, 9}, ModeWidth{kGraphics2, 13}),
                         [](const ::testing::TestParamInfo<ModeWidth>& info) {
                           return "Mode" + std::to_string(info.param.mode) + "Width" +
                                  std::to_string(info.param.width);
                         });

// The routine set of --shifts --flip: the copies in order, and one table per direction whose
// word p is the routine of phase p.
TEST(DrawRoutines, ShiftedAndMirroredSetNamesEveryCopyAndTabulatesThePhases) {
  const SpriteCells cells = Scattered(kGraphics4, 5, 2);
  const std::vector<NamedSprite> copies = SpriteCopies(cells, "hero", true, Flip::Horizontal);
  std::vector<std::string> names;
  for (const NamedSprite& copy : copies) names.push_back(copy.name);
  EXPECT_EQ(names, (std::vector<std::string>{"hero_s0", "hero_s1", "hero_s2", "hero_s3",
                                             "hero_h_s0", "hero_h_s1", "hero_h_s2", "hero_h_s3"}));
  const Z80Routine routines = DrawRoutines(cells, "hero", true, Flip::Horizontal);
  std::vector<std::string> table;
  for (const Z80Instruction& instruction : routines.code) {
    if (!instruction.label.empty() && instruction.label.ends_with("_shifts"))
      table.push_back(instruction.label);
    if (instruction.op == Z80Op::Word) table.push_back(instruction.symbol);
  }
  EXPECT_EQ(table, (std::vector<std::string>{
                       "DRAW_hero_shifts", "DRAW_hero_s0_SPR", "DRAW_hero_s1_SPR", "DRAW_hero_s2_SPR",
                       "DRAW_hero_s3_SPR", "DRAW_hero_h_shifts", "DRAW_hero_h_s0_SPR",
                       "DRAW_hero_h_s1_SPR", "DRAW_hero_h_s2_SPR", "DRAW_hero_h_s3_SPR"}));
}

}  // namespace
}  // namespace korvanta
