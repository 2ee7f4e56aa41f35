#pragma once
// The colour-correction panel: the fourteen threshold sliders of the chain, each with its
// caption and value, three presets and the reset. It keeps the values it shows and tells every
// change as a whole set, quick for one slider step, full for a preset or the reset.
#include <QList>
#include <QWidget>
#include <array>

#include "core/settings.h"
#include "core/types.h"

class QLabel;
class QPushButton;
class QSlider;

namespace korvanta::app {

class CaptionButton;

class TolerancePanel : public QWidget {
  Q_OBJECT

 public:
  explicit TolerancePanel(QWidget* parent);
  using QWidget::show;
  // The sliders rest while the nearest colour decides (they steer only the chain).
  void show(const Settings& settings);
  // Moves the sliders to values without telling anyone.
  void showTolerances(const ColorTolerances& values);
  const ColorTolerances& tolerances() const { return values_; }
  void retranslateUi();
  // The panel's controls in the order Tab visits them: the reset, the sliders column by column, the
  // presets.
  QList<QWidget*> tabOrder() const;

 signals:
  void tolerancesChanged(const korvanta::ColorTolerances& values, bool quick);

 private:
  void SliderMoved(std::size_t index, int value);
  void ShowValue(std::size_t index);

  std::array<QSlider*, 14> sliders_{};
  std::array<QLabel*, 14> captions_{};
  std::array<QLabel*, 14> values_shown_{};
  std::array<QPushButton*, 3> presets_{};
  CaptionButton* reset_ = nullptr;
  ColorTolerances values_{};
};

}  // namespace korvanta::app
