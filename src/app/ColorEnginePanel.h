#pragma once
// The colour engine's strip: how pixels become TVC colours (the threshold chain or the nearest
// colour), the dithering, and its strength beside them.
#include <QList>
#include <QWidget>

#include "core/settings.h"

class QComboBox;
class QLabel;
class QSlider;

namespace korvanta::app {

class ColorEnginePanel : public QWidget {
  Q_OBJECT

 public:
  explicit ColorEnginePanel(QWidget* parent);
  using QWidget::show;
  // The match method, dithering and strength of settings, without telling anyone.
  void show(const Settings& settings);
  void retranslateUi();
  QList<QWidget*> tabOrder() const;

 signals:
  void matchMethodChanged(korvanta::MatchMethod method);
  void ditherChanged(korvanta::DitherKind dither);
  // A strength step refreshes as quickly as a threshold step.
  void ditherStrengthChanged(int strength);

 private:
  void ShowStrengthResting(bool resting);

  QLabel* matchCaption_;
  QComboBox* match_;
  QLabel* ditherCaption_;
  QComboBox* dither_;
  QLabel* strengthCaption_;
  QLabel* strengthValue_;
  QSlider* strength_;
};

}  // namespace korvanta::app
