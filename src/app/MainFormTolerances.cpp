#include <QSlider>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "convert/conversion.h"
#include "convert/tolerances.h"

namespace korvanta::app {

void TfrmMain::ToleranceChange(int index) {
  const auto k = static_cast<std::size_t>(index);
  const int value = toleranceSliders[k]->value();
  if (value == state.colorTolerances[k]) return;
  state.colorTolerances[k] = value;
  toleranceSliders[k]->setToolTip(QString::number(value));
  RunRefresh(true);
}

void TfrmMain::trbBlackToleranceChange() {
  ToleranceChange(0);
}
void TfrmMain::trbDarkBlueToleranceChange() {
  ToleranceChange(1);
}
void TfrmMain::trbDarkRedToleranceChange() {
  ToleranceChange(2);
}
void TfrmMain::trbDarkMagentaToleranceChange() {
  ToleranceChange(3);
}
void TfrmMain::trbDarkGreenToleranceChange() {
  ToleranceChange(4);
}
void TfrmMain::trbDarkCyanToleranceChange() {
  ToleranceChange(5);
}
void TfrmMain::trbDarkYellowToleranceChange() {
  ToleranceChange(6);
}
void TfrmMain::trbBlueToleranceChange() {
  ToleranceChange(7);
}
void TfrmMain::trbRedToleranceChange() {
  ToleranceChange(8);
}
void TfrmMain::trbMagentaToleranceChange() {
  ToleranceChange(9);
}
void TfrmMain::trbGreenToleranceChange() {
  ToleranceChange(10);
}
void TfrmMain::trbCyanToleranceChange() {
  ToleranceChange(11);
}
void TfrmMain::trbYellowToleranceChange() {
  ToleranceChange(12);
}
void TfrmMain::trbWhiteToleranceChange() {
  ToleranceChange(13);
}

void TfrmMain::btnColorTolerancePresetClick(QObject* sender) {
  SetTolerancePreset(false);
  state.colorTolerances = PresetColorTolerances(sender->property("tag").toInt());
  ApplyTolerances();
}

void TfrmMain::btnColorToleranceResetClick() {
  SetTolerancePreset(true);
}

void TfrmMain::SetTolerancePreset(bool apply) {
  state.colorTolerances = kDefaultColorTolerances;
  if (apply) ApplyTolerances();
}

void TfrmMain::ApplyTolerances() {
  // Each slider's handler finds its value already stored, so no conversion runs per slider.
  for (std::size_t k = 0; k < toleranceSliders.size(); ++k) {
    toleranceSliders[k]->setValue(state.colorTolerances[k]);
  }
  for (std::size_t k = 0; k < toleranceSliders.size(); ++k) {
    toleranceSliders[k]->setToolTip(QString::number(state.colorTolerances[k]));
  }
  RunRefresh(false);
}

bool TfrmMain::RunRefresh(bool quick) {
  // A slider step refreshes only what the step changes; the flag is the window's own.
  const bool outer = quickRefresh_;
  quickRefresh_ = quick;
  const AfterCommand after([this, outer] {
    quickRefresh_ = outer;
    ImageTVC->update();
  });
  return RefreshConversion(state, settings, *this);
}

}  // namespace korvanta::app
