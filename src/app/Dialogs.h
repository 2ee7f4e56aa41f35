#pragma once
// Every dialog and message box of the window goes through Dialogs, so that tests can answer
// them with a script. QtDialogs shows the real ones, each modal to its owner window.
#include <QCoreApplication>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/user_interface.h"

class QProgressDialog;
class QWidget;

namespace korvanta::app {

inline constexpr const char* kApplicationTitle = "Korvanta";
inline constexpr const char* kWindowCaption = "Korvanta v1.3 beta";

// OpenPictureDialog.
inline constexpr const char* kOpenDialogTitle = QT_TRANSLATE_NOOP("Korvanta", "Kép betöltése");
// All pictures the converter reads, then each kind apart.
inline constexpr const char* kOpenDialogFilter = QT_TRANSLATE_NOOP(
    "Korvanta", "Képek (*.bmp *.png *.gif);;BMP kép (*.bmp);;PNG kép (*.png);;GIF kép (*.gif)");

// The three save dialogs: SaveDialog, BMPSaveDialog, ColorsSaveDialog.
struct SaveDialogSetup {
  const char* title;
  const char* presetName;     // used when the command proposes no name
  const char* filter;         // the single filter entry
  bool confirmOverwrite;      // asks before replacing an existing file
  const char* defaultSuffix;  // appended to a name typed without extension
};
SaveDialogSetup SaveDialogSetupFor(SaveDialogKind kind);

// The chosen path of a save dialog: a file name typed without extension gets extension
// (without its dot), the one of the proposed name or of the filter.
QString WithExtension(const QString& chosen, const QString& extension);
// The extension a save dialog gives a bare name: the proposed name's, else the filter's.
QString ExtensionFor(SaveDialogKind kind, const std::string& proposedName);

// Captions of the boxes, translated where they are shown (as are the dialog titles and
// filters).
inline constexpr const char* kWarningCaption = QT_TRANSLATE_NOOP("Korvanta", "Figyelmeztetés");
inline constexpr const char* kQuestionCaption = QT_TRANSLATE_NOOP("Korvanta", "Kérdés");
inline constexpr const char* kConfirmCaption = QT_TRANSLATE_NOOP("Korvanta", "Megerősítés");
inline constexpr const char* kConfirmYes = QT_TRANSLATE_NOOP("Korvanta", "&Igen");
inline constexpr const char* kConfirmNo = QT_TRANSLATE_NOOP("Korvanta", "&Nem");

// The project dialogs.
inline constexpr const char* kProjectOpenTitle =
    QT_TRANSLATE_NOOP("Korvanta", "Projekt megnyitása");
inline constexpr const char* kProjectSaveTitle = QT_TRANSLATE_NOOP("Korvanta", "Projekt mentése");
inline constexpr const char* kProjectFilter =
    QT_TRANSLATE_NOOP("Korvanta", "Korvanta projekt (*.toml);;Minden fájl (*)");
inline constexpr const char* kChooseAssetTitle = QT_TRANSLATE_NOOP("Korvanta", "Eszköz betöltése");
inline constexpr const char* kChooseAssetLabel =
    QT_TRANSLATE_NOOP("Korvanta", "A projekt eszközei:");

// The palette file dialogs.
inline constexpr const char* kPaletteSaveTitle = QT_TRANSLATE_NOOP("Korvanta", "Paletta mentése");
inline constexpr const char* kPaletteLoadTitle = QT_TRANSLATE_NOOP("Korvanta", "Paletta betöltése");
inline constexpr const char* kPaletteFilter =
    QT_TRANSLATE_NOOP("Korvanta", "Paletta (*.pal);;Minden fájl (*)");

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The folder the file dialogs open in: that of the last picture opened or of the last file
  // chosen in any dialog, whichever came last. Empty: the working folder.
  const QString& folder() const { return folder_; }
  void setFolder(const QString& folder) { folder_ = folder; }
  // Remembers the folder that holds path (a file name in the core's bytes).
  void RememberFolderOf(const std::string& path);

  // OpenPictureDialog: the chosen files (full paths, in the dialog's order), nothing when
  // cancelled.
  virtual std::optional<std::vector<std::string>> OpenFiles(QWidget* owner) = 0;
  // One of the save dialogs with a proposed file name: the chosen path, nothing when cancelled.
  virtual std::optional<std::string> SaveFile(QWidget* owner, SaveDialogKind kind,
                                              const std::string& proposedName) = 0;
  // "Figyelmeztetés": OK, no icon.
  virtual void Warning(QWidget* owner, const std::string& text) = 0;
  // "Kérdés": Yes and No, no icon; true for Yes.
  virtual bool Question(QWidget* owner, const std::string& text) = 0;
  // "Megerősítés": question icon, "&Igen" and "&Nem"; true for "&Igen".
  virtual bool Confirm(QWidget* owner, const std::string& text) = 0;
  // The plain message dialog: the application title, OK, no icon.
  virtual void Message(QWidget* owner, const std::string& text) = 0;
  // The report of an error that no command handled: the application title, stop icon, OK.
  virtual void ErrorBox(QWidget* owner, const std::string& text) = 0;
  // A Graphics 4 palette file to write (save true) or read: the chosen path, nothing when
  // cancelled.
  virtual std::optional<std::string> PaletteFile(QWidget* owner, bool save) = 0;
  // A project file (korvanta.toml) to open (save false) or to write to: the chosen path, nothing
  // when cancelled.
  virtual std::optional<std::string> ProjectFile(QWidget* owner, bool save) {
    (void)owner;
    (void)save;
    return std::nullopt;
  }
  // A save that works through several pictures: done of total handled. A window-modal
  // progress dialog with a cancel button shows once the work has taken half a second; false
  // once the user has cancelled. EndProgress closes it when the command is over.
  virtual bool Progress(QWidget* owner, std::size_t done, std::size_t total);
  virtual void EndProgress();
  // One of a project's assets, by its name: the index chosen, nothing when cancelled.
  virtual std::optional<int> ChooseAsset(QWidget* owner, const std::vector<std::string>& names) {
    (void)owner;
    (void)names;
    return std::nullopt;
  }

 private:
  QString folder_;
  QProgressDialog* progress_ = nullptr;  // a child of its owner while a command runs
};

class QtDialogs : public Dialogs {
 public:
  std::optional<std::vector<std::string>> OpenFiles(QWidget* owner) override;
  std::optional<std::string> SaveFile(QWidget* owner, SaveDialogKind kind,
                                      const std::string& proposedName) override;
  void Warning(QWidget* owner, const std::string& text) override;
  bool Question(QWidget* owner, const std::string& text) override;
  bool Confirm(QWidget* owner, const std::string& text) override;
  void Message(QWidget* owner, const std::string& text) override;
  void ErrorBox(QWidget* owner, const std::string& text) override;
  std::optional<std::string> PaletteFile(QWidget* owner, bool save) override;
  std::optional<std::string> ProjectFile(QWidget* owner, bool save) override;
  std::optional<int> ChooseAsset(QWidget* owner, const std::vector<std::string>& names) override;
};

// A UTF-8 text of the core for a box or a caption: a carriage return breaks the line.
QString DisplayText(const std::string& text);

// The bytes of a file name as the file system holds them. Qt shows a name that is not valid
// UTF-8 with replacement characters, which name no file; such a name is found again among the
// folder's entries by the way Qt shows it.
std::string FileSystemPath(const QString& path);

}  // namespace korvanta::app
