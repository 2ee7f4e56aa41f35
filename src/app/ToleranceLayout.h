#pragma once
// Where the colour-correction panel puts each of its controls: the fourteen sliders in the
// index order of kToleranceInfo and of the converter's tolerances (two columns of seven rows,
// each row a caption over the slider and its value), and the column of preset buttons.
#include <array>

#include "app/FormHelpers.h"
#include "convert/chain/tolerances.h"

namespace korvanta::app {

struct ToleranceLayout {
  const char* sliderName;  // trbBlackTolerance ...
  const char* labelName;   // lblBlackTolerance ...
  const char* valueName;   // trbBlackToleranceValue ...
  int column, row;         // where in the panel's two columns of seven rows
};

inline constexpr std::array<ToleranceLayout, 14> kToleranceLayout = {{
    {"trbBlackTolerance", "lblBlackTolerance", "trbBlackToleranceValue", 0, 6},
    {"trbDarkBlueTolerance", "lblDarkBlueColorTolerance", "trbDarkBlueToleranceValue", 0, 2},
    {"trbDarkRedTolerance", "lblDarkRedTolerance", "trbDarkRedToleranceValue", 0, 0},
    {"trbDarkMagentaTolerance", "lblDarkMAgentaColorTolerance", "trbDarkMagentaToleranceValue", 0,
     3},
    {"trbDarkGreenTolerance", "lblDarkGreenColorTolerance", "trbDarkGreenToleranceValue", 0, 1},
    {"trbDarkCyanTolerance", "lblDarkCianColorTolerance", "trbDarkCyanToleranceValue", 0, 4},
    {"trbDarkYellowTolerance", "lblDarkYellowColorTolerance", "trbDarkYellowToleranceValue", 0, 5},
    {"trbBlueTolerance", "lblBlueColorTolerance", "trbBlueToleranceValue", 1, 2},
    {"trbRedTolerance", "lblRedTolerance", "trbRedToleranceValue", 1, 0},
    {"trbMagentaTolerance", "lblMagentaColorTolerance", "trbMagentaToleranceValue", 1, 3},
    {"trbGreenTolerance", "lblGreenColorTolerance", "trbGreenToleranceValue", 1, 1},
    {"trbCyanTolerance", "lblCianColorTolerance", "trbCyanToleranceValue", 1, 4},
    {"trbYellowTolerance", "lblYellowColorTolerance", "trbYellowToleranceValue", 1, 5},
    {"trbWhiteTolerance", "lblWhiteColorTolerance", "trbWhiteToleranceValue", 1, 6},
}};
static_assert(kToleranceLayout.size() == std::tuple_size_v<decltype(kToleranceInfo)>,
              "one layout entry per colour-correction value");

// The panel's place in the window (at the design size; anchored to the left and bottom edges),
// under the colour-engine strip.
inline constexpr ControlPlace kTolerancePanelPlace = {"pnlColorTolerances", 280, 364, 336, 248, 0};
// A row's caption at kToleranceRowHeight * row; its slider 15 pixels lower, narrow enough that
// the value fits between it and the next column.
inline constexpr int kToleranceColumnLeft[2] = {70, 204};
inline constexpr int kToleranceRowHeight = 35;
inline constexpr int kToleranceSliderWidth = 100;

// The buttons in the panel's left column.
inline constexpr std::array<ControlPlace, 4> kToleranceButtons = {{
    {"btnColorTolerancePreset1", 1, 0, 66, 40, 0},
    {"btnColorTolerancePreset2", 1, 48, 66, 40, 0},
    {"btnColorTolerancePreset3", 1, 96, 66, 40, 0},
    {"btnColorToleranceReset", 1, 203, 66, 40, 0},
}};

}  // namespace korvanta::app
