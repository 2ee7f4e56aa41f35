#include "export/sprite_names.h"

#include "core/text_encoding.h"

namespace korvanta {
namespace {

bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string GetSpriteName(const std::string& spriteNameField) {
  std::size_t begin = 0;
  std::size_t end = spriteNameField.size();
  while (begin < end && IsBlankOrControl(spriteNameField[begin])) ++begin;
  while (end > begin && IsBlankOrControl(spriteNameField[end - 1])) --end;
  if (begin == end) return "Sprite";
  std::string name = spriteNameField.substr(begin, end - begin);
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

std::string PadRight(const std::string& text, int width) {
  const int length = CharacterCount(text);
  if (length >= width) return text;
  return text + std::string(static_cast<std::size_t>(width - length), ' ');
}

}  // namespace korvanta
