#pragma once
// korvanta-cli's commands around the emulated TVC: the generic blitter and the screen show.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta::cli {

// The blitter routine's text: masked for maskbin and for bin with a mask.
std::string BlitterText(const std::string& format, const Settings& settings);

struct ShowOptions {
  std::vector<std::string> pictures;
  std::string output;  // the screen picture (.png)
  int x = 0;
  int y = 0;
  bool blitter = false;
  bool preShifted = false;  // draw with the pre-shifted copies, at any x
  std::optional<std::string> background;  // a picture
  std::optional<int> border;              // a colour for the border and an empty screen
};

// Opens one picture into the state as the front end does (false: it said why).
using OpenPicture = std::function<bool(const std::string& file, ConverterState&, Settings&)>;

// Draws the pictures side by side from x, y with their routines on the emulated machine,
// writes the screen and shows each sprite's routine bytes and T-states as a status line. False after a
// message when a picture cannot be opened or drawn.
bool ShowOnScreen(const ShowOptions& options, const ConverterState& state,
                  const Settings& settings, const OpenPicture& open, UserInterface& ui);

}  // namespace korvanta::cli
