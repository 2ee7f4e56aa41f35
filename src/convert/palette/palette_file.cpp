#include "convert/palette/palette_file.h"

#include <optional>

#include "convert/colours/colour_names.h"
#include "convert/colours/tvc_colors.h"
#include "core/output_paths.h"
#include "core/file_output.h"

namespace korvanta {
namespace {

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

std::array<int, 4> ParsePaletteText(const std::string& text) {
  std::array<int, 4> colours{};
  int count = 0;
  int lineNumber = 0;
  // A byte-order mark that some editors put first is no part of the first line.
  std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    std::string_view line(text.data() + start, end - start);
    line = Trim(line.substr(0, line.find('#')));
    start = end + 1;
    if (line.empty()) continue;
    // A colour is an index or a name, as the command line's colour options take them.
    const std::optional<int> colour = ColourByName(std::string(line));
    if (!colour) {
      throw EPaletteFileError(
          Message(MessageId::PaletteFileBadColour, lineNumber, VisibleName(std::string(line))));
    }
    const int value = *colour;
    if (count == 4) {
      throw EPaletteFileError(Message(MessageId::PaletteFileFifthColour, lineNumber));
    }
    colours[static_cast<std::size_t>(count++)] = value;
  }
  if (count < 4) {
    throw EPaletteFileError(Message(MessageId::PaletteFileTooFewColours, count));
  }
  return colours;
}

std::string PaletteFileText(const std::array<int, 4>& colours) {
  std::string text = "# Korvanta Graphics 4 paletta: 0..3. szín\n";
  for (const int c : colours) {
    text += std::to_string(c) + "  # " + std::string(TvcColorName(c)) + "\n";
  }
  return text;
}

std::array<int, 4> ReadPaletteFile(const std::string& path) {
  std::string text;
  try {
    text = ReadWholeFile(path, kMaxPaletteFileBytes);
  } catch (const EInOutError& error) {
    throw EPaletteFileError(Message(MessageId::PaletteFileUnreadable, error.Text()));
  }
  return ParsePaletteText(text);
}

void WritePaletteFile(const std::string& path, const std::array<int, 4>& colours) {
  const std::string text = PaletteFileText(colours);
  TextFile out;
  out.Open(path);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    out.WriteLine(std::string_view(text).substr(start, end - start));
    start = end + 1;
  }
  out.Close();
}

}  // namespace korvanta
