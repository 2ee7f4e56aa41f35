// The pixel inspector: resting the mouse on the preview names the pixel under it, its source
// colour and the TVC colour it became; moving it over the preview tells the same in the strip
// under the preview, together with the threshold test that decided the colour.
#include <QCoreApplication>
#include <QStringList>
#include <exception>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/PreviewPane.h"
#include "convert/chain/chain_decision.h"
#include "convert/match/colour_match.h"
#include "convert/pass/conversion.h"
#include "convert/packing/packing.h"
#include "convert/colours/tvc_colors.h"
#include "preview/picture_view.h"

namespace korvanta::app {
namespace {

struct PixelPlace {
  int x = -1;
  int y = -1;
  bool valid() const { return x >= 0; }
};

// The picture's pixel under a point of the view, which stretches the preview over its size.
PixelPlace PlaceAt(const Bitmap& source, const Bitmap& preview, QSize viewSize, QPoint viewPos) {
  if (source.Empty() || preview.Empty() || viewSize.width() <= 0 || viewSize.height() <= 0) {
    return {};
  }
  if (!QRect(QPoint(0, 0), viewSize).contains(viewPos)) return {};
  return {
      static_cast<int>(static_cast<qint64>(viewPos.x()) * preview.Width() / viewSize.width()),
      static_cast<int>(static_cast<qint64>(viewPos.y()) * preview.Height() / viewSize.height())};
}

// The TVC colour the preview shows at (x, y), or -1.
int ShownColour(const Bitmap& preview, int x, int y) {
  const RgbPixel out = preview.DisplayColor(x, y);
  for (std::size_t i = 0; i < TvcRgbTable.size(); ++i) {
    if (TvcRgbTable[i] == out) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

QString PreviewPane::PixelInfoAt(QPoint viewPos) const {
  const Bitmap& source = state_.source;
  const Bitmap& preview = state_.preview;
  const PixelPlace at = PlaceAt(source, preview, view_->size(), viewPos);
  if (!at.valid()) return {};
  QString text = QStringLiteral("x: %1, y: %2").arg(at.x).arg(at.y);
  if (at.x < source.Width() && at.y < source.Height()) {
    const RgbPixel in = source.DisplayColor(at.x, at.y);
    text +=
        QStringLiteral("\n") + QCoreApplication::translate("Korvanta", "Forrás: R %1, G %2, B %3")
                                   .arg(in.red)
                                   .arg(in.green)
                                   .arg(in.blue);
  }
  const int shown = ShownColour(preview, at.x, at.y);
  if (shown >= 0) text += QStringLiteral("\nTVC: ") + Tr(TvcColorNames[shown]);
  return text;
}

QString PreviewPane::PixelStatusAt(QPoint viewPos) const {
  const Bitmap& source = state_.source;
  const Bitmap& preview = state_.preview;
  const PixelPlace at = PlaceAt(source, preview, view_->size(), viewPos);
  if (!at.valid() || at.x >= source.Width() || at.y >= source.Height()) return {};
  QStringList lines;
  lines << QStringLiteral("x: %1, y: %2").arg(at.x).arg(at.y);

  const RgbPixel in = source.DisplayColor(at.x, at.y);
  const bool indexed = source.Format() == PixelFormat::Indexed4;
  const int index = indexed ? NibbleAt(source.Row(at.y), at.x) : -1;
  if (indexed) {
    lines << QCoreApplication::translate("Korvanta", "Forrás: %1. index (R %2, G %3, B %4)")
                 .arg(index)
                 .arg(in.red)
                 .arg(in.green)
                 .arg(in.blue);
  } else {
    lines << QCoreApplication::translate("Korvanta", "Forrás: R %1, G %2, B %3")
                 .arg(in.red)
                 .arg(in.green)
                 .arg(in.blue);
  }

  const int shown = ShownColour(preview, at.x, at.y);
  QString result = shown >= 0
                       ? QStringLiteral("TVC: %1 %2").arg(shown).arg(Tr(TvcColorNames[shown]))
                       : QStringLiteral("TVC: -");
  if (settings_.graphicsMode == kGraphics4) {
    // The slot the saved bytes take: a 4-bit picture's own index; a 24-bit one's slot found
    // as the writers find it, or, where the pass chose values picture-wide, the slot it shows.
    int slot = -1;
    if (indexed) {
      slot = index;
    } else if (!NeedsValueMap(source, settings_)) {
      try {
        slot = FindPaletteSlot(in, state_.paletteSlots);
      } catch (const std::exception&) {
        slot = -1;
      }
    } else {
      for (int s = 0; s < 4; ++s) {
        if (state_.paletteSlots[static_cast<std::size_t>(s)] == shown) {
          slot = s;
          break;
        }
      }
    }
    if (slot >= 0 && slot <= 3) {
      result += QCoreApplication::translate("Korvanta", ", paletta: %1. szín").arg(slot);
    } else {
      result += QCoreApplication::translate("Korvanta", ", paletta: nincs");
    }
  }
  lines << result;

  // The chain's reason, when the chain alone decided: no dithering moved the colour and the
  // pixel is not transparent by its alpha.
  if (settings_.matchMethod == kMatchChain && settings_.dither == kDitherNone &&
      !source.IsTransparent(at.x, at.y)) {
    lines << Utf8(ShownText(DecisionText(DecideColor(in, state_.colorTolerances))));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace korvanta::app
