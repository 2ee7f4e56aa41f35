// Keyboard shortcuts and files dropped on the window.
#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <optional>

#include "app/Controls.h"
#include "app/Description.h"
#include "app/FormHelpers.h"
#include "app/MainForm.h"
#include "app/SettingsPanel.h"

namespace korvanta::app {
namespace {

// The local files among urls that the converter reads as pictures, in their order.
std::vector<std::string> DroppedPictures(const QList<QUrl>& urls) {
  std::vector<std::string> paths;
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("bmp") && suffix != QLatin1String("png") &&
        suffix != QLatin1String("gif")) {
      continue;
    }
    paths.push_back(QFile::encodeName(path).toStdString());
  }
  return paths;
}

// The first local project file (*.toml) among urls, if any.
std::optional<std::string> DroppedProject(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).suffix().toLower() == QLatin1String("toml"))
      return QFile::encodeName(path).toStdString();
  }
  return std::nullopt;
}

}  // namespace

void TfrmMain::CreateShortcuts() {
  struct Shortcut {
    QKeySequence keys;
    std::function<void()> run;
  };
  const Shortcut shortcuts[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openButton_->click(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveButton_->click(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_E), [this] { bmpExportButton_->click(); }},
      {QKeySequence(Qt::CTRL | Qt::Key_Plus), [this] { settingsPanel_->stepMagnification(1); }},
      {QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { settingsPanel_->stepMagnification(1); }},
      {QKeySequence(Qt::CTRL | Qt::Key_Minus), [this] { settingsPanel_->stepMagnification(-1); }},
      {QKeySequence(Qt::CTRL | Qt::Key_0), [this] { settingsPanel_->toggleFit(); }},
      {QKeySequence(Qt::Key_F1), [this] { Guarded([this] { ShowDescription(); }); }},
  };
  for (const Shortcut& shortcut : shortcuts) {
    auto* action = new QAction(this);
    action->setShortcut(shortcut.keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, shortcut.run);
    addAction(action);
  }
  // The hints that name the shortcuts are set with the other captions, in the retranslations.
}

void TfrmMain::ShowDescription() {
  QStringList lines;
  for (const char* line : kDescription) lines << Tr(line);
  dialogs_->Message(this, lines.join(QLatin1Char('\r')).toStdString());
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls() && (!DroppedPictures(event->mimeData()->urls()).empty() ||
                                       DroppedProject(event->mimeData()->urls()))) {
    event->acceptProposedAction();
  }
}

void TfrmMain::dropEvent(QDropEvent* event) {
  if (const auto project = DroppedProject(event->mimeData()->urls())) {
    event->acceptProposedAction();
    Guarded([this, &project] { OpenProject(*project); });
    return;
  }
  const std::vector<std::string> paths = DroppedPictures(event->mimeData()->urls());
  if (paths.empty()) return;
  event->acceptProposedAction();
  Guarded([this, &paths] { OpenPictures(paths); });
}

}  // namespace korvanta::app
