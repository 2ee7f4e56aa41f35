#pragma once
// The TVC's sixteen colours: RGB values and Hungarian names.
#include <array>
#include <string>
#include <string_view>

#include "core/messages.h"
#include "core/types.h"

namespace korvanta {

// Blue, green, red per colour: compared with a 24-bit pixel byte for byte.
extern const std::array<RgbPixel, 16> TvcRgbTable;
// UTF-8 names in index order, "Fekete" .. "Fehér".
extern const std::array<std::string_view, 16> TvcColorNames;

// Range-checked lookups: an index outside 0..15 raises ERangeError.
const RgbPixel& TvcRgb(int color);
const std::string_view& TvcColorName(int color);
// The same name as a message, so that it reads in the user's language.
inline Message TvcColorMessage(int color) {
  return Message(static_cast<MessageId>(static_cast<int>(MessageId::ColourBlack) + (color & 15)));
}

// The RGB of a colour name compared exactly (case and accents count); black when unknown.
RgbPixel ColorNameToRgb(std::string_view name);
// The colour index of a name, or -1.
int TvcColorIndexByName(std::string_view name);

}  // namespace korvanta
