// The colour engine's controls: threshold chain or nearest colour, dithering, the best
// palette and palette files.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "convert/best_palette.h"
#include "convert/conversion.h"
#include "convert/palette_file.h"

namespace korvanta::app {

void TfrmMain::cmbMatchMethodChange() {
  settings.matchMethod = cmbMatchMethod->currentIndex() == 1 ? kMatchNearest : kMatchChain;
  // The thresholds steer only the chain; while the nearest colour decides they rest.
  const bool chain = settings.matchMethod == kMatchChain;
  for (QSlider* slider : toleranceSliders) slider->setEnabled(chain);
  for (QPushButton* button :
       {btnColorTolerancePreset1, btnColorTolerancePreset2, btnColorTolerancePreset3,
        static_cast<QPushButton*>(btnColorToleranceReset)}) {
    button->setEnabled(chain);
  }
  RunRefresh(false);
}

void TfrmMain::cmbDitherChange() {
  settings.dither = std::clamp(cmbDither->currentIndex(), 0, static_cast<int>(kDitherBayer8));
  trbDitherStrength->setEnabled(settings.dither != kDitherNone);
  lblDitherStrength->setEnabled(settings.dither != kDitherNone);
  RunRefresh(false);
}

void TfrmMain::trbDitherStrengthChange() {
  settings.ditherStrength = trbDitherStrength->value();
  lblDitherStrengthValue->setNum(settings.ditherStrength);
  RunRefresh(true);
}

// The palette's colours in slot order, as the lists arrange them now.
std::array<int, 4> TfrmMain::PaletteInSlotOrder() const {
  std::array<int, 4> colours{};
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const int item = settings.paletteSelection[k];
    if (item < 0 || item >= static_cast<int>(state.paletteListColors.size())) {
      throw EPaletteFileError("A paletta még üres.");
    }
    colours[k] = state.paletteListColors[static_cast<std::size_t>(item)];
  }
  return colours;
}

void TfrmMain::UsePalette(const std::array<int, 4>& colours) {
  const AfterCommand after([this] { ConversionRefreshed(); });
  ApplyChosenPalette(state, settings, colours);
}

void TfrmMain::btnBestPaletteClick() {
  if (state.source.Empty()) return;
  UsePalette(BestPalette4(state.source));
}

void TfrmMain::mniSavePaletteClick() {
  const std::array<int, 4> colours = PaletteInSlotOrder();
  const auto path = dialogs_->PaletteFile(this, true);
  if (!path) return;
  try {
    WritePaletteFile(*path, colours);
    dialogs_->RememberFolderOf(*path);
  } catch (const EPaletteFileError& error) {
    ShowError(error.what());
  }
}

void TfrmMain::mniLoadPaletteClick() {
  const auto path = dialogs_->PaletteFile(this, false);
  if (!path) return;
  try {
    const std::array<int, 4> colours = ReadPaletteFile(*path);
    dialogs_->RememberFolderOf(*path);
    UsePalette(colours);
  } catch (const EPaletteFileError& error) {
    ShowError(error.what());
  }
}

}  // namespace korvanta::app
