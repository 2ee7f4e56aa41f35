#include "app/TolerancePanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "app/Controls.h"
#include "app/FormHelpers.h"
#include "app/ToleranceLayout.h"
#include "convert/chain/tolerances.h"

namespace korvanta::app {

TolerancePanel::TolerancePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QLatin1String(kTolerancePanelPlace.name));
  setGeometry(kTolerancePanelPlace.left, kTolerancePanelPlace.top, kTolerancePanelPlace.width,
              kTolerancePanelPlace.height);
  setAutoFillBackground(true);
  values_ = kDefaultColorTolerances;
  for (std::size_t k = 0; k < kToleranceInfo.size(); ++k) {
    const ToleranceInfo& info = kToleranceInfo[k];
    const ToleranceLayout& place = kToleranceLayout[k];
    const int left = kToleranceColumnLeft[place.column];
    const int top = kToleranceRowHeight * place.row;
    auto* slider = Named(new QSlider(Qt::Horizontal, this), place.sliderName);
    slider->setGeometry(left, top + 15, kToleranceSliderWidth, 20);
    slider->setRange(info.minimum, info.maximum);
    slider->setPageStep(info.pageStep);
    slider->setSingleStep(1);
    slider->setTickPosition(QSlider::NoTicks);
    slider->setValue(values_[k]);
    sliders_[k] = slider;
    captions_[k] = Named(new QLabel(this), place.labelName);
    captions_[k]->move(left + 4, top);
    values_shown_[k] = Named(new QLabel(this), place.valueName);
    values_shown_[k]->setGeometry(left + kToleranceSliderWidth + 2, top + 16, 28, 18);
    ShowValue(k);
    connect(slider, &QSlider::valueChanged, this, [this, k](int value) { SliderMoved(k, value); });
  }
  for (std::size_t i = 0; i < presets_.size(); ++i) {
    auto* button = Named(new QPushButton(this), kToleranceButtons[i].name);
    PlaceFromTable(button, kToleranceButtons);
    const int tag = static_cast<int>(i) + 1;
    connect(button, &QPushButton::clicked, this, [this, tag] {
      showTolerances(PresetColorTolerances(tag));
      emit tolerancesChanged(values_, false);
    });
    presets_[i] = button;
  }
  reset_ = MakePlaced<CaptionButton>(this, kToleranceButtons, "btnColorToleranceReset", QString());
  connect(reset_, &QPushButton::clicked, this, [this] {
    showTolerances(kDefaultColorTolerances);
    emit tolerancesChanged(values_, false);
  });
  retranslateUi();
}

void TolerancePanel::SliderMoved(std::size_t index, int value) {
  values_shown_[index]->setNum(value);
  if (value == values_[index]) return;
  values_[index] = value;
  sliders_[index]->setToolTip(QString::number(value));
  emit tolerancesChanged(values_, true);
}

void TolerancePanel::ShowValue(std::size_t index) {
  values_shown_[index]->setNum(values_[index]);
  sliders_[index]->setToolTip(QString::number(values_[index]));
}

void TolerancePanel::showTolerances(const ColorTolerances& values) {
  values_ = values;
  for (std::size_t k = 0; k < sliders_.size(); ++k) {
    const QSignalBlocker block(sliders_[k]);
    sliders_[k]->setValue(values_[k]);
    // A value beyond the slider's range stops at its end, and so does the stored one.
    values_[k] = sliders_[k]->value();
    ShowValue(k);
  }
}

void TolerancePanel::show(const Settings& settings) {
  // The slider handles look much the same disabled, so their captions and values grey too.
  const bool chain = settings.matchMethod == kMatchChain;
  for (std::size_t k = 0; k < sliders_.size(); ++k) {
    sliders_[k]->setEnabled(chain);
    captions_[k]->setEnabled(chain);
    values_shown_[k]->setEnabled(chain);
  }
  for (QPushButton* button : presets_) button->setEnabled(chain);
  reset_->setEnabled(chain);
}

void TolerancePanel::retranslateUi() {
  for (std::size_t i = 0; i < presets_.size(); ++i) {
    presets_[i]->setText(QStringLiteral("Preset %1").arg(i + 1));
  }
  for (std::size_t k = 0; k < kToleranceInfo.size(); ++k) {
    SetLabelText(captions_[k], Tr(kToleranceInfo[k].caption));
  }
  reset_->setCaption(QCoreApplication::translate("Korvanta", "Korrekció alapérték"));
}

QList<QWidget*> TolerancePanel::tabOrder() const {
  QList<QWidget*> order = {reset_};
  for (int column = 0; column < 2; ++column) {
    for (int row = 0; row < 7; ++row) {
      for (std::size_t k = 0; k < kToleranceLayout.size(); ++k) {
        if (kToleranceLayout[k].row == row && kToleranceLayout[k].column == column) {
          order << sliders_[k];
        }
      }
    }
  }
  for (QPushButton* button : presets_) order << button;
  return order;
}

}  // namespace korvanta::app
