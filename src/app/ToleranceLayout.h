#pragma once
// Where the colour-correction panel puts each of the fourteen sliders, in the index order of
// kToleranceInfo and of the converter's tolerances: the control names and the design position.
#include <array>

#include "convert/tolerances.h"

namespace korvanta::app {

struct ToleranceLayout {
  const char* sliderName;  // trbBlackTolerance ...
  const char* labelName;   // lblBlackTolerance ...
  int left, top;           // the slider's design position in pnlColorTolerances
};

inline constexpr std::array<ToleranceLayout, 14> kToleranceLayout = {{
    {"trbBlackTolerance", "lblBlackTolerance", 65, 256},
    {"trbDarkBlueTolerance", "lblDarkBlueColorTolerance", 65, 96},
    {"trbDarkRedTolerance", "lblDarkRedTolerance", 65, 16},
    {"trbDarkMagentaTolerance", "lblDarkMAgentaColorTolerance", 65, 136},
    {"trbDarkGreenTolerance", "lblDarkGreenColorTolerance", 65, 56},
    {"trbDarkCyanTolerance", "lblDarkCianColorTolerance", 65, 176},
    {"trbDarkYellowTolerance", "lblDarkYellowColorTolerance", 65, 216},
    {"trbBlueTolerance", "lblBlueColorTolerance", 201, 96},
    {"trbRedTolerance", "lblRedTolerance", 201, 16},
    {"trbMagentaTolerance", "lblMagentaColorTolerance", 200, 136},
    {"trbGreenTolerance", "lblGreenColorTolerance", 201, 56},
    {"trbCyanTolerance", "lblCianColorTolerance", 200, 176},
    {"trbYellowTolerance", "lblYellowColorTolerance", 200, 216},
    {"trbWhiteTolerance", "lblWhiteColorTolerance", 201, 256},
}};
static_assert(kToleranceLayout.size() == std::tuple_size_v<decltype(kToleranceInfo)>,
              "one layout entry per colour-correction value");

}  // namespace korvanta::app
