/*
 * Holds the table of the fourteen colour corrections and two lookups beside it: one builds a full
 * set of tolerance values from a preset number, the other turns a command-line name into a
 * position in the table. Neither keeps any state between calls.
 */
#include "convert/tolerances.h"

namespace korvanta {

// Row order matters: ToleranceIndexByCliName returns a row's position, so moving a row changes the
// index its name gives.
const std::array<ToleranceInfo, 14> kToleranceInfo = {{
    {"trbBlackTolerance", "lblBlackTolerance", "Fekete korrekció", "black", 65, 256, 0, 170, 80,
     10},
    {"trbDarkBlueTolerance", "lblDarkBlueColorTolerance", "Sötétkék korrekció", "dark-blue", 65, 96,
     0, 240, 167, 2},
    {"trbDarkRedTolerance", "lblDarkRedTolerance", "Sötétpiros korrekció", "dark-red", 65, 16, 0,
     240, 147, 2},
    {"trbDarkMagentaTolerance", "lblDarkMAgentaColorTolerance", "Sötétlila korrekció",
     "dark-magenta", 65, 136, 0, 240, 55, 2},
    {"trbDarkGreenTolerance", "lblDarkGreenColorTolerance", "Sötétzöld korrekció", "dark-green", 65,
     56, 0, 240, 170, 2},
    {"trbDarkCyanTolerance", "lblDarkCianColorTolerance", "Sötétcián korrekció", "dark-cyan", 65,
     176, 0, 240, 75, 2},
    {"trbDarkYellowTolerance", "lblDarkYellowColorTolerance", "Sötétsárga korrekció", "dark-yellow",
     65, 216, 0, 240, 160, 2},
    {"trbBlueTolerance", "lblBlueColorTolerance", "Kék korrekció", "blue", 201, 96, 50, 255, 140,
     2},
    {"trbRedTolerance", "lblRedTolerance", "Piros korrekció", "red", 201, 16, 50, 255, 174, 2},
    {"trbMagentaTolerance", "lblMagentaColorTolerance", "Lila korrekció", "magenta", 200, 136, 50,
     240, 170, 2},
    {"trbGreenTolerance", "lblGreenColorTolerance", "Zöld korrekció", "green", 201, 56, 50, 240,
     170, 2},
    {"trbCyanTolerance", "lblCianColorTolerance", "Cián korrekció", "cyan", 200, 176, 50, 220, 150,
     2},
    {"trbYellowTolerance", "lblYellowColorTolerance", "Sárga korrekció", "yellow", 200, 216, 50,
     245, 160, 2},
    {"trbWhiteTolerance", "lblWhiteColorTolerance", "Fehér korrekció", "white", 201, 256, 80, 255,
     200, 2},
}};

// Starts from a copy of the defaults and overwrites a few positions, so presets never build on
// each other: tag 1 changes only 2 and 6.
ColorTolerances PresetColorTolerances(int tag) {
  ColorTolerances values = kDefaultColorTolerances;
  switch (tag) {
    case 1:
      values[2] = 50;
      values[6] = 70;
      break;
    case 2:
      values[4] = 150;
      values[6] = 174;
      values[8] = 170;
      break;
    case 3:
      values[2] = 177;
      values[6] = 180;
      values[12] = 174;
      break;
    // Any other tag, 0 and negatives included, yields the plain defaults.
    default:
      break;
  }
  return values;
}

// The match is exact and case-sensitive: "red" gives 8, "Red" gives -1.
int ToleranceIndexByCliName(std::string_view name) {
  for (std::size_t i = 0; i < kToleranceInfo.size(); ++i) {
    if (kToleranceInfo[i].cliName == name) return static_cast<int>(i);
  }
  // Callers must test for -1 before indexing.
  return -1;
}

}  // namespace korvanta
