#pragma once
// TVC BASIC character definitions taken from pictures.
#include "convert/converter_state.h"
#include "convert/packing/packing.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

void WriteCharDefs(TextFile& textOut, const Bitmap& source, const PackingContext& context);

// The command behind the hidden "Char Def" button. Errors other than the dialog's cancel
// propagate to the caller's general error report.
void SaveCharDefs(ConverterState& state, Settings& settings, UserInterface& ui);

}  // namespace korvanta
