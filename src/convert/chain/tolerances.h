#pragma once
// The fourteen colour-correction values: slider captions and ranges, defaults and presets, all
// in the one table below; the default set and the presets are read from it.
#include <array>
#include <cstddef>
#include <string_view>

#include "core/types.h"

namespace korvanta {

struct ToleranceInfo {
  std::string_view caption;  // "Fekete korrekció" ...
  std::string_view cliName;  // black, dark-blue, ...
  int minimum, maximum;      // inclusive range
  int defaultValue;
  int pageStep;  // 10 for black, 2 for the others
  // The value of presets 1, 2, 3; kKeepDefault where a preset leaves the default.
  std::array<int, 3> presets;
};

inline constexpr int kKeepDefault = -1;

inline constexpr std::array<ToleranceInfo, 14> kToleranceInfo = {{
    {"Fekete korrekció", "black", 0, 170, 80, 10, {-1, -1, -1}},
    {"Sötétkék korrekció", "dark-blue", 0, 240, 167, 2, {-1, -1, -1}},
    {"Sötétpiros korrekció", "dark-red", 0, 240, 147, 2, {50, -1, 177}},
    {"Sötétlila korrekció", "dark-magenta", 0, 240, 55, 2, {-1, -1, -1}},
    {"Sötétzöld korrekció", "dark-green", 0, 240, 170, 2, {-1, 150, -1}},
    {"Sötétcián korrekció", "dark-cyan", 0, 240, 75, 2, {-1, -1, -1}},
    {"Sötétsárga korrekció", "dark-yellow", 0, 240, 160, 2, {70, 174, 180}},
    {"Kék korrekció", "blue", 50, 255, 140, 2, {-1, -1, -1}},
    {"Piros korrekció", "red", 50, 255, 174, 2, {-1, 170, -1}},
    {"Lila korrekció", "magenta", 50, 240, 170, 2, {-1, -1, -1}},
    {"Zöld korrekció", "green", 50, 240, 170, 2, {-1, -1, -1}},
    {"Cián korrekció", "cyan", 50, 220, 150, 2, {-1, -1, -1}},
    {"Sárga korrekció", "yellow", 50, 245, 160, 2, {-1, -1, 174}},
    {"Fehér korrekció", "white", 80, 255, 200, 2, {-1, -1, -1}},
}};

inline constexpr ColorTolerances kDefaultColorTolerances = [] {
  ColorTolerances values{};
  for (std::size_t k = 0; k < values.size(); ++k) values[k] = kToleranceInfo[k].defaultValue;
  return values;
}();

// The defaults with the preset's own values (tag 1, 2 or 3); any other tag gives the defaults.
ColorTolerances PresetColorTolerances(int tag);

// Index of a --tolerance name, or -1.
int ToleranceIndexByCliName(std::string_view name);

}  // namespace korvanta
