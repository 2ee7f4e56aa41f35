// The pixel inspector: resting the mouse on the preview names the pixel under it, its source
// colour and the TVC colour it became; moving it over the preview tells the same in the strip
// under the preview, together with the threshold test that decided the colour. The strip also
// holds the switch of the mask overlay.
#include <QCheckBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolTip>
#include <exception>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "convert/chain_decision.h"
#include "convert/colour_match.h"
#include "convert/conversion.h"
#include "convert/packing.h"
#include "convert/tvc_colors.h"

namespace korvanta::app {
namespace {

// Four lines of the inspector's text under the preview.
constexpr int kInspectorLines = 4;
// The frame grid shows from this magnification up: below it the lines would cover the frames.
constexpr int kFrameGridMagnification = 4;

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

QString TfrmMain::PixelInfoAt(QPoint viewPos) const {
  const Bitmap& source = state.source;
  const Bitmap& preview = state.preview;
  const PixelPlace at = PlaceAt(source, preview, ImageTVC->size(), viewPos);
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
  if (shown >= 0)
    text += QStringLiteral("\nTVC: ") +
            QCoreApplication::translate("Korvanta", TvcColorNames[shown].data());
  return text;
}

QString TfrmMain::PixelStatusAt(QPoint viewPos) const {
  const Bitmap& source = state.source;
  const Bitmap& preview = state.preview;
  const PixelPlace at = PlaceAt(source, preview, ImageTVC->size(), viewPos);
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
  QString result =
      shown >= 0 ? QStringLiteral("TVC: %1 %2")
                       .arg(shown)
                       .arg(QCoreApplication::translate("Korvanta", TvcColorNames[shown].data()))
                 : QStringLiteral("TVC: -");
  if (settings.graphicsMode == kGraphics4) {
    // The slot the saved bytes take: a 4-bit picture's own index; a 24-bit one's slot found
    // as the writers find it, or, where the pass chose values picture-wide, the slot it shows.
    int slot = -1;
    if (indexed) {
      slot = index;
    } else if (!NeedsValueMap(source, settings)) {
      try {
        slot = FindPaletteSlot(in, state.paletteSlots);
      } catch (const std::exception&) {
        slot = -1;
      }
    } else {
      for (int s = 0; s < 4; ++s) {
        if (state.paletteSlots[static_cast<std::size_t>(s)] == shown) {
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
  if (settings.matchMethod == kMatchChain && settings.dither == kDitherNone &&
      !source.IsTransparent(at.x, at.y)) {
    lines << Utf8(ShownText(DecisionText(DecideColor(in, state.colorTolerances))));
  }
  return lines.join(QLatin1Char('\n'));
}

void TfrmMain::CreateInspector() {
  lblPixelInfo = Named(new QLabel(this), "lblPixelInfo");
  lblPixelInfo->setWordWrap(true);
  lblPixelInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblPixelInfo->setTextFormat(Qt::PlainText);
  chbShowMask = Named(new QCheckBox(QStringLiteral("maszk mutatása"), this), "chbShowMask");
  chbShowMask->adjustSize();
  chbShowMask->setToolTip(
      QStringLiteral("A maszk átlátszó pixelei sakktáblamintával a nagyított képen"));
  // The strip lies under the scroll box, which gives up that much of its height
  // (LayoutScrollBox); nothing of the picture is ever drawn under it.
  // The readout's lines take the strip's whole width (the chain's reason can be long); the
  // check box has a row of its own under them.
  inspectorStripHeight_ = lblPixelInfo->fontMetrics().lineSpacing() * kInspectorLines + 8 +
                          chbShowMask->sizeHint().height();
  ImageTVC->setMouseTracking(true);
  connect(chbShowMask, &QCheckBox::toggled, this,
          [this] { HandleEvent([this] { chbShowMaskClick(); }); });
}

void TfrmMain::chbShowMaskClick() {
  UpdatePreviewOverlays();
  ImageTVC->update();
}

void TfrmMain::UpdatePreviewOverlays() {
  std::vector<std::uint8_t> transparent;
  if (chbShowMask != nullptr && chbShowMask->isChecked() && state.source.Width() > 0 &&
      !state.preview.Empty() && state.preview.Width() == state.source.Width() &&
      state.preview.Height() == state.source.Height()) {
    try {
      transparent = TransparentPixels(state.source, MakePackingContext(state, settings));
    } catch (const std::exception&) {
      // A palette not yet complete: nothing to show until the next conversion.
      transparent.clear();
    }
  }
  ImageTVC->setCheckerboard(std::move(transparent));

  QSize cell;
  if (settings.frameWidth > 0 && settings.frameHeight > 0 && !chbFitToScreen->isChecked() &&
      stretchSize >= kFrameGridMagnification) {
    cell = QSize(settings.frameWidth * stretchSize * WidePixelFactor(),
                 settings.frameHeight * stretchSize);
  }
  ImageTVC->setFrameGrid(cell);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImageTVC) {
    switch (event->type()) {
      case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = PixelInfoAt(help->pos());
        if (text.isEmpty()) {
          QToolTip::hideText();
        } else {
          QToolTip::showText(help->globalPos(), text, ImageTVC);
        }
        return true;
      }
      case QEvent::MouseMove:
        if (lblPixelInfo != nullptr) {
          lblPixelInfo->setText(
              PixelStatusAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        }
        break;
      case QEvent::Leave:
        if (lblPixelInfo != nullptr) lblPixelInfo->clear();
        break;
      case QEvent::Paint:
        // Whatever changed since the last paint (a conversion, the magnification, the frame
        // size), the overlays follow it here.
        UpdatePreviewOverlays();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TfrmMain::PlaceInspectorStrip() {
  if (lblPixelInfo == nullptr) return;
  const QRect box = ScrollBox->geometry();
  const QRect strip(box.left(), box.bottom() + 1, box.width(), inspectorStripHeight_);
  const int lines = strip.height() - chbShowMask->height() - 4;
  lblPixelInfo->setGeometry(strip.left(), strip.top() + 2, strip.width(), lines);
  chbShowMask->move(strip.right() - chbShowMask->width() + 1, strip.top() + 2 + lines);
}

}  // namespace korvanta::app
