// The option values in step with the panels: the graphics mode, sprite-sheet frames, and the
// options that outlive a session.
#include <QDir>
#include <QSettings>

#include "app/ColorEnginePanel.h"
#include "app/MainForm.h"
#include "app/PreviewPane.h"
#include "app/Remembered.h"
#include "app/SettingsPanel.h"
#include "app/TolerancePanel.h"

namespace korvanta::app {

void TfrmMain::GraphicsModeChosen(int mode) {
  settings_.graphicsMode = mode;
  if (mode == convertedMode_) return;
  convertedMode_ = mode;
  // A best pair chosen in Graphics 2 ends here: Graphics 2 is black and white again.
  settings_.graphics2Colors = {-1, -1};
  RunRefresh(false);
}

// A new frame size cuts the open pictures anew: they are opened again as the open command did.
void TfrmMain::FrameSizeChosen(int width, int height) {
  if (width == settings_.frameWidth && height == settings_.frameHeight) return;
  settings_.frameWidth = width;
  settings_.frameHeight = height;
  preview_->setFrameSize(QSize(width, height));
  // Half a size (one field still 0) cuts nothing yet.
  if ((width == 0) != (height == 0)) return;
  if (!openedPaths_.empty()) OpenPictures(openedPaths_);
}

// Every panel shows the option values as they are now.
void TfrmMain::ShowSettings() {
  settingsPanel_->show(settings_);
  engine_->show(settings_);
  tolerances_->show(settings_);
  preview_->setFrameSize(QSize(settings_.frameWidth, settings_.frameHeight));
}

void TfrmMain::RestoreGeometry() {
  const auto store = OpenStore();
  const QByteArray geometry = store->value(QStringLiteral("window/geometry")).toByteArray();
  if (!geometry.isEmpty()) restoreGeometry(geometry);
}

void TfrmMain::RestoreRemembered() {
  const auto store = OpenStore();
  const RememberedOptions options = ReadRemembered(*store);
  // At the start every other field of the settings still has its default.
  settings_ = options.settings;
  convertedMode_ = settings_.graphicsMode;
  state_.colorTolerances = options.tolerances;
  tolerances_->showTolerances(state_.colorTolerances);
  ShowSettings();
  settingsPanel_->showView(options.magnification, options.fit);
  preview_->setMagnification(options.magnification);
  preview_->setFit(options.fit);
  RunRefresh(false);
  const QString folder = store->value(QStringLiteral("lastFolder")).toString();
  if (!folder.isEmpty() && QDir(folder).exists()) dialogs_->setFolder(folder);
}

void TfrmMain::SaveRemembered() {
  RememberedOptions options;
  options.settings = settings_;
  options.tolerances = state_.colorTolerances;
  options.magnification = settingsPanel_->magnification();
  options.fit = settingsPanel_->fit();
  const auto store = OpenStore();
  WriteRemembered(*store, options);
  store->setValue(QStringLiteral("lastFolder"), dialogs_->folder());
  store->setValue(QStringLiteral("window/geometry"), saveGeometry());
  store->sync();
}

}  // namespace korvanta::app
