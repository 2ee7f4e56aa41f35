#pragma once
// The save command behind "TVC sprite(ok) mentése" and the TRSE button.
#include <string>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

// Writes every picture of state.selection in the file type of settings.exportMode (forTrse:
// the TRSE layout; the caller has already set exportMode to 2). The first selected file is
// read again into the source picture before anything else, so that a save after a save of
// several pictures writes the first one again and not the last; files 2..N are loaded with
// LoadBmpFile(i). None of them is converted again: all share the first one's palette. All
// outcomes are files, status lines and boxes.
void SaveSprites(ConverterState& state, Settings& settings, UserInterface& ui, bool forTrse);

// The confirmation question of a binary save of fileCount pictures.
std::string SaveQuestion(std::size_t fileCount, bool withMask);

// True when the sprite name field can name the one binary file inside the pictures' folder:
// it holds no folder separator and is neither "." nor "..".
bool IsSafeOneFileName(const std::string& spriteNameField);

inline constexpr const char* kNoPictureWarning = "Előbb nyiss meg egy BMP fájlt!";
inline constexpr const char* kSaveFailedSentence = "A TVC sprite mentése nem sikerült.";
inline constexpr const char* kUnsafeSpriteNameWarning =
    "A sprite neve nem tartalmazhat mappa-elválasztót, és nem lehet \".\" vagy \"..\"! A "
    "\"mentés 1 fájlba\" ezt a nevet adja a fájlnak a képek mappájában.";
// Followed by the path of the first selected file.
inline constexpr const char* kReloadFailedWarning =
    "Az első kép nem tölthető be újra, ezért a mentés elmarad. Fájl: ";

}  // namespace korvanta
