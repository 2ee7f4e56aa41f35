#include "extras/draw_code.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "convert/classify.h"
#include "convert/conversion.h"
#include "convert/load_picture.h"
#include "core/file_output.h"
#include "core/picture_entry.h"
#include "core/errors.h"
#include "export/asm_syntax.h"
#include "export/labels.h"
#include "export/save_driver.h"
#include "export/sprite_names.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

constexpr int kVideoRowStride = 64;
constexpr int kLabelWidth = 20;

class RoutineWriter {
 public:
  RoutineWriter(TextFile& textOut, const AsmDialect& dialect)
      : textOut_(textOut), dialect_(dialect) {}

  void Line(const std::string& label, const std::string& text) {
    const std::string field = label.empty() ? label : label + std::string(dialect_.labelSuffix);
    textOut_.WriteLine(PadRight(field, kLabelWidth) + text);
  }
  // An immediate operand in the dialect's form.
  std::string Value(int value) const {
    return std::string(dialect_.immediate) + std::to_string(value);
  }
  void Line(const std::string& text) { Line(std::string(), text); }

  // Keeps the screen bits under mask and lays the sprite bits over them.
  void MaskedStore(int mask, int sprite) {
    Line(" LD A," + Value(mask));
    Line(" AND (HL)");
    Line(" OR " + Value(sprite));
    Line(" LD (HL),A");
  }

 private:
  TextFile& textOut_;
  const AsmDialect& dialect_;
};

// The TVC colour of a pixel: 24-bit pixels are classified, a 4-bit pixel's index is its colour.
int PixelColor(const Bitmap& source, int x, int y, const PackingContext& context) {
  if (source.Format() == PixelFormat::Indexed4) return ReadRawIndex(source, x, y);
  return ClassifyColor(ReadRgbPixel(source, x, y), context.tolerances);
}

}  // namespace

void WriteDrawCode(TextFile& textOut, const Bitmap& source, const std::string& name,
                   const PackingContext& context, int syntax) {
  // name is already a label: the routine's label is built around it.
  // A picture with alpha is transparent where its alpha says (and every colour is drawn);
  // one without, where its colour is the transparent colour.
  const bool alpha = source.HasAlpha();
  const int transparent = alpha ? -1 : context.transparentColor;
  const int width = source.Width();
  const int bytesPerRow = BytesPerRow(width, kGraphics16);
  const std::string label = "DRAW_" + name + "_SPR";
  struct Pixel {
    int color;
    bool clear;
  };
  auto pixel = [&](int x, int y) {
    if (alpha && source.IsTransparent(x, y)) return Pixel{0, true};
    const int color = PixelColor(source, x, y, context);
    return Pixel{color, color == transparent};
  };
  auto spriteBits = [&](int position, const Pixel& p) {
    return p.clear ? 0 : static_cast<int>(PixelBits(position, p.color, false, kGraphics16, -1));
  };
  auto maskBits = [&](int position, const Pixel& p) {
    return p.clear ? static_cast<int>(PixelOwnBits(position, kGraphics16)) : 0;
  };

  RoutineWriter out(textOut, DialectOf(syntax));
  out.Line(" ;{" + label);
  // sdasz80 takes the video position from the program it is linked into.
  if (syntax == kAsmSdas) out.Line(" .globl SPRITE_VRAM_POS");
  out.Line(label, " LD HL,(SPRITE_VRAM_POS)");
  out.Line(" LD DE," + out.Value(kVideoRowStride - bytesPerRow));
  for (int y = 0; y < source.Height(); ++y) {
    int x = 0;
    for (; x + 1 < width; x += 2) {
      const Pixel left = pixel(x, y);
      const Pixel right = pixel(x + 1, y);
      const int sprite = spriteBits(1, left) + spriteBits(2, right);
      const int mask = maskBits(1, left) + maskBits(2, right);
      if (!left.clear && !right.clear) {
        out.Line(" LD (HL)," + out.Value(sprite));
      } else if (!left.clear || !right.clear) {
        out.MaskedStore(mask, sprite);
      }
      out.Line(" INC HL");
    }
    // The last pixel of an odd row owns only the left half of its video byte: the right half
    // belongs to whatever lies beside the sprite and is kept. Stepping over this byte too keeps
    // every row at the 64-byte stride that the LD DE value assumes.
    if (x < width) {
      const Pixel left = pixel(x, y);
      const int keptRightHalf = 85;
      const int mask = keptRightHalf + maskBits(1, left);
      if (mask != 255) out.MaskedStore(mask, spriteBits(1, left));  // 255: nothing to draw
      out.Line(" INC HL");
    }
    out.Line(" ADD HL,DE");
  }
  out.Line(" RET");
  out.Line(" ;} end of " + label);
}

void SaveDrawCode(ConverterState& state, Settings& settings, UserInterface& ui) {
  if (state.source.Empty()) {
    ui.ShowError(kNoPictureWarning);
    return;
  }
  if (!CheckPaletteCombos(state, settings, ui)) return;
  const KeepSpriteName keep(settings, ui);
  try {
    OutputBatch batch(EntryPaths(state.selection));
    const std::optional<std::string> path = AskOutputFile(
        state, ui, SaveDialogKind::Sprite, GetSpriteName(settings.spriteName), ".asm");
    if (!path) return;
    PackingContext context = MakePackingContext(state, settings);
    context.graphicsMode = kGraphics16;
    TextFile textOut;  // abandoned on the way out of a failure: the target stays as it was
    textOut.Open(*path);
    // The picture already loaded is the first routine even when no selection was recorded.
    const std::size_t count = std::max<std::size_t>(state.selection.size(), 1);
    LabelSet labels;
    for (std::size_t i = 0; i < count; ++i) {
      const int index = static_cast<int>(i);
      if (i >= 1 && !LoadBmpFile(state, settings, ui, state.selection[i], index)) continue;
      const std::string name =
          i == 0 ? settings.spriteName : settings.spriteName + std::to_string(i);
      WriteDrawCode(textOut, state.source, labels.Take(MakeLabel(name)), context,
                    settings.asmSyntax);
    }
    textOut.Close();
    batch.Commit();
    ui.ShowStatus(FileNameOf(*path) + " mentése kész.");
  } catch (const std::exception& error) {
    ui.ShowMessage(FailureText("A TVC sprite kirakó assembly fájl mentése nem sikerült.", error));
  }
}

}  // namespace korvanta
