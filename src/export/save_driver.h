#pragma once
// The save command behind "TVC sprite(ok) mentése" and the TRSE button.
#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

// Writes every picture of state.selection in the file type of settings.exportMode (forTrse:
// the TRSE layout; the caller has already set exportMode to 2). Files 2..N are loaded with
// LoadBmpFile(i) without a new conversion. All outcomes are files, status lines and boxes.
void SaveSprites(ConverterState& state, Settings& settings, UserInterface& ui, bool forTrse);

inline constexpr const char* kNoPictureWarning = "Előbb nyiss meg egy BMP fájlt!";
inline constexpr const char* kSaveFailedSentence = "A TVC sprite mentése nem sikerült.";

}  // namespace korvanta
