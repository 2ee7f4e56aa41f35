#pragma once
// TfrmMain: the one window of Korvanta. It holds the controls, the converter state and the
// option values, keeps the values in step with the controls, and runs the core's commands,
// which speak to the user through the UserInterface this window implements.
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Anchors.h"
#include "app/Controls.h"
#include "app/Dialogs.h"
#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "image/bitmap.h"
#include "preview/picture_view.h"

class QAction;
class QSettings;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QSlider;
class QSpinBox;

namespace korvanta::app {

class TfrmMain : public QWidget, public UserInterface {
  Q_OBJECT

 public:
  explicit TfrmMain(std::unique_ptr<Dialogs> dialogs, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The top row of buttons.
  QPushButton* btnOpenImage;
  QPushButton* btnTest;
  QPushButton* btnSaveDefChar;
  CaptionButton* btnSaveTRSEGameEnginSprite;
  CaptionButton* btnSave;
  QPushButton* btnBMPExport;

  // The picture area.
  QWidget* pnlSourcePicture;  // clips the source picture to its area
  preview::PictureView* ImageBMP;
  QPlainTextEdit* mmoInfo;
  QWidget* pnlPalette;
  QLabel* lblPalette;
  QLabel* lblSzin0;
  QLabel* lblSzin1;
  QLabel* lblSzin2;
  QLabel* lblSzin3;
  ColorComboBox* cmbColor0;
  ColorComboBox* cmbColor1;
  ColorComboBox* cmbColor2;
  ColorComboBox* cmbColor3;
  QScrollArea* ScrollBox;
  preview::PictureView* ImageTVC;
  QWidget* pnlColorTolerances;
  QLabel* lblFooter;
  CaptionButton* btnBestPalette;  // in pnlPalette
  QMenu* PalettePopupMenu;        // pnlPalette's right-click menu
  QAction* mniSavePalette;
  QAction* mniLoadPalette;

  // The colour engine: how pixels become TVC colours.
  QLabel* lblMatchMethod;
  QComboBox* cmbMatchMethod;  // 0 the thresholds (sliders), 1 the nearest colour
  QLabel* lblDither;
  QComboBox* cmbDither;  // none, Floyd-Steinberg, Atkinson, Bayer 4x4, Bayer 8x8
  QLabel* lblDitherStrength;
  QLabel* lblDitherStrengthValue;
  QSlider* trbDitherStrength;  // 0..100

  // The colour-correction panel, in the index order of colorTolerances.
  std::array<QSlider*, 14> toleranceSliders;
  std::array<QLabel*, 14> toleranceLabels;
  std::array<QLabel*, 14> toleranceValues;  // each slider's value beside it
  QSlider* trbBlackTolerance;
  QSlider* trbDarkBlueTolerance;
  QSlider* trbDarkRedTolerance;
  QSlider* trbDarkMagentaTolerance;
  QSlider* trbDarkGreenTolerance;
  QSlider* trbDarkCyanTolerance;
  QSlider* trbDarkYellowTolerance;
  QSlider* trbBlueTolerance;
  QSlider* trbRedTolerance;
  QSlider* trbMagentaTolerance;
  QSlider* trbGreenTolerance;
  QSlider* trbCyanTolerance;
  QSlider* trbYellowTolerance;
  QSlider* trbWhiteTolerance;
  QPushButton* btnColorTolerancePreset1;
  QPushButton* btnColorTolerancePreset2;
  QPushButton* btnColorTolerancePreset3;
  CaptionButton* btnColorToleranceReset;

  // The settings panel.
  QWidget* pnlSettings;
  QCheckBox* chbFitToScreen;
  QLabel* lblStretchSize;
  QSlider* trbStretchSize;
  QCheckBox* chbGraphics16WidePixels;
  RadioGroup* rgbGraphicsMode;
  RadioGroup* rgbExportMode;
  QCheckBox* chbSaveToOneBinFile;
  QLabel* lblSpriteName;
  QLineEdit* edtSpriteName;
  QCheckBox* chbSaveWidthAndHeight;
  QCheckBox* chbWithMask;
  QLabel* lblTransparentColor;
  ColorComboBox* cmbTransparentColor;
  QPushButton* btnSaveAsmSprite;
  // Options beyond the design: the assembler dialect (for the include file type), the sprite
  // sheet frame size and the skipping of repeated frames.
  QLabel* lblAsmSyntax;
  QComboBox* cmbAsmSyntax;
  QLabel* lblFrames;
  QSpinBox* edtFrameWidth;
  QLabel* lblFramesBy;
  QSpinBox* edtFrameHeight;
  QCheckBox* chbDedupe;
  QLabel* lblImageCountLabel;
  QLabel* lblImageCount;
  preview::PictureView* imgTVCColorsTemplateBMP;
  QMenu* ColorsPopupMenu;
  QAction* mniSaveTVCColorTemplateBMP;

  // The converter's working state and the option values the commands read.
  ConverterState state;
  Settings settings;
  // The preview's magnification (1 while fitted) and the graphics mode last converted for.
  int stretchSize = 1;
  int lastGraphicsMode = kGraphics4;

  // Event handlers. Each one that is connected to a control runs under HandleEvent.
  void FormActivate();
  void FormResize();
  void btnOpenImageClick();
  void btnSaveClick();
  void btnSaveTRSEGameEnginSpriteClick();
  void btnBMPExportClick();
  void btnSaveAsmSpriteClick();
  void btnSaveDefCharClick();
  void btnTestClick();
  void mniSaveTVCColorTemplateBMPClick();
  void rgbGraphicsModeClick();
  void rgbExportModeClick();
  void chbWithMaskClick();
  void cmbAsmSyntaxChange();
  void edtFrameSizeChange();
  void chbDedupeClick();
  void chbSaveToOneBinFileClick();
  void chbSaveWidthAndHeightClick();
  void edtSpriteNameChange();
  void cmbTransparentColorChange();
  void chbGraphics16WidePixelsClick();
  void chbFitToScreenClick();
  void trbStretchSizeChange();
  void ColorComboDrawItem(ColorComboBox& list, QPainter& painter, int index, const QRect& rect,
                          bool selected);
  void cmbTransparentColorDrawItem(QPainter& painter, int index, const QRect& rect, bool selected);
  void trbBlackToleranceChange();
  void trbDarkBlueToleranceChange();
  void trbDarkRedToleranceChange();
  void trbDarkMagentaToleranceChange();
  void trbDarkGreenToleranceChange();
  void trbDarkCyanToleranceChange();
  void trbDarkYellowToleranceChange();
  void trbBlueToleranceChange();
  void trbRedToleranceChange();
  void trbMagentaToleranceChange();
  void trbGreenToleranceChange();
  void trbCyanToleranceChange();
  void trbYellowToleranceChange();
  void trbWhiteToleranceChange();
  void btnColorTolerancePresetClick(QObject* sender);
  void btnColorToleranceResetClick();
  void cmbMatchMethodChange();
  void cmbDitherChange();
  void trbDitherStrengthChange();
  void btnBestPaletteClick();
  void mniSavePaletteClick();
  void mniLoadPaletteClick();
  void SetTolerancePreset(bool apply);
  void ApplyTolerances();
  void UpdatePreviewSize();

  // The open command once files are chosen (the open dialog, or files named at start).
  void OpenPictures(const std::vector<std::string>& paths);
  // Files to open once the window has been activated.
  void OpenAtStart(std::vector<std::string> paths) { openAtStart_ = std::move(paths); }

  // UserInterface.
  void ShowStatus(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool ConfirmSave(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  std::optional<std::string> AskSaveFileName(SaveDialogKind kind,
                                             const std::string& proposedName) override;
  void CommandButtonsEnabled(bool enabled) override;
  void PictureUnreadable(const std::string& path) override;
  void SpriteNameChanged(const std::string& name) override;
  void ConversionRefreshed() override;
  // True while a slider step's refresh runs (the lists, magnification and fit stay as they are).
  bool QuickRefresh() const { return quickRefresh_; }

  // The fields the core may change, back into their controls.
  void ShowSettings();

  Dialogs& dialogs() { return *dialogs_; }

  // The remembered options (QSettings, INI format, user scope "Korvanta"), written when the
  // window closes and read at start; an unusable value keeps its default.
  static std::unique_ptr<QSettings> OpenStore();
  void SaveRemembered();
  void RestoreRemembered();
  void RestoreGeometry();

  // The pixel inspector's text for a point of the preview control: the picture's pixel, its
  // source colour and its TVC colour; empty off the picture.
  QString PixelInfoAt(QPoint viewPos) const;
  // The strip under the preview: lblPixelInfo names the pixel under the mouse (with the
  // threshold test that decided its colour), chbShowMask shows the mask's transparent pixels
  // as a checkerboard. Made by CreateInspector, at the end of CreatePictureArea.
  QLabel* lblPixelInfo = nullptr;
  QCheckBox* chbShowMask = nullptr;
  QString PixelStatusAt(QPoint viewPos) const;
  void CreateInspector();
  void chbShowMaskClick();
  // The checkerboard and the sprite-sheet frame grid, for the preview's next paint.
  void UpdatePreviewOverlays();

  // The language switch in the top row, and the captions, hints and lists set in the current
  // language (at start and on every LanguageChange).
  QPushButton* btnLanguage = nullptr;
  void btnLanguageClick();
  void RetranslateUi();

  // F1: the description the memo shows at start, in a message box.
  void ShowDescription();
  // Ctrl+plus, Ctrl+minus: one step of the magnification slider.
  void StepMagnification(int step);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateTopRow();
  void CreatePictureArea();
  void CreatePalettePanel();
  void CreateColorTolerances();
  void CreateSettingsPanel();
  void CreateMagnificationRow();
  void CreateModeGroups();
  void CreateSaveOptions();
  void CreateOutputOptions();
  void PlaceInspectorStrip();
  void CreateColorSample();
  void CreateColorEngine();
  void SetTabOrder();
  void CreateShortcuts();
  void ConnectHandlers();

  // Runs an event handler; an error that escapes it goes to the general error box.
  template <typename Handler>
  void HandleEvent(Handler&& handler);

  void Anchor(QWidget* widget, Qt::Edges edges) { anchors_.Add(widget, edges, size()); }

  void ToleranceChange(int index);
  bool RunRefresh(bool quick);
  void FillPaletteLists();
  void SourcePictureChanged();
  // Runs a core command, then mirrors what it changed into the controls.
  void RunPictureCommand(const std::function<void()>& command);
  void LayoutScrollBox();
  int WidePixelFactor() const;
  std::array<int, 4> PaletteInSlotOrder() const;
  // Makes colours the Graphics 4 palette and shows the new conversion.
  void UsePalette(const std::array<int, 4>& colours);
  // The palette panel as the graphics mode wants it: the lists and the best palette in
  // Graphics 4, only the best-pair button in Graphics 2, nothing otherwise.
  void ShowPalettePanel();
  void PalettePanelTexts();
  // "Nagyítás: 4x" on the magnification label.
  void ShowMagnification(double factor);

  // The factor lblStretchSize shows, set again in a new language.
  double magnificationShown_ = 1;
  std::unique_ptr<Dialogs> dialogs_;
  Anchors anchors_;
  // The memo still shows the description; the first status line replaces it.
  bool descriptionShown_ = true;
  Bitmap colorSample_;
  bool activated_ = false;
  bool quickRefresh_ = false;     // see QuickRefresh()
  int inspectorStripHeight_ = 0;  // the pixel inspector's strip under the scroll box
  std::vector<std::string> openAtStart_;
  // The files of the last open command, opened again when the frame size changes.
  std::vector<std::string> openedPaths_;
};

}  // namespace korvanta::app
