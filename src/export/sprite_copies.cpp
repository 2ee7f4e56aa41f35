#include "export/sprite_copies.h"

#include "convert/colours/tvc_colors.h"
#include "convert/packing/sprite_cells.h"
#include "export/asm_syntax.h"

namespace korvanta {
namespace {

bool WantsCopies(const Settings& settings) {
  return settings.preShifted || FlipByName(settings.flip) != Flip::None;
}

// The cells as a 4-bit picture whose indices are the values the writers pack (a Graphics 16
// colour, a Graphics 4 slot, 0 or 15 in Graphics 2): a 4-bit picture without a value map is
// written by its raw indices, and the alpha plane alone decides its mask.
Bitmap PictureOfCells(const SpriteCells& cells) {
  std::vector<RgbPixel> table;
  for (int colour = 0; colour < 16; ++colour) table.push_back(TvcRgb(colour));
  Bitmap picture(cells.width, cells.height, PixelFormat::Indexed4, std::move(table));
  for (int y = 0; y < cells.height; ++y) {
    for (int x = 0; x < cells.width; ++x) {
      picture.SetIndex(x, y, cells.Value(x, y));
      picture.SetAlpha(x, y, cells.Transparent(x, y) ? 0 : 255);
    }
  }
  return picture;
}

}  // namespace

std::vector<std::string> CopySuffixes(const Settings& settings) {
  std::vector<std::string> suffixes;
  for (const CellCopy& copy :
       CopyNames(settings.graphicsMode, settings.preShifted, FlipByName(settings.flip)))
    suffixes.push_back(copy.suffix);
  return suffixes;
}

std::vector<SaveCopy> SaveCopies(const Bitmap& source, const PackingContext& context,
                                 const Settings& settings) {
  if (!WantsCopies(settings)) return {{"", -1, source, context}};
  // The copies are made from the bytes the plain save writes, so they carry its colours, its
  // mask and its value map's choices exactly.
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> mask;
  std::vector<std::uint8_t> row;
  std::vector<std::uint8_t> rowMask;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, row, rowMask);
    sprite.insert(sprite.end(), row.begin(), row.end());
    mask.insert(mask.end(), rowMask.begin(), rowMask.end());
  }
  const SpriteCells cells =
      CellsOfBytes(context.graphicsMode, source.Width(), source.Height(), sprite, mask);
  // A copy's pixels are raw values: no value map and no transparent colour stand between
  // them and their bits.
  PackingContext copyContext = context;
  copyContext.values = nullptr;
  std::vector<SaveCopy> copies;
  for (CellCopy& copy : CopiesOf(cells, settings.preShifted, FlipByName(settings.flip))) {
    if (copy.phase < 0 && copy.flip == Flip::None) {
      copies.push_back({copy.suffix, -1, source, context});
      continue;
    }
    copies.push_back({copy.suffix, copy.phase, PictureOfCells(copy.cells), copyContext});
  }
  return copies;
}

std::vector<PhaseTable> PhaseTables(const Settings& settings) {
  std::vector<PhaseTable> tables;
  if (!settings.preShifted) return tables;
  const std::vector<CellCopy> copies =
      CopyNames(settings.graphicsMode, settings.preShifted, FlipByName(settings.flip));
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (copies[i].phase == 0) tables.push_back({FlipSuffix(copies[i].flip) + "_shifts", {}});
    tables.back().copies.push_back(i);
  }
  return tables;
}

void WriteAsmPhaseTables(TextFile& out, LabelSet& labels, const std::string& name,
                         const std::vector<AsmNames>& copies, const Settings& settings) {
  const AsmDialect& dialect = DialectOf(settings.asmSyntax);
  const auto table = [&](const std::string& label, const std::vector<std::string>& entries) {
    std::string line = LabelColumn(label + std::string(dialect.labelSuffix)) +
                       std::string(dialect.dw) + " ";
    for (std::size_t k = 0; k < entries.size(); ++k) line += (k == 0 ? "" : ",") + entries[k];
    out.WriteLine(line);
  };
  for (const PhaseTable& phases : PhaseTables(settings)) {
    std::vector<std::string> sprites;
    std::vector<std::string> masks;
    for (const std::size_t c : phases.copies) {
      sprites.push_back(copies[c].label);
      masks.push_back(copies[c].maskLabel);
    }
    out.WriteLine(";the copy of each pixel phase, by x modulo " + std::to_string(sprites.size()));
    table(labels.Take(MakeLabel(name + phases.suffix)), sprites);
    if (settings.withMask) table(labels.Take(MakeLabel(name + phases.suffix + "Mask")), masks);
    out.WriteLine("");
  }
}

void WriteCPhaseTable(TextFile& out, const std::string& tableName,
                      const std::vector<std::string>& entries) {
  out.WriteLine("/* the copy of each pixel phase, by x modulo " + std::to_string(entries.size()) +
                " */");
  out.WriteLine("static const unsigned char* const " + tableName + "[" +
                std::to_string(entries.size()) + "] = {");
  for (const std::string& entry : entries) out.WriteLine("    " + entry + ",");
  out.WriteLine("};");
}

}  // namespace korvanta
