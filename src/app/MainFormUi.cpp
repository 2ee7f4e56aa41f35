#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include "app/Controls.h"
#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/SettingsPanel.h"
#include "app/WindowUi.h"
#include "convert/pictures/load_picture.h"

namespace korvanta::app {
namespace {

// The memo's place once the first status line has uncovered the source picture.
constexpr int kMemoLogTop = 328;
constexpr int kMemoLogHeight = 278;

}  // namespace

void TfrmMain::ShowStatus(const std::string& text) {
  ShowStatus(Message::Verbatim(text));
}

void TfrmMain::ShowStatus(const Message& text) {
  QTextDocument* document = memo_->document();
  const QString line = DisplayText(ShownText(text));
  if (descriptionShown_) {
    descriptionShown_ = false;
    memo_->setPlainText(line);
    if (memo_->y() < kMemoLogTop) {
      anchors_.SetGeometry(memo_, QRect(memo_->x(), kMemoLogTop, memo_->width(), kMemoLogHeight),
                           size());
    }
  } else if (document->isEmpty()) {
    memo_->setPlainText(line);
  } else {
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::Start);
    cursor.insertText(line);
    cursor.insertBlock();
  }
}

void TfrmMain::Ui::ShowStatus(const Message& text) {
  window_.ShowStatus(text);
}

void TfrmMain::Ui::ShowError(const Message& text) {
  window_.dialogs_->Warning(&window_, ShownText(text));
}

bool TfrmMain::Ui::AskYesNo(const Message& text) {
  return window_.dialogs_->Question(&window_, ShownText(text));
}

bool TfrmMain::Ui::ConfirmSave(const Message& text) {
  return window_.dialogs_->Confirm(&window_, ShownText(text));
}

void TfrmMain::Ui::ShowMessage(const Message& text) {
  window_.dialogs_->Message(&window_, ShownText(text));
}

std::optional<std::string> TfrmMain::Ui::AskSaveFileName(SaveDialogKind kind,
                                                         const std::string& proposedName) {
  const std::optional<std::string> chosen =
      window_.dialogs_->SaveFile(&window_, kind, proposedName);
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
  window_.dialogs_->RememberFolderOf(result);
  return result;
}

void TfrmMain::Ui::CommandButtonsEnabled(bool enabled) {
  for (QWidget* button :
       {static_cast<QWidget*>(window_.saveButton_), static_cast<QWidget*>(window_.trseButton_),
        static_cast<QWidget*>(window_.bmpExportButton_),
        static_cast<QWidget*>(window_.charDefButton_)}) {
    button->setEnabled(enabled);
  }
}

bool TfrmMain::Ui::Progress(std::size_t done, std::size_t total) {
  return window_.dialogs_->Progress(&window_, done, total);
}

void TfrmMain::Ui::PictureUnreadable(const std::string& path, const Message& reason) {
  ShowError(UnreadablePictureText(FileNameOf(path), reason));
}

// At once, so that an event handled while a picture is being opened already finds the new
// name in the field.
void TfrmMain::Ui::SpriteNameChanged(const std::string& name) {
  window_.settingsPanel_->showSpriteName(
      QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

void TfrmMain::Ui::ConversionRefreshed() {
  window_.ConversionRefreshed();
}

}  // namespace korvanta::app
