#include "convert/colours/colour_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>

#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"

namespace korvanta {
namespace {

// The accented letters of the colour names (and the rest of Hungarian's), with their base.
struct Folded {
  std::string_view utf8;
  char base;
};
constexpr Folded kAccents[] = {{"á", 'a'}, {"é", 'e'}, {"í", 'i'}, {"ó", 'o'}, {"ö", 'o'},
                               {"ő", 'o'}, {"ú", 'u'}, {"ü", 'u'}, {"ű", 'u'}, {"Á", 'a'},
                               {"É", 'e'}, {"Í", 'i'}, {"Ó", 'o'}, {"Ö", 'o'}, {"Ő", 'o'},
                               {"Ú", 'u'}, {"Ü", 'u'}, {"Ű", 'u'}};

std::string Fold(const std::string& text) {
  std::string folded;
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const Folded& accent : kAccents) {
      if (text.compare(i, accent.utf8.size(), accent.utf8) == 0) {
        folded += accent.base;
        i += accent.utf8.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    folded += static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    ++i;
  }
  return folded;
}

}  // namespace

std::string EnglishColourName(int colour) {
  if (colour == 7) return "grey";
  if (colour == 8) return "black2";
  // The tolerances cover black, colours 1..6 and 9..15, in that order.
  const int index = colour == 0 ? 0 : colour <= 6 ? colour : colour - 2;
  return std::string(kToleranceInfo[static_cast<std::size_t>(index)].cliName);
}

std::optional<int> ColourByName(const std::string& text) {
  int number = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, number);
  if (!text.empty() && ec == std::errc() && ptr == end) {
    if (number >= 0 && number <= 15) return number;
    return std::nullopt;
  }
  const std::string folded = Fold(text);
  for (int colour = 0; colour < 16; ++colour) {
    if (folded == Fold(std::string(TvcColorName(colour))) || folded == EnglishColourName(colour))
      return colour;
  }
  if (folded == "gray") return 7;
  return std::nullopt;
}

std::string ValidColourNames() {
  std::string text;
  for (int colour = 0; colour < 16; ++colour) {
    if (colour > 0) text += ", ";
    text += std::to_string(colour) + " " + std::string(TvcColorName(colour)) + " (" +
            EnglishColourName(colour) + ")";
  }
  return text;
}

std::string ColourTable() {
  std::string text;
  for (int colour = 0; colour < 16; ++colour) {
    const RgbPixel& rgb = TvcRgb(colour);
    text += std::to_string(colour) + (colour < 10 ? "  " : " ") + std::string(TvcColorName(colour));
    text +=
        std::string(12 - static_cast<std::size_t>(std::min<int>(
                             11, static_cast<int>(Fold(std::string(TvcColorName(colour))).size()))),
                    ' ');
    text += EnglishColourName(colour) + "  RGB " + std::to_string(rgb.red) + "," +
            std::to_string(rgb.green) + "," + std::to_string(rgb.blue) + "\n";
  }
  return text;
}

}  // namespace korvanta
