#pragma once
// The preview pane: the scroll area with the converted picture, its magnification and fit
// (the pane keeps them together, as the view's size follows from both), the inspector strip
// under it (the pixel under the mouse, the mask switch) and the overlays of the view (the
// mask's checkerboard, the sprite sheet's frame grid).
#include <QList>
#include <QSize>
#include <QWidget>

#include "convert/converter_state.h"
#include "core/settings.h"

class QCheckBox;
class QLabel;
class QScrollArea;

namespace korvanta::preview {
class PictureView;
}

namespace korvanta::app {

class PreviewPane : public QWidget {
  Q_OBJECT

 public:
  // Shows state's preview and reads settings for the inspector; both outlive the pane.
  PreviewPane(const ConverterState& state, const Settings& settings, QWidget* parent);

  // The pane's rectangle in the window: the scroll area, the strip under it.
  void place(const QRect& rect);
  // The magnification slider's factor, which applies while the view is not fitted.
  void setMagnification(int factor);
  void setFit(bool fit);
  void setWidePixels(bool wide);
  // The frames of a sprite sheet, whose grid shows from fourfold magnification; an empty size
  // draws none.
  void setFrameSize(QSize frame);
  // The view after a conversion: its size (a full refresh fits it again), a repaint.
  void refresh(bool quick);
  // The factor in use: 1 while fitted.
  int magnification() const;
  bool fit() const { return fit_; }
  void retranslateUi();
  QList<QWidget*> tabOrder() const;

  // The pixel inspector's text for a point of the view: the picture's pixel, its source colour
  // and its TVC colour; empty off the picture.
  QString PixelInfoAt(QPoint viewPos) const;
  // The strip's text: the same in more detail, with the threshold test that decided the
  // colour where the chain alone decided.
  QString PixelStatusAt(QPoint viewPos) const;

 signals:
  // The factor the view shows now, whole or a fitted fraction.
  void magnificationShown(double factor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int WidePixelFactor() const;
  void UpdateSize();
  void Refit();
  void UpdateOverlays();

  const ConverterState& state_;
  const Settings& settings_;
  QScrollArea* scrollBox_;
  preview::PictureView* view_;
  QLabel* pixelInfo_;
  QCheckBox* showMask_;
  int stripHeight_ = 0;
  int magnification_ = 1;
  bool fit_ = false;
  bool widePixels_ = true;
  QSize frame_;
};

}  // namespace korvanta::app
