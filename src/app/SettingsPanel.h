#pragma once
// The settings panel at the window's right edge: the preview's magnification and fit, the
// graphics mode, the file type (the sprite-layout table's items) with its dialect or one-file
// option, the sprite's name, the size line, the mask and its transparent colour, sprite-sheet
// frames and repeats, the picture count and the TVC colour sample.
#include <QList>
#include <QWidget>

#include "core/settings.h"
#include "image/bitmap.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QAction;
class QActionGroup;
class QMenu;
class QPushButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace korvanta::preview {
class PictureView;
}

namespace korvanta::app {

class ColorComboBox;
class RadioGroup;

class SettingsPanel : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsPanel(QWidget* parent);
  using QWidget::show;
  // Every option of settings into its control, without telling anyone.
  void show(const Settings& settings);
  // The magnification slider and the fit switch, without telling anyone.
  void showView(int magnification, bool fit);
  // "Nagyítás: 4x", or the fitted fraction.
  void showMagnificationFactor(double factor);
  // The magnification's caption greys while there is no preview.
  void showPreviewPresent(bool present);
  void showPictureCount(int count);
  void showSpriteName(const QString& name);
  // The design's short hint of the file type until the window has been shown, then the full.
  void retranslateUi(bool fullHints);
  // Ctrl+plus / Ctrl+minus (only while the slider is in use), Ctrl+0.
  void stepMagnification(int step);
  void toggleFit();
  int magnification() const;
  bool fit() const;
  bool widePixels() const;
  QList<QWidget*> tabOrder() const;

 signals:
  void graphicsModeChanged(int mode);
  void widePixelsChanged(bool wide);
  void magnificationChanged(int factor);
  void fitChanged(bool fit);
  void exportModeChanged(int mode);
  void oneFileChanged(bool oneFile);
  void asmSyntaxChanged(int syntax);
  void spriteNameEdited(const QString& name);
  void sizeLineChanged(bool sizeLine);
  void maskChanged(bool mask);
  void transparentColourChanged(int colour);
  // A frame size once its editing has ended (Enter, leaving the field, an arrow step).
  void frameSizeChanged(int width, int height);
  void dedupeChanged(bool dedupe);
  void drawCodeRequested();
  void colourSampleSaveRequested();
  // The "Továbbiak" menu: packing, the files written beside the sprite, the routines' copies,
  // and the emulated TVC screen.
  void compressionChanged(int compression, bool bundle);
  void paletteBesideChanged(bool beside);
  void unpackerBesideChanged(bool beside);
  void preShiftedChanged(bool preShifted);
  void flipChanged(const QString& flip);  // "", "h", "v" or "hv"
  void machineViewRequested();
  // A picture of any size as a whole TVC screen: its data files, or a cassette that shows it.
  void screenRequested(bool cassette);

 private:
  void CreateViewRows();
  void CreateModeGroups();
  void CreateSaveOptions();
  void CreateFrameOptions();
  void CreateColourSample();
  void CreateMoreMenu();
  void RetranslateMoreMenu();
  void Connect();
  // Which options show: the ones the graphics mode, the mask and the file type ask for.
  void ApplyRules();
  void LayOutCountRow();
  void LayOutMagnificationRow();

  QLabel* magnificationCaption_;
  QSlider* magnification_;
  QCheckBox* fit_;
  QCheckBox* widePixels_;
  RadioGroup* graphicsMode_;
  RadioGroup* exportMode_;
  QCheckBox* oneFile_;
  QLabel* asmSyntaxCaption_;
  QComboBox* asmSyntax_;
  QLabel* nameCaption_;
  QLineEdit* name_;
  QCheckBox* sizeLine_;
  QCheckBox* mask_;
  QLabel* transparentCaption_;
  ColorComboBox* transparent_;
  QPushButton* drawCode_;
  QLabel* framesCaption_;
  QSpinBox* frameWidth_;
  QLabel* framesBy_;
  QSpinBox* frameHeight_;
  QCheckBox* dedupe_;
  QLabel* countCaption_;
  QLabel* count_;
  preview::PictureView* colourSample_;
  QMenu* colourSampleMenu_;
  QToolButton* more_;
  QMenu* moreMenu_;
  QMenu* compressionMenu_;
  QAction* compressNone_;
  QAction* compressZx0_;
  QAction* compressBundle_;
  QAction* paletteBeside_;
  QAction* unpackerBeside_;
  QAction* preShifted_;
  QMenu* flipMenu_;
  QList<QAction*> flips_;  // none, h, v, hv
  QAction* machineView_;
  QAction* screen_;
  QAction* cassette_;
  Bitmap colourSampleBitmap_;
  double magnificationShown_ = 1;
  bool fullHints_ = false;
};

}  // namespace korvanta::app
