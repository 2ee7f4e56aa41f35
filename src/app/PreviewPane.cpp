#include "app/PreviewPane.h"

#include <QCheckBox>
#include <QEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolTip>
#include <algorithm>
#include <exception>

#include "app/FormHelpers.h"
#include "convert/packing/transparent_pixels.h"
#include "convert/packing/packing.h"
#include "preview/picture_view.h"

namespace korvanta::app {
namespace {

// Four lines of the inspector's text under the preview.
constexpr int kInspectorLines = 4;
// The frame grid shows from this magnification up: below it the lines would cover the frames.
constexpr int kFrameGridMagnification = 4;
// The pane's rectangle at the design size before the window lays it out.
constexpr ControlPlace kPanePlace = {"pnlPreview", 352, 80, 256, 240, 0};

QSize MagnifiedSize(const Bitmap& source, int stretch, int wide) {
  const qint64 width = static_cast<qint64>(std::max(source.Width(), 0)) * stretch * wide;
  const qint64 height = static_cast<qint64>(std::max(source.Height(), 0)) * stretch;
  return {static_cast<int>(std::min<qint64>(width, QWIDGETSIZE_MAX)),
          static_cast<int>(std::min<qint64>(height, QWIDGETSIZE_MAX))};
}

}  // namespace

PreviewPane::PreviewPane(const ConverterState& state, const Settings& settings, QWidget* parent)
    : QWidget(parent), state_(state), settings_(settings) {
  setObjectName(QLatin1String(kPanePlace.name));
  scrollBox_ = Named(new QScrollArea(this), "ScrollBox");
  scrollBox_->setFrameShape(QFrame::NoFrame);
  scrollBox_->setWidgetResizable(false);
  scrollBox_->viewport()->setBackgroundRole(QPalette::Button);
  scrollBox_->viewport()->setAutoFillBackground(true);
  view_ = Named(new preview::PictureView, "ImageTVC");
  view_->resize(256, 240);
  view_->setBitmap(&state_.preview);
  view_->installEventFilter(this);
  view_->setMouseTracking(true);
  scrollBox_->setWidget(view_);
  // The scroll area asks for a filled background; the view paints every pixel it shows.
  view_->setAutoFillBackground(false);

  pixelInfo_ = Named(new QLabel(this), "lblPixelInfo");
  pixelInfo_->setWordWrap(true);
  pixelInfo_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  pixelInfo_->setTextFormat(Qt::PlainText);
  showMask_ = Named(new QCheckBox(this), "chbShowMask");
  retranslateUi();
  // The readout's lines take the strip's whole width (the chain's reason can be long); the
  // check box has a row of its own under them. Nothing of the picture is drawn under the strip.
  stripHeight_ = pixelInfo_->fontMetrics().lineSpacing() * kInspectorLines + 8 +
                 showMask_->sizeHint().height();
  connect(showMask_, &QCheckBox::toggled, this, [this] {
    UpdateOverlays();
    view_->update();
  });
  place(QRect(kPanePlace.left, kPanePlace.top, kPanePlace.width, kPanePlace.height + stripHeight_));
}

void PreviewPane::place(const QRect& rect) {
  setGeometry(rect);
  const int boxHeight = std::max(rect.height() - stripHeight_, 0);
  scrollBox_->setGeometry(0, 0, rect.width(), boxHeight);
  const int lines = stripHeight_ - showMask_->height() - 4;
  pixelInfo_->setGeometry(0, boxHeight + 2, rect.width(), lines);
  showMask_->move(rect.width() - showMask_->width(), boxHeight + 2 + lines);
  Refit();
}

int PreviewPane::WidePixelFactor() const {
  return settings_.graphicsMode == kGraphics16 && widePixels_ ? 2 : 1;
}

int PreviewPane::magnification() const {
  return fit_ ? 1 : magnification_;
}

void PreviewPane::setMagnification(int factor) {
  if (factor == magnification_) return;
  magnification_ = factor;
  UpdateSize();
}

void PreviewPane::setFit(bool fit) {
  fit_ = fit;
  Refit();
}

void PreviewPane::setWidePixels(bool wide) {
  widePixels_ = wide;
}

void PreviewPane::setFrameSize(QSize frame) {
  frame_ = frame;
  view_->update();
}

void PreviewPane::UpdateSize() {
  // While fitted, the preview keeps following the scroll box, whatever refreshed it.
  if (fit_) return;
  if (state_.source.Width() <= 0 || state_.source.Height() <= 0 || state_.preview.Empty()) return;
  view_->resize(MagnifiedSize(state_.source, magnification_, WidePixelFactor()));
}

void PreviewPane::Refit() {
  if (fit_) {
    // The picture keeps its shape, wide pixels included.
    double factor = 0;
    const QSize picture = MagnifiedSize(state_.source, 1, WidePixelFactor());
    view_->resize(preview::FittedSize(picture, scrollBox_->contentsRect().size(), &factor));
    emit magnificationShown(picture.isEmpty() ? 1 : factor);
  } else {
    view_->resize(MagnifiedSize(state_.source, magnification_, WidePixelFactor()));
    emit magnificationShown(magnification_);
  }
}

void PreviewPane::refresh(bool quick) {
  UpdateSize();
  view_->update();
  if (!quick) Refit();
}

void PreviewPane::UpdateOverlays() {
  std::vector<std::uint8_t> transparent;
  if (showMask_->isChecked() && state_.source.Width() > 0 && !state_.preview.Empty() &&
      state_.preview.Width() == state_.source.Width() &&
      state_.preview.Height() == state_.source.Height()) {
    try {
      transparent = TransparentPixels(state_.source, MakePackingContext(state_, settings_));
    } catch (const std::exception&) {
      // A palette not yet complete: nothing to show until the next conversion.
      transparent.clear();
    }
  }
  view_->setCheckerboard(std::move(transparent));

  QSize cell;
  if (frame_.width() > 0 && frame_.height() > 0 && !fit_ &&
      magnification_ >= kFrameGridMagnification) {
    cell = QSize(frame_.width() * magnification_ * WidePixelFactor(),
                 frame_.height() * magnification_);
  }
  view_->setFrameGrid(cell);
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_) {
    switch (event->type()) {
      case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = PixelInfoAt(help->pos());
        if (text.isEmpty()) {
          QToolTip::hideText();
        } else {
          QToolTip::showText(help->globalPos(), text, view_);
        }
        return true;
      }
      case QEvent::MouseMove:
        pixelInfo_->setText(PixelStatusAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
        break;
      case QEvent::Leave:
        pixelInfo_->clear();
        break;
      case QEvent::Paint:
        // Whatever changed since the last paint (a conversion, the magnification, the frame
        // size), the overlays follow it here.
        UpdateOverlays();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void PreviewPane::retranslateUi() {
  showMask_->setText(QCoreApplication::translate("Korvanta", "maszk mutatása"));
  showMask_->adjustSize();
  showMask_->setToolTip(QCoreApplication::translate(
      "Korvanta", "A maszk átlátszó pixelei sakktáblamintával a nagyított képen"));
  if (stripHeight_ > 0) showMask_->move(width() - showMask_->width(), showMask_->y());
}

QList<QWidget*> PreviewPane::tabOrder() const {
  return {scrollBox_};
}

}  // namespace korvanta::app
