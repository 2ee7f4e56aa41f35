#pragma once
// Z80 routines that draw sprites straight into TVC video memory: compiled routines (one store
// per video byte) in every graphics mode, with pre-shifted and mirrored copies.
#include <string>
#include <vector>

#include "convert/converter_state.h"
#include "convert/packing/packing.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "convert/packing/sprite_cells.h"
#include "extras/z80_code.h"

namespace korvanta {

// The word the compiled routines read their video address from.
inline constexpr const char* kSpriteVramPos = "SPRITE_VRAM_POS";

// How a compiled routine walks the video bytes. Classic: INC HL after every byte of a row and
// ADD HL,DE after every row (the Graphics 16 routines as they always were). Fast: whichever of
// two walks costs fewer T-states (a sprite row never leaves its 64-byte line): row after row
// with INC L and ADD HL,DE, two frequent values held in B and C; or every fourth row in turn,
// INC H between the rows of a pass, four frequent values held in B, C, D and E (those of the
// whole sprite, or of each pass's rows).
enum class RoutineLayout { Classic, Fast };

// The routine "DRAW_" + name + "_SPR" for the packed sprite: a byte without mask bits is
// stored, a byte with every mask bit set is skipped, any other byte is read, masked and merged.
Z80Routine DrawRoutine(const PackedSprite& sprite, const std::string& name, RoutineLayout layout);

// The routines of one picture: the sprite (mirrored when flip says so) as it is, or with
// preShifted its copies name_s0 .. name_sN-1 followed by the table name_shifts of their
// addresses. The classic layout for an unshifted Graphics 16 sprite, the fast one otherwise.
struct NamedSprite {
  std::string name;  // the label part: name, name_h, name_s1, name_h_s1
  PackedSprite sprite;
};
std::vector<NamedSprite> SpriteCopies(const SpriteCells& cells, const std::string& name,
                                      bool preShifted, Flip flip);
Z80Routine DrawRoutines(const SpriteCells& cells, const std::string& name, bool preShifted,
                        Flip flip);

// One routine set for the source picture (label must already be an assembler label); context
// supplies the mode, the tolerances, the palette and the transparent colour; syntax is an
// AsmSyntax (export/asm_syntax.h). withMask makes the masked pixels of Graphics 4 and 2
// transparent (Graphics 16 always draws around the transparent colour).
void WriteDrawCode(TextFile& textOut, const Bitmap& source, const std::string& label,
                   const PackingContext& context, int syntax = 0, bool withMask = true,
                   bool preShifted = false, Flip flip = Flip::None);

// The command behind "Sprite asm kód mentés - béta".
void SaveDrawCode(ConverterState& state, Settings& settings, UserInterface& ui);

}  // namespace korvanta
