#pragma once
// Labels and column padding shared by every text writer.
#include <string>

#include "core/text_encoding.h"

namespace korvanta {

// "Sprite" when the field, with leading and trailing spaces and control characters removed,
// is empty; otherwise that trimmed text with every space replaced by "_".
std::string GetSpriteName(const std::string& spriteNameField);

// text followed by spaces up to width characters; never cut.
std::string PadRight(const std::string& text, int width);

}  // namespace korvanta
