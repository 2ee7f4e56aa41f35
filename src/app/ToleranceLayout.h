#pragma once
// Where the colour-correction panel puts each of the fourteen sliders, in the index order of
// kToleranceInfo and of the converter's tolerances: the control names and the design position.
#include <array>

#include "convert/tolerances.h"

namespace korvanta::app {

struct ToleranceLayout {
  const char* sliderName;  // trbBlackTolerance ...
  const char* labelName;   // lblBlackTolerance ...
  int column, row;         // where in the panel's two columns of seven rows
};

inline constexpr std::array<ToleranceLayout, 14> kToleranceLayout = {{
    {"trbBlackTolerance", "lblBlackTolerance", 0, 6},
    {"trbDarkBlueTolerance", "lblDarkBlueColorTolerance", 0, 2},
    {"trbDarkRedTolerance", "lblDarkRedTolerance", 0, 0},
    {"trbDarkMagentaTolerance", "lblDarkMAgentaColorTolerance", 0, 3},
    {"trbDarkGreenTolerance", "lblDarkGreenColorTolerance", 0, 1},
    {"trbDarkCyanTolerance", "lblDarkCianColorTolerance", 0, 4},
    {"trbDarkYellowTolerance", "lblDarkYellowColorTolerance", 0, 5},
    {"trbBlueTolerance", "lblBlueColorTolerance", 1, 2},
    {"trbRedTolerance", "lblRedTolerance", 1, 0},
    {"trbMagentaTolerance", "lblMagentaColorTolerance", 1, 3},
    {"trbGreenTolerance", "lblGreenColorTolerance", 1, 1},
    {"trbCyanTolerance", "lblCianColorTolerance", 1, 4},
    {"trbYellowTolerance", "lblYellowColorTolerance", 1, 5},
    {"trbWhiteTolerance", "lblWhiteColorTolerance", 1, 6},
}};
static_assert(kToleranceLayout.size() == std::tuple_size_v<decltype(kToleranceInfo)>,
              "one layout entry per colour-correction value");

}  // namespace korvanta::app
