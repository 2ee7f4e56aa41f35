#pragma once
// The fourteen colour-correction values: slider ranges, defaults and presets.
#include <array>
#include <string_view>

#include "core/types.h"

namespace korvanta {

struct ToleranceInfo {
  std::string_view caption;  // "Fekete korrekció" ...
  std::string_view cliName;  // black, dark-blue, ...
  int minimum, maximum;      // inclusive range
  int defaultValue;
  int pageStep;  // 10 for black, 2 for the others
};

extern const std::array<ToleranceInfo, 14> kToleranceInfo;

inline constexpr ColorTolerances kDefaultColorTolerances = {80,  167, 147, 55,  170, 75,  160,
                                                            140, 174, 170, 170, 150, 160, 200};

// The defaults with the preset's own values (tag 1, 2 or 3); any other tag gives the defaults.
ColorTolerances PresetColorTolerances(int tag);

// Index of a --tolerance name, or -1.
int ToleranceIndexByCliName(std::string_view name);

}  // namespace korvanta
