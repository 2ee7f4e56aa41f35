#include <QLabel>
#include <algorithm>
#include <exception>
#include <functional>

#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "convert/load_picture.h"
#include "core/errors.h"
#include "export/save_driver.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"

namespace korvanta::app {
namespace {

constexpr const char* kOpenFailedSentence = "A bmp fájl betöltés nem sikerült.";

}  // namespace

void TfrmMain::RunPictureCommand(const std::function<void()>& command) {
  // Commands load further pictures and rename the sprite: show what they left, even on failure.
  const AfterCommand after([this] {
    ShowSettings();
    SourcePictureChanged();
  });
  command();
}

void TfrmMain::SourcePictureChanged() {
  const int width = std::min(state.source.Width(), 600);
  const int height = std::min(state.source.Height(), 600);
  ImageBMP->resize(std::max(width, 0), std::max(height, 0));
  ImageBMP->update();
}

void TfrmMain::btnOpenImageClick() {
  const auto files = dialogs_->OpenFiles(this);
  if (!files || files->empty()) return;
  OpenPictures(*files);
}

void TfrmMain::OpenPictures(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  dialogs_->RememberFolderOf(paths.front());
  if (&paths != &openedPaths_) openedPaths_ = paths;
  RunPictureCommand([&] {
    try {
      // Animated GIFs and sprite sheets open as one picture per frame.
      state.selection.clear();
      OpenSelection(state, settings, *this, paths);
      lblImageCount->setText(QString::number(state.selection.size()));
      lblImageCount->adjustSize();
    } catch (const std::exception& error) {
      ShowMessage(FailureText(kOpenFailedSentence, error));
    }
  });
}

void TfrmMain::btnSaveClick() {
  RunPictureCommand([this] { SaveSprites(state, settings, *this, false); });
}

void TfrmMain::btnSaveTRSEGameEnginSpriteClick() {
  rgbExportMode->setItemIndex(kExportMaskBin);
  RunPictureCommand([this] { SaveSprites(state, settings, *this, true); });
}

void TfrmMain::btnBMPExportClick() {
  if (state.preview.Empty() || state.preview.Width() <= 0) return;
  ExportBmp(state, settings, *this);
}

void TfrmMain::btnSaveAsmSpriteClick() {
  RunPictureCommand([this] { SaveDrawCode(state, settings, *this); });
}

void TfrmMain::btnSaveDefCharClick() {
  RunPictureCommand([this] { SaveCharDefs(state, settings, *this); });
}

void TfrmMain::btnTestClick() {
  WriteTunnelTables(kTunnelFileName);
}

void TfrmMain::mniSaveTVCColorTemplateBMPClick() {
  SaveColorSample(state, *this);
}

}  // namespace korvanta::app
