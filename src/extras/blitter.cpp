#include "extras/blitter.h"

#include "convert/packing/packing.h"

namespace korvanta {

std::string BlitterLabel(BlitterKind kind) {
  return kind == BlitterKind::Plain ? "BLIT_BIN" : "BLIT_MASKBIN";
}

Z80Routine BlitterRoutine(BlitterKind kind, int graphicsMode) {
  const std::string label = BlitterLabel(kind);
  const bool masked = kind == BlitterKind::Masked;
  const int perByte = PixelsPerByte(graphicsMode);
  const std::string mode = graphicsMode == kGraphics2   ? "Graphics 2"
                           : graphicsMode == kGraphics4 ? "Graphics 4"
                                                        : "Graphics 16";
  Z80Routine routine;
  routine.Comment("{" + label);
  routine.Comment(masked ? " Draws mask + sprite byte pairs (maskbin, bin with mask): each screen "
                           "byte becomes (screen AND mask) OR sprite."
                         : " Copies sprite bytes (bin) to the screen.");
  routine.Comment(" " + mode + ": " + std::to_string(perByte) +
                  " pixels a byte; for other pixel positions draw the pre-shifted copies.");
  routine.Comment(" In:  HL = the sprite data, DE = the video address of the top left byte");
  routine.Comment("      (video memory paged in at 8000h: 8000h + 64 * line + byte column),");
  routine.Comment("      B = bytes a row (1..64), C = rows (1..255).");
  routine.Comment(" Out: HL = the byte after the data. Uses A, B, C, D, E, flags.");
  routine.Comment(" A row must not pass the screen's right edge (E counts within its line).");
  const std::string column = label + "_COL";
  const std::string next = label + "_NEXT";
  routine.Label(label).Add(Z80Op::PushBc);
  routine.Add(Z80Op::PushDe);
  if (masked) {
    routine.Label(column).Add(Z80Op::LdAIndDe);
    routine.Add(Z80Op::AndIndHl).Add(Z80Op::IncHl).Add(Z80Op::OrIndHl).Add(Z80Op::IncHl);
    routine.Add(Z80Op::LdIndDeA).Add(Z80Op::IncE);
    routine.AddSymbol(Z80Op::DjnzRel, column);
  } else {
    // LDIR counts in BC: the row's bytes go into C, the rows wait on the stack.
    routine.Add(Z80Op::LdCB).Add(Z80Op::LdBN, 0).Add(Z80Op::Ldir);
  }
  // The next line: 64 bytes on from the row's start, carried into D.
  routine.Add(Z80Op::PopDe).Add(Z80Op::LdAE).Add(Z80Op::AddAN, 64).Add(Z80Op::LdEA);
  routine.AddSymbol(Z80Op::JrNcRel, next);
  routine.Add(Z80Op::IncD);
  routine.Label(next).Add(Z80Op::PopBc);
  routine.Add(Z80Op::DecC);
  routine.AddSymbol(Z80Op::JrNzRel, label);
  routine.Add(Z80Op::Ret);
  routine.Comment("} end of " + label);
  return routine;
}

}  // namespace korvanta
