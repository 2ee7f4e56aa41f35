#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextCursor>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "convert/load_picture.h"

namespace korvanta::app {
namespace {

constexpr const char* kUnreadablePictureWarning = "A fájl nem olvasható be képként: ";

}  // namespace

void TfrmMain::ShowStatus(const std::string& text) {
  QTextDocument* document = mmoInfo->document();
  if (descriptionShown_) {
    descriptionShown_ = false;
    mmoInfo->setPlainText(DisplayText(ShownText(text)));
    if (mmoInfo->y() < kMemoLogTop) {
      anchors_.SetGeometry(
          mmoInfo, QRect(mmoInfo->x(), kMemoLogTop, mmoInfo->width(), kMemoLogHeight), size());
    }
  } else if (document->isEmpty()) {
    mmoInfo->setPlainText(DisplayText(ShownText(text)));
  } else {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(DisplayText(ShownText(text)));
    cursor.insertBlock();
  }
}

void TfrmMain::ShowError(const std::string& text) {
  dialogs_->Warning(this, ShownText(text));
}

bool TfrmMain::AskYesNo(const std::string& text) {
  return dialogs_->Question(this, ShownText(text));
}

bool TfrmMain::ConfirmSave(const std::string& text) {
  return dialogs_->Confirm(this, ShownText(text));
}

void TfrmMain::ShowMessage(const std::string& text) {
  dialogs_->Message(this, ShownText(text));
}

std::optional<std::string> TfrmMain::AskSaveFileName(SaveDialogKind kind,
                                                     const std::string& proposedName) {
  const std::optional<std::string> chosen = dialogs_->SaveFile(this, kind, proposedName);
  if (!chosen) return chosen;
  // A name typed without extension gets the one of the file's kind, whatever the dialog did.
  // The bytes of the chosen name stay as they are: they need not be UTF-8.
  std::string result = *chosen;
  const std::string extension = ExtensionFor(kind, proposedName).toStdString();
  const std::size_t slash = result.find_last_of('/');
  const std::string name = slash == std::string::npos ? result : result.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (!extension.empty() && !name.empty() && (dot == std::string::npos || dot + 1 == name.size())) {
    if (dot == std::string::npos) result += '.';
    result += extension;
  }
  dialogs_->RememberFolderOf(result);
  return result;
}

void TfrmMain::CommandButtonsEnabled(bool enabled) {
  for (QWidget* button :
       {static_cast<QWidget*>(btnSave), static_cast<QWidget*>(btnSaveTRSEGameEnginSprite),
        static_cast<QWidget*>(btnBMPExport), static_cast<QWidget*>(btnSaveDefChar)}) {
    button->setEnabled(enabled);
  }
}

void TfrmMain::PictureUnreadable(const std::string& path) {
  ShowError(kUnreadablePictureWarning + FileNameOf(path));
}

// At once, so that an event handled while a picture is being opened already finds the new
// name in the field.
void TfrmMain::SpriteNameChanged(const std::string& name) {
  const QSignalBlocker block(edtSpriteName);
  edtSpriteName->setText(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TfrmMain::ConversionRefreshed() {
  const bool quick = quickRefresh_;
  FillPaletteLists();
  ShowPalettePanel();
  UpdatePreviewSize();
  ImageTVC->update();
  if (quick) return;
  SourcePictureChanged();
  const bool hasPreview = state.preview.Width() > 0 && state.preview.Height() > 0;
  trbStretchSize->setEnabled(hasPreview);
  lblStretchSize->setEnabled(hasPreview);
  chbFitToScreenClick();
  QCoreApplication::processEvents();
}

}  // namespace korvanta::app
