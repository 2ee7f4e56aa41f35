#pragma once
// Graphics 4 palette files: plain text, four TVC colour indices 0..15 in slot order, one a
// line. A # starts a comment (to the end of the line); blank lines are skipped.
#include <array>
#include <string>

#include "core/errors.h"

namespace korvanta {

// A palette file that cannot be read or does not hold four colours; the message names the
// file's fault (and its line) in the system's words.
class EPaletteFileError : public KorvantaError {
 public:
  explicit EPaletteFileError(std::string message)
      : KorvantaError("EPaletteFileError", std::move(message)) {}
};

std::array<int, 4> ParsePaletteText(const std::string& text);
// The text WritePaletteFile writes: a comment line, then the colours, each with its name.
std::string PaletteFileText(const std::array<int, 4>& colours);

std::array<int, 4> ReadPaletteFile(const std::string& path);
void WritePaletteFile(const std::string& path, const std::array<int, 4>& colours);

}  // namespace korvanta
