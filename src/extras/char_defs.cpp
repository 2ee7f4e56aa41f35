#include "extras/char_defs.h"

#include "core/errors.h"
#include "core/file_output.h"
#include "core/picture_entry.h"

#include <algorithm>
#include <optional>

#include "convert/pass/conversion.h"
#include "convert/pictures/load_picture.h"
#include "export/save_driver.h"
#include "export/sprite_names.h"

namespace korvanta {
namespace {

constexpr int kStripWidth = 8;
constexpr int kRowsPerCharacter = 10;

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
        // A picture with alpha sets the bits of its opaque pixels, whatever their colour.
        const bool clear = source.HasAlpha()
                               ? source.IsTransparent(x, y)
                               : PixelValue(source, x, y, context) == context.transparentColor;
        if (!clear) {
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
  if (!ui.AskYesNo(MessageId::AskSaveCharDefs)) return;
  const std::optional<std::string> path =
      AskOutputFile(state, ui, SaveDialogKind::Sprite, GetSpriteName(settings.spriteName), ".inc");
  if (!path) return;
  const KeepSpriteName keep(settings, ui);
  OutputBatch batch(EntryPaths(state.selection));
  TextFile textOut;  // abandoned when an error leaves early: the target stays as it was
  textOut.Open(*path);
  const std::size_t count = std::max<std::size_t>(state.selection.size(), 1);
  for (std::size_t i = 0; i < count; ++i) {
    try {
      if (i >= 1 && !LoadBmpFile(state, settings, ui, state.selection[i], static_cast<int>(i))) {
        continue;
      }
    } catch (const ECancelled& cancelled) {
      ui.ShowStatus(cancelled.Text());  // the batch leaves every target as it was
      return;
    }
    if (state.source.Empty()) continue;  // the first picture failed an earlier load
    // Made per picture: a value map (dithering, nearest colours) belongs to one picture.
    WriteCharDefs(textOut, state.source, MakePackingContext(state, settings));
    textOut.WriteLine("");
  }
  textOut.Close();
  batch.Commit();
  ui.ShowStatus(Message(MessageId::Saved, FileNameOf(*path)));
}

}  // namespace korvanta
