#pragma once
// What the commands of the core need from their front end: the window answers with its
// boxes and dialogs, the command-line tool with standard output and error, tests with scripts.
#include <cstddef>
#include <optional>
#include <string>

#include "core/messages.h"

namespace korvanta {

enum class SaveDialogKind {
  Sprite,       // SaveDialog: "TVC Sprite mentése", "Include (*.inc)", asks before overwriting
  BmpExport,    // BMPSaveDialog: "TVC Sprite exportálása BMP-be", asks before overwriting
  ColorSample,  // ColorsSaveDialog: "TVC színek BMP mentése", default extension "bmp", no question
  CHeader,      // the C source file type: "TVC Sprite mentése C forrásként", "C header (*.h)"
  Screen,       // a title screen's data: "TVC képernyő mentése", binary, include or C header
  Cassette,     // a cassette file that shows a title screen: "TVC kazetta mentése", "*.cas"
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // One line on top of the information memo.
  virtual void ShowStatus(const Message& text) = 0;
  // The warning box "Figyelmeztetés".
  virtual void ShowError(const Message& text) = 0;
  // A line the user must see even when status lines are not wanted, though nothing failed (a
  // frame cut short by the sheet's edge). The window shows it in the memo like a status line.
  virtual void ShowWarning(const Message& text) { ShowStatus(text); }
  // The question box "Kérdés"; true for Yes.
  virtual bool AskYesNo(const Message& text) = 0;
  // The confirmation dialog "Megerősítés" with "&Igen" and "&Nem"; true for "&Igen".
  virtual bool ConfirmSave(const Message& text) = 0;
  // The plain message dialog with the application title (the failure boxes).
  virtual void ShowMessage(const Message& text) = 0;
  // A save dialog with the proposed file name; the chosen full path, or nothing when cancelled.
  virtual std::optional<std::string> AskSaveFileName(SaveDialogKind kind,
                                                     const std::string& proposedName) = 0;

  // Hooks a front end may follow; the window mirrors them in its controls.
  // A picture could not be read at all (the window says nothing; the CLI names the file).
  virtual void PictureUnreadable(const std::string& /*path*/, const Message& /*reason*/) {}
  // A command that works through several pictures: done of total handled. False asks the
  // command to stop; it then writes none of its files (ECancelled).
  virtual bool Progress(std::size_t /*done*/, std::size_t /*total*/) { return true; }
  // False where an explicit output was given, so that names the program proposes are never
  // used as file names (the command line's -o).
  virtual bool UsesProposedFileNames() const { return true; }
  // The sprite name was set by the core (a load names it after the picture; a save of several
  // pictures gives back what the user typed). The window shows it in its field at once.
  virtual void SpriteNameChanged(const std::string& /*name*/) {}
  // A file the command writes without asking for its name (the binary save's files).
  virtual void FileWritten(const std::string& /*path*/) {}
  // The four buttons that need a loaded picture were enabled or disabled.
  virtual void CommandButtonsEnabled(bool /*enabled*/) {}
  // The conversion pass finished and the palette lists' items were refilled (the window then
  // updates its lists, magnification and fit).
  virtual void ConversionRefreshed() {}
};

}  // namespace korvanta
