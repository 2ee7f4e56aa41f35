#include "convert/chain/tolerances.h"

namespace korvanta {

ColorTolerances PresetColorTolerances(int tag) {
  ColorTolerances values = kDefaultColorTolerances;
  if (tag < 1 || tag > 3) return values;
  for (std::size_t k = 0; k < values.size(); ++k) {
    const int preset = kToleranceInfo[k].presets[static_cast<std::size_t>(tag - 1)];
    if (preset != kKeepDefault) values[k] = preset;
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
