#pragma once
// "Export BMP-be" and the colour sample file.
#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "image/bitmap.h"

namespace korvanta {

// The export command: asks BMPSaveDialog for a name (GetSpriteName + ".bmp"), writes the
// preview bitmap in its own pixel format and reports "<name> exportálva"; failures go to the
// plain message dialog as "Az exportálás nem sikerült.\r..." .
void ExportBmp(ConverterState& state, Settings& settings, UserInterface& ui);

// The built-in 160 x 50 picture of the sixteen TVC colours.
Bitmap MakeColorSample();
// The colour sample command: asks ColorsSaveDialog and writes the picture. Errors propagate
// to the caller's general error report.
void SaveColorSample(const ConverterState& state, UserInterface& ui);

}  // namespace korvanta
