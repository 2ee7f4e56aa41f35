#pragma once
// The names the command line takes for a TVC colour: the colour list's Hungarian names and
// their English names, without regard to case or accents, or the index 0..15.
#include <optional>
#include <string>

namespace korvanta {

// The colour index of text, or nothing.
std::optional<int> ColourByName(const std::string& text);
// "0 Fekete (black), 1 Sötétkék (dark-blue), ..." on one line, for error messages.
std::string ValidColourNames();
// The `colours` command's table: index, Hungarian and English name, one colour a line.
std::string ColourTable();
// The English name of a colour (the tolerance names; grey and black2 for 7 and 8).
std::string EnglishColourName(int colour);

}  // namespace korvanta
