// The colour engine's controls: threshold chain or nearest colour, dithering, the best
// palette and palette files.
#include <QComboBox>
#include <QCoreApplication>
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
  // The slider handles look much the same disabled, so their captions and values grey too.
  for (std::size_t k = 0; k < toleranceSliders.size(); ++k) {
    toleranceSliders[k]->setEnabled(chain);
    toleranceLabels[k]->setEnabled(chain);
    toleranceValues[k]->setEnabled(chain);
  }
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
  lblDitherStrengthValue->setEnabled(settings.dither != kDitherNone);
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
  if (settings.graphicsMode != kGraphics2) {
    UsePalette(BestPalette4(state.source));
    return;
  }
  // The pair lasts until the graphics mode changes: back in Graphics 2 it is black and white
  // again.
  const std::array<int, 2> pair = BestPalette2(state.source);
  {
    const AfterCommand after([this] { ConversionRefreshed(); });
    ApplyChosenPair(state, settings, pair);
  }
  ShowStatus(PairStatusLine(pair));
}

void TfrmMain::ShowPalettePanel() {
  const bool four = settings.graphicsMode == kGraphics4;
  for (QWidget* part : {static_cast<QWidget*>(lblPalette), static_cast<QWidget*>(lblSzin0),
                        static_cast<QWidget*>(lblSzin1), static_cast<QWidget*>(lblSzin2),
                        static_cast<QWidget*>(lblSzin3), static_cast<QWidget*>(cmbColor0),
                        static_cast<QWidget*>(cmbColor1), static_cast<QWidget*>(cmbColor2),
                        static_cast<QWidget*>(cmbColor3)}) {
    part->setVisible(four);
  }
  // In Graphics 2 the panel shrinks to the button, so that it covers no more than it needs.
  pnlPalette->resize(pnlPalette->width(), four ? 241 : 44);
  btnBestPalette->move(4, four ? 202 : 4);
  pnlPalette->setContextMenuPolicy(four ? Qt::CustomContextMenu : Qt::NoContextMenu);
  PalettePanelTexts();
  pnlPalette->setVisible(four || settings.graphicsMode == kGraphics2);
}

void TfrmMain::PalettePanelTexts() {
  const bool four = settings.graphicsMode == kGraphics4;
  btnBestPalette->setToolTip(
      four ? QCoreApplication::translate("Korvanta",
                                         "A képhez legjobban illő 4 TVC szín (Oklab) a palettára")
           : QCoreApplication::translate(
                 "Korvanta", "A képhez legjobban illő 2 TVC szín (Oklab) a Graphics 2 két színének"));
  pnlPalette->setToolTip(
      four ? QCoreApplication::translate("Korvanta", "Paletta mentése és betöltése: jobb click")
           : QString());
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
