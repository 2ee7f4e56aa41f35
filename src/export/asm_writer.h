#pragma once
// The assembler include layout: one labelled DB line per pixel row, for the sprite and for
// its mask, in the byte layout of the TVC video memory.
#include <string>

#include "convert/packing.h"
#include "core/file_output.h"
#include "image/bitmap.h"

namespace korvanta {

inline constexpr int kLabelColumnWidth = 21;

// The label column of a first row: the label padded to 21 characters. A label that fills the
// column gets one blank after it, so that the assembler still reads "DB" as a directive.
std::string LabelColumn(const std::string& label);

// The sprite lines of source: with singleSprite its own ";{" .. ";}" block, with withSizeLine
// the "DB B,H" line under the label. name is GetSpriteName() of the field at the time of call.
void WriteAsmSprite(TextFile& out, const Bitmap& source, const PackingContext& context,
                    const std::string& name, bool withSizeLine, bool singleSprite);

// An empty line, then the mask lines of source, labelled name + "Mask".
void WriteAsmMask(TextFile& out, const Bitmap& source, const PackingContext& context,
                  const std::string& name, bool singleSprite);

}  // namespace korvanta
