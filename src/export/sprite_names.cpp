#include "export/sprite_names.h"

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

int CharacterCount(const std::string& text) {
  int count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string PadRight(const std::string& text, int width) {
  const int length = CharacterCount(text);
  if (length >= width) return text;
  return text + std::string(static_cast<std::size_t>(width - length), ' ');
}

}  // namespace korvanta
