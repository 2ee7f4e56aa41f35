#pragma once
// The assembler include layout: one labelled DB line per pixel row, for the sprite and for
// its mask, in the byte layout of the TVC video memory.
#include <cstdint>
#include <string>
#include <vector>

#include "convert/packing/packing.h"
#include "core/file_output.h"
#include "image/bitmap.h"

namespace korvanta {

inline constexpr int kLabelColumnWidth = 21;

// A label standing for an earlier one (the same bytes saved once): "label EQU target" in the
// dialect's form.
std::string AsmEquate(const std::string& label, const std::string& target, int syntax = 0);

// The label column of a first row: the label padded to 21 characters. A label that fills the
// column gets one blank after it, so that the assembler still reads "DB" as a directive.
std::string LabelColumn(const std::string& label);

// What a sprite is called in an include file: the name in its comment lines, and the label
// that assemblers read. From a plain name both follow the label and comment rules; the save
// driver passes labels made unique within the file.
struct AsmNames {
  AsmNames(std::string commentName, std::string labelText, std::string maskLabelText)
      : comment(std::move(commentName)),
        label(std::move(labelText)),
        maskLabel(std::move(maskLabelText)) {}
  AsmNames(const std::string& name);  // NOLINT: a plain name serves for both
  AsmNames(const char* name) : AsmNames(std::string(name)) {}  // NOLINT
  std::string comment;
  std::string label;
  std::string maskLabel;  // the label of name + "Mask"
};

// The sprite lines of source: with singleSprite its own ";{" .. ";}" block, with withSizeLine
// the "DB B,H" line under the label; syntax is an AsmSyntax (asm_syntax.h). The name is
// GetSpriteName() of the field at the time of call.
void WriteAsmSprite(TextFile& out, const Bitmap& source, const PackingContext& context,
                    const AsmNames& names, bool withSizeLine, bool singleSprite, int syntax = 0);

// An empty line, then the mask lines of source: its comment reads names.comment + "Mask", its
// label is names.maskLabel.
void WriteAsmMask(TextFile& out, const Bitmap& source, const PackingContext& context,
                  const AsmNames& names, bool singleSprite, int syntax = 0);

// The palette line: label (already unique), DB and the register values, with a comment that
// names them (decode finds the line by it).
void WriteAsmPalette(TextFile& out, const std::string& label,
                     const std::vector<std::uint8_t>& bytes, int syntax = 0);
inline constexpr const char* kAsmPaletteComment = ";palette -I-G-R-B";

// A frame table: countLabel EQU the number of entries, then tableLabel DW the entries in
// order (eight a line), "0" standing for a frame that was not saved.
void WriteAsmFrameTable(TextFile& out, const std::string& countLabel,
                        const std::string& tableLabel, const std::vector<std::string>& entries,
                        int syntax = 0);

}  // namespace korvanta
