#pragma once
// A sprite as pixel values with their transparency, in one graphics mode: what the drawing
// routines, the pre-shifted copies and the mirrored copies are made from. Moving and mirroring
// work on pixels, so that a Graphics 16 byte's two interleaved pixels change places whole.
#include <cstdint>
#include <string>
#include <vector>

#include "convert/packing/packing.h"
#include "image/bitmap.h"

namespace korvanta {

struct SpriteCells {
  int graphicsMode = kGraphics16;
  int width = 0;
  int height = 0;
  // Row after row: the value PixelBits takes (a colour in Graphics 16, a palette slot in
  // Graphics 4, dark 0 / light 15 in Graphics 2), and whether the pixel is transparent (its
  // value then counts only where the cells are drawn opaque, as a background).
  std::vector<int> values;
  std::vector<std::uint8_t> transparent;

  int Value(int x, int y) const { return values[Index(x, y)]; }
  bool Transparent(int x, int y) const { return transparent[Index(x, y)] != 0; }
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(x);
  }
};

// The cells of a source picture. In Graphics 16 a pixel of the context's transparent colour is
// transparent (the colour read as the drawing routines always read it: classified, or a 4-bit
// picture's raw index); in Graphics 4 and 2 the values are PixelValue's, and with withMask the
// pixels that the sprite files mask (palette slot 0, the dark colours 0..5) are transparent.
SpriteCells CellsOfPicture(const Bitmap& source, const PackingContext& context, bool withMask);

// The sprite and mask bytes, BytesPerRow(width) a row: a mask bit is set where the pixel is
// transparent, and so are the bits of the positions past the right edge in the last byte.
struct PackedSprite {
  int graphicsMode = kGraphics16;
  int bytesPerRow = 0;
  int height = 0;
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
};
PackedSprite PackCells(const SpriteCells& cells);

// The pixels per byte of the mode: the number of pre-shifted copies a sprite needs.
int ShiftPhases(int graphicsMode);
// The copy for pixel phase 0..ShiftPhases-1: one byte wider than the sprite (every phase the
// same width), the sprite moved right by phase pixels, transparent where nothing lies.
SpriteCells ShiftedCells(const SpriteCells& cells, int phase);

enum class Flip { None, Horizontal, Vertical, Both };
// "h", "v", "hv"; Flip::None for anything else.
Flip FlipByName(const std::string& name);
std::string FlipSuffix(Flip flip);  // "", "_h", "_v", "_hv"
SpriteCells FlippedCells(const SpriteCells& cells, Flip flip);

// The copies a sprite is written as, in the order every output keeps: the sprite, then its
// mirror when flip asks for one; with preShifted each of those as its phases 0..N-1 instead.
// suffix is what the name gets ("", "_h", "_s1", "_h_s1"); phase is -1 for an unshifted copy.
struct CellCopy {
  std::string suffix;
  int phase = -1;
  Flip flip = Flip::None;
  SpriteCells cells;
};
std::vector<CellCopy> CopiesOf(const SpriteCells& cells, bool preShifted, Flip flip);
// The same list's suffixes and phases without the cells (for naming files before any picture
// is read): the cells of each entry are empty.
std::vector<CellCopy> CopyNames(int graphicsMode, bool preShifted, Flip flip);

// The cells of packed sprite and mask bytes (the inverse of PackCells for the pixels inside
// width): a pixel is transparent where every mask bit it owns is set; mask may be empty (no
// pixel transparent).
SpriteCells CellsOfBytes(int graphicsMode, int width, int height,
                         const std::vector<std::uint8_t>& sprite,
                         const std::vector<std::uint8_t>& mask);

}  // namespace korvanta
