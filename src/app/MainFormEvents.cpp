#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSlider>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "convert/tvc_colors.h"

namespace korvanta::app {
namespace {}  // namespace

void TfrmMain::ConnectHandlers() {
  // Every handler runs under HandleEvent, so an error it raises ends in the error box.
  auto on = [this](void (TfrmMain::*handler)()) {
    return [this, handler] { HandleEvent([this, handler] { (this->*handler)(); }); };
  };

  connect(btnLanguage, &QPushButton::clicked, this, on(&TfrmMain::btnLanguageClick));
  connect(btnOpenImage, &QPushButton::clicked, this, on(&TfrmMain::btnOpenImageClick));
  connect(btnSave, &QPushButton::clicked, this, on(&TfrmMain::btnSaveClick));
  connect(btnSaveTRSEGameEnginSprite, &QPushButton::clicked, this,
          on(&TfrmMain::btnSaveTRSEGameEnginSpriteClick));
  connect(btnBMPExport, &QPushButton::clicked, this, on(&TfrmMain::btnBMPExportClick));
  connect(btnSaveAsmSprite, &QPushButton::clicked, this, on(&TfrmMain::btnSaveAsmSpriteClick));
  connect(btnSaveDefChar, &QPushButton::clicked, this, on(&TfrmMain::btnSaveDefCharClick));
  connect(btnTest, &QPushButton::clicked, this, on(&TfrmMain::btnTestClick));
  connect(mniSaveTVCColorTemplateBMP, &QAction::triggered, this,
          on(&TfrmMain::mniSaveTVCColorTemplateBMPClick));
  connect(imgTVCColorsTemplateBMP, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) {
            ColorsPopupMenu->popup(imgTVCColorsTemplateBMP->mapToGlobal(pos));
          });

  // Each option control's handler writes its own field of the settings; what the core changes
  // comes back through the UserInterface.
  connect(rgbGraphicsMode, &RadioGroup::itemIndexChanged, this,
          on(&TfrmMain::rgbGraphicsModeClick));
  connect(rgbExportMode, &RadioGroup::itemIndexChanged, this, on(&TfrmMain::rgbExportModeClick));
  connect(chbWithMask, &QCheckBox::toggled, this, on(&TfrmMain::chbWithMaskClick));
  connect(chbSaveToOneBinFile, &QCheckBox::toggled, this, on(&TfrmMain::chbSaveToOneBinFileClick));
  connect(chbSaveWidthAndHeight, &QCheckBox::toggled, this,
          on(&TfrmMain::chbSaveWidthAndHeightClick));
  connect(chbGraphics16WidePixels, &QCheckBox::toggled, this,
          on(&TfrmMain::chbGraphics16WidePixelsClick));
  connect(chbFitToScreen, &QCheckBox::toggled, this, on(&TfrmMain::chbFitToScreenClick));
  connect(edtSpriteName, &QLineEdit::textChanged, this, on(&TfrmMain::edtSpriteNameChange));
  const std::array<ColorComboBox*, 4> lists = {cmbColor0, cmbColor1, cmbColor2, cmbColor3};
  for (std::size_t k = 0; k < lists.size(); ++k) {
    connect(lists[k], &QComboBox::currentIndexChanged, this,
            [this, k](int index) { settings.paletteSelection[k] = index; });
  }
  connect(cmbTransparentColor, &QComboBox::currentIndexChanged, this,
          on(&TfrmMain::cmbTransparentColorChange));

  connect(trbStretchSize, &QSlider::valueChanged, this, on(&TfrmMain::trbStretchSizeChange));
  static constexpr void (TfrmMain::*kToleranceHandlers[14])() = {
      &TfrmMain::trbBlackToleranceChange,      &TfrmMain::trbDarkBlueToleranceChange,
      &TfrmMain::trbDarkRedToleranceChange,    &TfrmMain::trbDarkMagentaToleranceChange,
      &TfrmMain::trbDarkGreenToleranceChange,  &TfrmMain::trbDarkCyanToleranceChange,
      &TfrmMain::trbDarkYellowToleranceChange, &TfrmMain::trbBlueToleranceChange,
      &TfrmMain::trbRedToleranceChange,        &TfrmMain::trbMagentaToleranceChange,
      &TfrmMain::trbGreenToleranceChange,      &TfrmMain::trbCyanToleranceChange,
      &TfrmMain::trbYellowToleranceChange,     &TfrmMain::trbWhiteToleranceChange};
  for (std::size_t k = 0; k < toleranceSliders.size(); ++k) {
    QLabel* value = toleranceValues[k];
    connect(toleranceSliders[k], &QSlider::valueChanged, value,
            [value](int position) { value->setNum(position); });
    connect(toleranceSliders[k], &QSlider::valueChanged, this, on(kToleranceHandlers[k]));
  }
  for (QPushButton* button :
       {btnColorTolerancePreset1, btnColorTolerancePreset2, btnColorTolerancePreset3}) {
    connect(button, &QPushButton::clicked, this, [this, button] {
      HandleEvent([this, button] { btnColorTolerancePresetClick(button); });
    });
  }
  connect(btnColorToleranceReset, &QPushButton::clicked, this,
          on(&TfrmMain::btnColorToleranceResetClick));
  connect(cmbMatchMethod, &QComboBox::currentIndexChanged, this,
          on(&TfrmMain::cmbMatchMethodChange));
  connect(cmbDither, &QComboBox::currentIndexChanged, this, on(&TfrmMain::cmbDitherChange));
  connect(trbDitherStrength, &QSlider::valueChanged, this, on(&TfrmMain::trbDitherStrengthChange));
  connect(btnBestPalette, &QPushButton::clicked, this, on(&TfrmMain::btnBestPaletteClick));
  connect(mniSavePalette, &QAction::triggered, this, on(&TfrmMain::mniSavePaletteClick));
  connect(mniLoadPalette, &QAction::triggered, this, on(&TfrmMain::mniLoadPaletteClick));
  connect(pnlPalette, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PalettePopupMenu->popup(pnlPalette->mapToGlobal(pos)); });
}

// ---------------------------------------------------------------------------------------------
// Window events

void TfrmMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (activated_) return;
  activated_ = true;
  HandleEvent([this] { FormActivate(); });
  if (!openAtStart_.empty()) {
    // Opened once the window is up, as if chosen in the open dialog.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const std::vector<std::string> paths = std::move(openAtStart_);
          openAtStart_.clear();
          HandleEvent([this, &paths] { OpenPictures(paths); });
        },
        Qt::QueuedConnection);
  }
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  anchors_.Apply(size());
  HandleEvent([this] { FormResize(); });
}

void TfrmMain::FormActivate() {
  // The full hints of the file type and the size line.
  RetranslateUi();
  stretchSize = 1;
  trbStretchSize->setValue(1);
  SetTolerancePreset(true);
  {
    QSignalBlocker block(cmbTransparentColor);
    cmbTransparentColor->clear();
    for (const std::string_view name : TvcColorNames) cmbTransparentColor->addItem(Utf8(name));
    cmbTransparentColor->setCurrentIndex(0);
  }
  settings.transparentColor = cmbTransparentColor->currentIndex();
  chbWithMaskClick();
  state.imageLoaded = false;
  lastGraphicsMode = rgbGraphicsMode->itemIndex();
  RestoreRemembered();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  HandleEvent([this] { SaveRemembered(); });
  QWidget::closeEvent(event);
}

void TfrmMain::FormResize() {
  chbFitToScreenClick();
}

}  // namespace korvanta::app
