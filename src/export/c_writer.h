#pragma once
// Sprites as a C header, for a C build of a TVC program (SDCC): the same bytes as the binary
// save, as arrays, with their sizes as defines.
#include <string>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

// The array name of a sprite name: its assembler label in lower case, with "_" after a C
// keyword. Defines use the same text in upper case.
std::string CArrayName(const std::string& spriteName);

// The "C forrás (.h)" layout: one header chosen through the front end, with an include guard.
// Per sprite NAME_WIDTH_BYTES, NAME_HEIGHT and name[] (and name_mask[] with the mask option);
// with the one-file option one array named after the sprite field, the sprites one after
// another as the one-file binary save writes them, and NAME_OFFSET (NAME_MASK_OFFSET) defines.
void SaveCHeaderFile(ConverterState& state, Settings& settings, UserInterface& ui);

}  // namespace korvanta
