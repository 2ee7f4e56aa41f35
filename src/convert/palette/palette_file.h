#pragma once
// Graphics 4 palette files: plain text, four TVC colours in slot order, one a line, each an
// index 0..15 or a colour name (Hungarian or English, any case, accents optional). A # starts a
// comment (to the end of the line); blank lines and a UTF-8 byte-order mark are skipped.
#include <array>
#include <string>

#include "core/errors.h"

namespace korvanta {

// A palette file that cannot be read or does not hold four colours; the message names the
// file's fault (and its line) in the system's words.
class EPaletteFileError : public KorvantaError {
 public:
  explicit EPaletteFileError(Message message)
      : KorvantaError("EPaletteFileError", std::move(message)) {}
};

// Four lines of colours and their comments fit many times over; a larger file is no palette.
inline constexpr std::size_t kMaxPaletteFileBytes = 16 * 1024;

std::array<int, 4> ParsePaletteText(const std::string& text);
// The text WritePaletteFile writes: a comment line, then the colours, each with its name.
std::string PaletteFileText(const std::array<int, 4>& colours);

std::array<int, 4> ReadPaletteFile(const std::string& path);
void WritePaletteFile(const std::string& path, const std::array<int, 4>& colours);

}  // namespace korvanta
