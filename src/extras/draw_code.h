#pragma once
// Z80 routines that draw Graphics 16 sprites with a transparent colour into video memory.
#include <string>

#include "convert/converter_state.h"
#include "convert/packing.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

// One routine for the source picture, labelled "DRAW_" + label + "_SPR" (label must already be
// an assembler label); context supplies the tolerances and transparent colour (the routine is
// always Graphics 16); syntax is an AsmSyntax (export/asm_syntax.h).
void WriteDrawCode(TextFile& textOut, const Bitmap& source, const std::string& label,
                   const PackingContext& context, int syntax = 0);

// The command behind "Sprite asm kód mentés - béta".
void SaveDrawCode(ConverterState& state, Settings& settings, UserInterface& ui);

}  // namespace korvanta
