#include "app/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include "app/Language.h"
#include "export/sprite_layouts.h"

namespace korvanta::app {
namespace {

void ShowBox(QWidget* owner, QMessageBox::Icon icon, const char* caption, const std::string& text) {
  QMessageBox box(icon, QCoreApplication::translate("Korvanta", caption), DisplayText(text),
                  QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace

QString DisplayText(const std::string& text) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

SaveDialogSetup SaveDialogSetupFor(SaveDialogKind kind) {
  switch (kind) {
    case SaveDialogKind::BmpExport:
      return {QT_TRANSLATE_NOOP("Korvanta", "TVC Sprite exportálása BMP-be"), "sprite.bmp",
              QT_TRANSLATE_NOOP("Korvanta", "BMP kép (*.bmp)"), true, "bmp"};
    case SaveDialogKind::ColorSample:
      return {QT_TRANSLATE_NOOP("Korvanta", "TVC színek BMP mentése"), "TVC-szinek.bmp",
              QT_TRANSLATE_NOOP("Korvanta", "bitmap (*.bmp)"), false, "bmp"};
    // The sprite files' dialogs are described with their layouts.
    case SaveDialogKind::CHeader: {
      const SpriteLayout& c = LayoutFor(kExportC, false);
      return {c.dialogTitle.data(), "sprite.h", c.dialogFilter.data(), true, "h"};
    }
    case SaveDialogKind::Screen:
      return {QT_TRANSLATE_NOOP("Korvanta", "TVC képernyő mentése"), "screen.bin",
              QT_TRANSLATE_NOOP("Korvanta",
                                "Bináris (*.bin);;Include (*.inc);;C header (*.h);;Minden fájl (*)"),
              true, "bin"};
    case SaveDialogKind::Cassette:
      return {QT_TRANSLATE_NOOP("Korvanta", "TVC kazetta mentése"), "title.cas",
              QT_TRANSLATE_NOOP("Korvanta", "TVC kazetta (*.cas)"), true, "cas"};
    case SaveDialogKind::Sprite:
    default: {
      const SpriteLayout& inc = LayoutFor(kExportAsm, false);
      return {inc.dialogTitle.data(), "sprite.inc", inc.dialogFilter.data(), true, "inc"};
    }
  }
}

std::string FileSystemPath(const QString& path) {
  const QString native = QDir::toNativeSeparators(path);
  const std::string encoded = QFile::encodeName(native).toStdString();
  std::error_code error;
  if (std::filesystem::exists(encoded, error)) return encoded;
  const QFileInfo info(native);
  const std::string folder = QFile::encodeName(info.path()).toStdString();
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (QFile::decodeName(QByteArray::fromStdString(name)) == info.fileName()) {
      return entry.path().string();
    }
  }
  return encoded;
}

QString WithExtension(const QString& chosen, const QString& extension) {
  const QFileInfo file(chosen);
  if (extension.isEmpty() || !file.suffix().isEmpty() || file.fileName().isEmpty()) return chosen;
  return chosen + QLatin1Char('.') + extension;
}

QString ExtensionFor(SaveDialogKind kind, const std::string& proposedName) {
  const QString proposed = QFileInfo(QFile::decodeName(proposedName.c_str())).suffix();
  return proposed.isEmpty() ? QString::fromUtf8(SaveDialogSetupFor(kind).defaultSuffix) : proposed;
}

bool Dialogs::Progress(QWidget* owner, std::size_t done, std::size_t total) {
  if (progress_ == nullptr) {
    progress_ = new QProgressDialog(owner);
    progress_->setObjectName(QStringLiteral("dlgProgress"));
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(500);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setLabelText(QCoreApplication::translate("Korvanta", "Mentés folyamatban..."));
    progress_->setCancelButtonText(QCoreApplication::translate("Korvanta", "Mégse"));
  }
  progress_->setMaximum(static_cast<int>(total));
  // A window-modal dialog lets the events through here: the cancel button, and the repaint of
  // the window under the question box that started the save.
  progress_->setValue(static_cast<int>(done));
  return !progress_->wasCanceled();
}

void Dialogs::EndProgress() {
  delete progress_;
  progress_ = nullptr;
}

void Dialogs::RememberFolderOf(const std::string& path) {
  const QFileInfo file(QFile::decodeName(path.c_str()));
  folder_ = file.absolutePath();
}

std::optional<std::vector<std::string>> QtDialogs::OpenFiles(QWidget* owner) {
  QFileDialog dialog(owner, QCoreApplication::translate("Korvanta", kOpenDialogTitle), folder(),
                     QCoreApplication::translate("Korvanta", kOpenDialogFilter));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  std::vector<std::string> paths;
  paths.reserve(static_cast<std::size_t>(chosen.size()));
  // The core opens files by the bytes of their names, which need not be UTF-8.
  for (const QString& path : chosen) {
    paths.push_back(FileSystemPath(path));
  }
  return paths;
}

std::optional<std::string> QtDialogs::SaveFile(QWidget* owner, SaveDialogKind kind,
                                               const std::string& proposedName) {
  const SaveDialogSetup setup = SaveDialogSetupFor(kind);
  QFileDialog dialog(owner, QCoreApplication::translate("Korvanta", setup.title), folder(),
                     QCoreApplication::translate("Korvanta", setup.filter));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.confirmOverwrite);
  const QString extension = ExtensionFor(kind, proposedName);
  dialog.setDefaultSuffix(extension);
  dialog.selectFile(
      QFile::decodeName(proposedName.empty() ? setup.presetName : proposedName.c_str()));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return std::nullopt;
  return FileSystemPath(chosen.front());
}

void QtDialogs::Warning(QWidget* owner, const std::string& text) {
  ShowBox(owner, QMessageBox::NoIcon, kWarningCaption, text);
}

bool QtDialogs::Question(QWidget* owner, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::translate("Korvanta", kQuestionCaption),
                  DisplayText(text), QMessageBox::Yes | QMessageBox::No, owner);
  return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::Confirm(QWidget* owner, const std::string& text) {
  QMessageBox box(QMessageBox::Question, QCoreApplication::translate("Korvanta", kConfirmCaption),
                  DisplayText(text), QMessageBox::NoButton, owner);
  QPushButton* yes =
      box.addButton(QCoreApplication::translate("Korvanta", kConfirmYes), QMessageBox::YesRole);
  QPushButton* no =
      box.addButton(QCoreApplication::translate("Korvanta", kConfirmNo), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

void QtDialogs::Message(QWidget* owner, const std::string& text) {
  ShowBox(owner, QMessageBox::NoIcon, kApplicationTitle, text);
}

std::optional<std::string> QtDialogs::PaletteFile(QWidget* owner, bool save) {
  QFileDialog dialog(
      owner, QCoreApplication::translate("Korvanta", save ? kPaletteSaveTitle : kPaletteLoadTitle),
      folder(), QCoreApplication::translate("Korvanta", kPaletteFilter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("pal"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(QDir::toNativeSeparators(dialog.selectedFiles().front())).toStdString();
}

std::optional<std::string> QtDialogs::ProjectFile(QWidget* owner, bool save) {
  QFileDialog dialog(
      owner, QCoreApplication::translate("Korvanta", save ? kProjectSaveTitle : kProjectOpenTitle),
      folder(), QCoreApplication::translate("Korvanta", kProjectFilter));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(QStringLiteral("toml"));
  if (save) dialog.selectFile(QStringLiteral("korvanta.toml"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(QDir::toNativeSeparators(dialog.selectedFiles().front())).toStdString();
}

std::optional<int> QtDialogs::ChooseAsset(QWidget* owner, const std::vector<std::string>& names) {
  QStringList items;
  for (const std::string& name : names) items << QString::fromStdString(name);
  bool chosen = false;
  const QString item = QInputDialog::getItem(
      owner, QCoreApplication::translate("Korvanta", kChooseAssetTitle),
      QCoreApplication::translate("Korvanta", kChooseAssetLabel), items, 0, false, &chosen);
  if (!chosen) return std::nullopt;
  const int index = static_cast<int>(items.indexOf(item));
  return index < 0 ? std::nullopt : std::optional<int>(index);
}

void QtDialogs::ErrorBox(QWidget* owner, const std::string& text) {
  ShowBox(owner, QMessageBox::Critical, kApplicationTitle, text);
}

}  // namespace korvanta::app
