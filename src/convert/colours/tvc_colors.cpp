#include "convert/colours/tvc_colors.h"

#include "core/errors.h"

namespace korvanta {
namespace {

constexpr RgbPixel Rgb(int r, int g, int b) {
  return RgbPixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                  static_cast<std::uint8_t>(r)};
}

}  // namespace

const std::array<RgbPixel, 16> TvcRgbTable = {
    Rgb(0, 0, 0),   Rgb(0, 0, 146),   Rgb(146, 0, 0),   Rgb(146, 0, 146),
    Rgb(0, 146, 0), Rgb(0, 146, 146), Rgb(146, 146, 0), Rgb(146, 146, 146),
    Rgb(0, 0, 0),   Rgb(0, 0, 255),   Rgb(255, 0, 0),   Rgb(255, 0, 255),
    Rgb(0, 255, 0), Rgb(0, 255, 255), Rgb(255, 255, 0), Rgb(255, 255, 255)};

const std::array<std::string_view, 16> TvcColorNames = {
    "Fekete",     "Sötétkék", "Sötétpiros", "Sötétlila", "Sötétzöld", "Sötétcián",
    "Sötétsárga", "Szürke",   "Fekete2",    "Kék",       "Piros",     "Lila",
    "Zöld",       "Cián",     "Sárga",      "Fehér"};

const RgbPixel& TvcRgb(int color) {
  if (color < 0 || color > 15) throw ERangeError();
  return TvcRgbTable[static_cast<std::size_t>(color)];
}

const std::string_view& TvcColorName(int color) {
  if (color < 0 || color > 15) throw ERangeError();
  return TvcColorNames[static_cast<std::size_t>(color)];
}

int TvcColorIndexByName(std::string_view name) {
  for (std::size_t i = 0; i < TvcColorNames.size(); ++i) {
    if (TvcColorNames[i] == name) return static_cast<int>(i);
  }
  return -1;
}

RgbPixel ColorNameToRgb(std::string_view name) {
  const int index = TvcColorIndexByName(name);
  return index < 0 ? RgbPixel{} : TvcRgbTable[static_cast<std::size_t>(index)];
}

}  // namespace korvanta
