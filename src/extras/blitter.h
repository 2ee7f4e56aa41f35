#pragma once
// A generic Z80 routine that draws sprite data of the binary layouts at any byte position:
// plain sprite bytes copied, or mask + sprite byte pairs merged over the screen.
#include <string>

#include "extras/z80_code.h"

namespace korvanta {

enum class BlitterKind {
  Plain,   // bin: the sprite bytes, row after row
  Masked,  // maskbin, and bin with a mask: each mask byte before its sprite byte
};

// The routine "BLIT_" + (Plain: "BIN", Masked: "MASKBIN"), its calling convention in its header
// comment: HL the data, DE the video address of the top left byte, B the bytes a row (1..64),
// C the rows (1..255). graphicsMode only names the pixels a byte holds in the comment.
Z80Routine BlitterRoutine(BlitterKind kind, int graphicsMode);
std::string BlitterLabel(BlitterKind kind);

}  // namespace korvanta
