#pragma once
// The files of a title screen, as the command line's `screen` and `cas` and the window's title
// screen items write them: the screen's bytes, palette and a picture of it, or a cassette file
// whose program shows it.
#include <optional>
#include <string>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "screen/screen_fit.h"

namespace korvanta {

struct ScreenOptions {
  std::string picture;
  std::string output;
  std::string format;  // "bin", "inc" or "c"
  ScreenFit fit = ScreenFit::Contain;
  int border = 0;
  bool bestPalette = false;
  std::optional<std::string> name;  // labels and array names; the picture's title without it
  std::string paletteOutput;        // --palette-out; empty: only where the format puts it
};

// The fit named on the command line (contain, cover, stretch), or nothing.
std::optional<ScreenFit> ScreenFitByName(const std::string& name);

// screen: the data file in its format (packed when settings.compression asks), the palette
// (Graphics 4 and 2: inside an include file or C header, and as bytes in OUTPUT's name with
// "-Palette.bin" beside a binary, or in --palette-out) and the screen as PNG (OUTPUT's name
// with ".png"). False after a message.
bool WriteScreen(const ScreenOptions& options, const ConverterState& state,
                 const Settings& settings, UserInterface& ui);

// cas: the cassette file. False after a message.
bool WriteCassette(const ScreenOptions& options, const ConverterState& state,
                   const Settings& settings, UserInterface& ui);

// The PNG written beside the screen's data file.
std::string ScreenPictureName(const std::string& output);

}  // namespace korvanta
