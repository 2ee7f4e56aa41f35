/*
 * Sizes the preview picture and keeps the magnification label and the scroll box in step with it.
 * There are two modes: at a fixed magnification the slider's value sets stretchSize and the
 * picture is resized from that, while in the fitted mode the slider is disabled and the factor
 * follows from the room in the scroll box.
 */
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <algorithm>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"

namespace korvanta::app {

int TfrmMain::WidePixelFactor() const {
  return rgbGraphicsMode->itemIndex() == kGraphics16 && chbGraphics16WidePixels->isChecked() ? 2
                                                                                             : 1;
}

namespace {

QSize MagnifiedSize(const Bitmap& source, int stretch, int wide) {
  // Negative sizes count as 0, and the 64-bit product can't overflow before it is capped at Qt's
  // largest widget size. A 128 x 64 picture at 3 with wide pixels (2) becomes 768 x 192.
  const qint64 width = static_cast<qint64>(std::max(source.Width(), 0)) * stretch * wide;
  const qint64 height = static_cast<qint64>(std::max(source.Height(), 0)) * stretch;
  return {static_cast<int>(std::min<qint64>(width, QWIDGETSIZE_MAX)),
          static_cast<int>(std::min<qint64>(height, QWIDGETSIZE_MAX))};
}

}  // namespace

void TfrmMain::UpdatePreviewSize() {
  // While fitted, the preview keeps following the scroll box, whatever refreshed it.
  if (chbFitToScreen->isChecked()) return;
  if (state.source.Width() <= 0 || state.source.Height() <= 0 || state.preview.Empty()) return;
  ImageTVC->resize(MagnifiedSize(state.source, stretchSize, WidePixelFactor()));
}

void TfrmMain::ShowMagnification(double factor) {
  magnificationShown_ = factor;
  // Whole factors appear without decimals, others with two significant digits: 2.0 gives "2",
  // 0.754 gives "0.75".
  const QString shown = factor == static_cast<int>(factor)
                            ? QString::number(static_cast<int>(factor))
                            : QString::number(factor, 'g', 2);
  lblStretchSize->setText(QCoreApplication::translate("Korvanta", "Nagyítás: %1x").arg(shown));
}

void TfrmMain::trbStretchSizeChange() {
  if (!chbFitToScreen->isChecked()) ShowMagnification(trbStretchSize->value());
  if (trbStretchSize->value() == stretchSize) return;
  stretchSize = trbStretchSize->value();
  UpdatePreviewSize();
}

void TfrmMain::LayoutScrollBox() {
  const int height =
      pnlColorTolerances->y() - ScrollBox->y() - kScrollBoxGap - inspectorStripHeight_;
  const int width = pnlSettings->x() - ScrollBox->x() - kScrollBoxGap;
  ScrollBox->setGeometry(ScrollBox->x(), ScrollBox->y(), std::max(width, 0), std::max(height, 0));
  PlaceInspectorStrip();
}

void TfrmMain::chbFitToScreenClick() {
  if (chbFitToScreen->isChecked()) {
    stretchSize = 1;
    trbStretchSize->setEnabled(false);
    // Must come before the fitting below, which reads the scroll box's new inner size.
    LayoutScrollBox();
    // The picture keeps its shape, wide pixels included.
    double factor = 0;
    const QSize picture = MagnifiedSize(state.source, 1, WidePixelFactor());
    // Fitted into the scroll box above the inspector's strip.
    ImageTVC->resize(preview::FittedSize(picture, ScrollBox->contentsRect().size(), &factor));
    // With no picture there is nothing to fit, so the label shows 1.
    ShowMagnification(picture.isEmpty() ? 1 : factor);
  } else {
    trbStretchSize->setEnabled(true);
    stretchSize = trbStretchSize->value();
    LayoutScrollBox();
    ImageTVC->resize(MagnifiedSize(state.source, stretchSize, WidePixelFactor()));
    ShowMagnification(stretchSize);
  }
}

}  // namespace korvanta::app
