#pragma once
// Every dialog and message box of the window goes through Dialogs, so that tests can answer
// them with a script. QtDialogs shows the real ones, each modal to its owner window.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "core/user_interface.h"

class QWidget;

namespace korvanta::app {

inline constexpr const char* kApplicationTitle = "Korvanta";
inline constexpr const char* kWindowCaption = "Korvanta v1.3 beta";

// OpenPictureDialog.
inline constexpr const char* kOpenDialogTitle = "BMP kép betöltése";
inline constexpr const char* kOpenDialogFilter = "Bitmaps (*.bmp)";

// The three save dialogs: SaveDialog, BMPSaveDialog, ColorsSaveDialog.
struct SaveDialogSetup {
  const char* title;
  const char* presetName;     // used when the command proposes no name
  const char* filter;         // the single filter entry
  bool confirmOverwrite;      // asks before replacing an existing file
  const char* defaultSuffix;  // appended to a name typed without extension; "" for none
};
SaveDialogSetup SaveDialogSetupFor(SaveDialogKind kind);

// Captions of the boxes.
inline constexpr const char* kWarningCaption = "Figyelmeztetés";
inline constexpr const char* kQuestionCaption = "Kérdés";
inline constexpr const char* kConfirmCaption = "Megerősítés";
inline constexpr const char* kConfirmYes = "&Igen";
inline constexpr const char* kConfirmNo = "&Nem";

class Dialogs {
 public:
  virtual ~Dialogs() = default;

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
};

// A UTF-8 text of the core for a box or a caption: a carriage return breaks the line.
QString DisplayText(const std::string& text);

// The bytes of a file name as the file system holds them. Qt shows a name that is not valid
// UTF-8 with replacement characters, which name no file; such a name is found again among the
// folder's entries by the way Qt shows it.
std::string FileSystemPath(const QString& path);

}  // namespace korvanta::app
