#include "export/asm_writer.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "export/asm_syntax.h"
#include "export/labels.h"
#include "export/sprite_names.h"

namespace korvanta {
namespace {

std::string JoinBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(bytes[i]);
  }
  return text;
}

// One DB line per row; the first row carries firstLabel (already padded), the others blanks.
void WriteRows(TextFile& out, const Bitmap& source, const PackingContext& context,
               const std::string& firstLabel, bool maskBytes, const AsmDialect& dialect) {
  const std::string blankLabel(kLabelColumnWidth, ' ');
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, mask);
    const std::string& label = y == 0 ? firstLabel : blankLabel;
    out.WriteLine(label + std::string(dialect.db) + " " + JoinBytes(maskBytes ? mask : sprite));
  }
}

}  // namespace

AsmNames::AsmNames(const std::string& name)
    : comment(CommentText(name)), label(MakeLabel(name)), maskLabel(MakeLabel(name + "Mask")) {}

std::string AsmEquate(const std::string& label, const std::string& target, int syntax) {
  // sdasz80 makes a global equate with "==", and takes no colon before it.
  if (syntax == kAsmSdas) return LabelColumn(label) + "== " + target;
  return LabelColumn(label + std::string(DialectOf(syntax).labelSuffix)) + "EQU " + target;
}

std::string LabelColumn(const std::string& label) {
  std::string column = PadRight(label, kLabelColumnWidth);
  if (CharacterCount(label) >= kLabelColumnWidth) column += ' ';
  return column;
}

void WriteAsmSprite(TextFile& out, const Bitmap& source, const PackingContext& context,
                    const AsmNames& names, bool withSizeLine, bool singleSprite, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  const std::string width = std::to_string(source.Width());
  const std::string height = std::to_string(source.Height());
  const std::string rowBytes = std::to_string(BytesPerRow(source.Width(), context.graphicsMode));
  if (singleSprite) {
    out.WriteLine(";{" + names.comment + " " + width + "x" + height + " pixel (" + rowBytes + "x" +
                  height + " byte)");
  }
  std::string firstLabel = LabelColumn(names.label + std::string(dialect.labelSuffix));
  if (withSizeLine) {
    out.WriteLine(firstLabel + std::string(dialect.db) + " " + rowBytes + "," + height +
                  " ;sprite width, height");
    firstLabel = std::string(kLabelColumnWidth, ' ');
  }
  WriteRows(out, source, context, firstLabel, false, dialect);
  if (singleSprite) out.WriteLine(";}");
}

void WriteAsmMask(TextFile& out, const Bitmap& source, const PackingContext& context,
                  const AsmNames& names, bool singleSprite, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  out.WriteLine("");
  if (singleSprite) {
    out.WriteLine(";{" + names.comment + "Mask (" + std::to_string(source.Width()) + "x" +
                  std::to_string(source.Height()) + ")");
  }
  WriteRows(out, source, context, LabelColumn(names.maskLabel + std::string(dialect.labelSuffix)),
            true, dialect);
  if (singleSprite) out.WriteLine(";}");
}

void WriteAsmPalette(TextFile& out, const std::string& label,
                     const std::vector<std::uint8_t>& bytes, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  out.WriteLine(LabelColumn(label + std::string(dialect.labelSuffix)) + std::string(dialect.db) +
                " " + JoinBytes(bytes) + " " + kAsmPaletteComment);
}

void WriteAsmFrameTable(TextFile& out, const std::string& countLabel,
                        const std::string& tableLabel, const std::vector<std::string>& entries,
                        int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  constexpr std::size_t kPerLine = 8;
  out.WriteLine(AsmEquate(countLabel, std::to_string(entries.size()), syntax));
  for (std::size_t first = 0; first < entries.size(); first += kPerLine) {
    std::string line = first == 0 ? LabelColumn(tableLabel + std::string(dialect.labelSuffix))
                                   : std::string(kLabelColumnWidth, ' ');
    line += std::string(dialect.dw) + " ";
    for (std::size_t k = first; k < std::min(entries.size(), first + kPerLine); ++k) {
      line += (k == first ? "" : ",") + entries[k];
    }
    out.WriteLine(line);
  }
}

}  // namespace korvanta
