#include "extras/char_defs.h"

#include <algorithm>
#include <optional>

#include "convert/classify.h"
#include "convert/conversion.h"
#include "convert/load_picture.h"
#include "export/save_driver.h"
#include "export/sprite_names.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

constexpr int kStripWidth = 8;
constexpr int kRowsPerCharacter = 10;

// What a pixel is compared with the transparent colour as: the TVC colour in Graphics 2 and 16,
// the palette slot in Graphics 4; a 4-bit pixel's colour-table index serves in every mode.
int PixelClass(const Bitmap& source, int x, int y, const PackingContext& context) {
  if (source.Format() == PixelFormat::Indexed4) return ReadRawIndex(source, x, y);
  const RgbPixel pixel = ReadRgbPixel(source, x, y);
  if (context.graphicsMode == kGraphics4) return FindPaletteSlot(pixel, context.paletteSlots);
  return ClassifyColor(pixel, context.tolerances);
}

}  // namespace

void WriteCharDefs(TextFile& textOut, const Bitmap& source, const PackingContext& context) {
  const int width = source.Width();
  // A narrower last strip is padded with clear bits, so every row value is complete.
  const int strips = (width + kStripWidth - 1) / kStripWidth;
  for (int strip = 0; strip < strips; ++strip) {
    const int left = strip * kStripWidth;
    const int right = std::min(left + kStripWidth, width);
    std::string pending = "(";
    int groupCount = 0;
    for (int y = 0; y < source.Height(); ++y) {
      ++groupCount;
      int value = 0;
      for (int x = left; x < right; ++x) {
        if (PixelClass(source, x, y, context) != context.transparentColor) {
          value |= 128 >> (x - left);
        }
      }
      pending += std::to_string(value);
      if (groupCount < kRowsPerCharacter) {
        pending += ',';
      } else {
        pending += ");";
        textOut.WriteLine(pending);
        pending.assign(1, '(');
        groupCount = 0;
      }
    }
    // A character cut short by the bottom edge is written as it stands, trailing comma and all.
    if (groupCount > 0) textOut.WriteLine(pending);
  }
}

void SaveCharDefs(ConverterState& state, Settings& settings, UserInterface& ui) {
  if (!state.imageLoaded) return;
  if (!ui.AskYesNo("Indulhat a BASIC character definíciók mentése a képből?")) return;
  const std::optional<std::string> path =
      AskOutputFile(state, ui, SaveDialogKind::Sprite, GetSpriteName(settings.spriteName), ".inc");
  if (!path) return;
  const KeepSpriteName keep(settings, ui);
  const PackingContext context = MakePackingContext(state, settings);
  TextFile textOut;  // closes itself when an error leaves early, keeping what was written
  textOut.Open(*path);
  const std::size_t count = std::max<std::size_t>(state.selection.size(), 1);
  for (std::size_t i = 0; i < count; ++i) {
    if (i >= 1 && !LoadBmpFile(state, settings, ui, state.selection[i], static_cast<int>(i))) {
      continue;
    }
    if (state.source.Empty()) continue;  // the first picture failed an earlier load
    WriteCharDefs(textOut, state.source, context);
    textOut.WriteLine("");
  }
  textOut.Close();
  ui.ShowStatus(FileNameOf(*path) + " mentése kész.");
}

}  // namespace korvanta
