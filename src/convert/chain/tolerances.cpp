#include "convert/chain/tolerances.h"

namespace korvanta {

const std::array<ToleranceInfo, 14> kToleranceInfo = {{
    {"Fekete korrekció", "black", 0, 170, 80, 10},
    {"Sötétkék korrekció", "dark-blue", 0, 240, 167, 2},
    {"Sötétpiros korrekció", "dark-red", 0, 240, 147, 2},
    {"Sötétlila korrekció", "dark-magenta", 0, 240, 55, 2},
    {"Sötétzöld korrekció", "dark-green", 0, 240, 170, 2},
    {"Sötétcián korrekció", "dark-cyan", 0, 240, 75, 2},
    {"Sötétsárga korrekció", "dark-yellow", 0, 240, 160, 2},
    {"Kék korrekció", "blue", 50, 255, 140, 2},
    {"Piros korrekció", "red", 50, 255, 174, 2},
    {"Lila korrekció", "magenta", 50, 240, 170, 2},
    {"Zöld korrekció", "green", 50, 240, 170, 2},
    {"Cián korrekció", "cyan", 50, 220, 150, 2},
    {"Sárga korrekció", "yellow", 50, 245, 160, 2},
    {"Fehér korrekció", "white", 80, 255, 200, 2},
}};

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
    default:
      break;
  }
  return values;
}

int ToleranceIndexByCliName(std::string_view name) {
  for (std::size_t i = 0; i < kToleranceInfo.size(); ++i) {
    if (kToleranceInfo[i].cliName == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace korvanta
