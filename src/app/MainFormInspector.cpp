// The pixel inspector: resting the mouse on the preview names the pixel under it, its source
// colour and the TVC colour it became.
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "convert/tvc_colors.h"

namespace korvanta::app {

QString TfrmMain::PixelInfoAt(QPoint viewPos) const {
  const Bitmap& source = state.source;
  const Bitmap& preview = state.preview;
  if (source.Empty() || preview.Empty() || ImageTVC->width() <= 0 || ImageTVC->height() <= 0) {
    return {};
  }
  if (!ImageTVC->rect().contains(viewPos)) return {};
  // The view stretches the preview over its whole size, as it paints it.
  const int x =
      static_cast<int>(static_cast<qint64>(viewPos.x()) * preview.Width() / ImageTVC->width());
  const int y =
      static_cast<int>(static_cast<qint64>(viewPos.y()) * preview.Height() / ImageTVC->height());
  QString text = QStringLiteral("x: %1, y: %2").arg(x).arg(y);
  if (x < source.Width() && y < source.Height()) {
    const RgbPixel in = source.DisplayColor(x, y);
    text += QStringLiteral("\nForrás: R %1, G %2, B %3").arg(in.red).arg(in.green).arg(in.blue);
  }
  const RgbPixel out = preview.DisplayColor(x, y);
  for (std::size_t i = 0; i < TvcRgbTable.size(); ++i) {
    const RgbPixel& tvc = TvcRgbTable[i];
    if (tvc.red == out.red && tvc.green == out.green && tvc.blue == out.blue) {
      text += QStringLiteral("\nTVC: ") + Utf8(TvcColorNames[i]);
      break;
    }
  }
  return text;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ImageTVC && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = PixelInfoAt(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), text, ImageTVC);
    }
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace korvanta::app
