#pragma once
// korvanta-cli: the headless front end over the same core as the window.
#include <array>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "cli/translations.h"
#include "core/types.h"
#include "core/user_interface.h"

namespace korvanta::cli {

struct CliOptions {
  std::string command;
  std::vector<std::string> files;
  // The options that are settings of the window write straight into them.
  Settings settings;
  bool trse = false;
  std::optional<std::string> name;
  int preset = 0;
  std::vector<std::pair<int, int>> tolerances;  // index, value, in the order given
  std::optional<std::array<int, 4>> palette;
  std::optional<std::string> output;  // -o: a file, "-" for standard output, or a folder
  std::optional<std::string> outDir;  // --out-dir: the folder of a binary save
  bool quiet = false;                 // no status lines
  std::optional<std::string> deps;    // --deps: the Makefile dependency file
  bool transparentGiven = false;     // --transparent was given (Graphics 16 only)
  bool paletteAuto = false;
  std::optional<std::string> paletteFile;
  std::string decodeFormat;  // decode: the layout read; empty: by the file's extension
  std::vector<int> colours;          // decode: the colours of the pixel values
  int width = 0;                     // decode: the picture's width in pixels
  bool fastUnpacker = false;         // unpacker: the fast variant
  bool modeGiven = false;            // --mode was given (draw-code is Graphics 16 without it)
  std::array<int, 2> at{0, 0};       // show: the first sprite's position
  std::optional<std::string> background;  // show: a background picture
  std::optional<int> border;              // show: the border and empty screen's colour
  bool blitter = false;                   // show: --routine blitter
  std::optional<std::string> addToProject;  // --add-to-project: the project file
  std::string fit = "contain";            // screen, cas: how the picture fills the screen
  bool help = false;
  bool version = false;
};

// Thrown for a usage error; the message is the one-line reason.
struct UsageError {
  std::string message;
};

CliOptions ParseArguments(const std::vector<std::string>& args);

// The front end's answers: status lines to out, warnings and failures to err, every
// question answered yes, every save dialog answered with -o or the proposed name.
class CliUserInterface : public UserInterface {
 public:
  CliUserInterface(std::ostream& out, std::ostream& err, std::optional<std::string> output,
                   bool quiet = false)
      : out_(out), err_(err), output_(std::move(output)), quiet_(quiet) {}

  void ShowStatus(const Message& text) override;
  void ShowError(const Message& text) override;
  void ShowWarning(const Message& text) override;
  bool AskYesNo(const Message& text) override;
  bool ConfirmSave(const Message& text) override;
  void ShowMessage(const Message& text) override;
  std::optional<std::string> AskSaveFileName(SaveDialogKind kind,
                                             const std::string& proposedName) override;
  void PictureUnreadable(const std::string& path, const Message& reason) override;
  void FileWritten(const std::string& path) override;
  bool UsesProposedFileNames() const override { return !output_.has_value(); }

  bool Failed() const { return failed_; }
  // The language of the texts shown (translated from the commands' Hungarian).
  void SetLanguage(Language language) { language_ = language; }
  // Status lines that begin with the file name `written` show `shown` instead.
  void ShowFileAs(std::string written, std::string shown) {
    shownAs_ = {std::move(written), std::move(shown)};
  }
  void MarkFailed() { failed_ = true; }
  // A text of the commands in the language of this front end.
  std::string Text(const std::string& hungarian) const { return Translate(hungarian, language_); }
  std::string Shown(const Message& message) const;
  // Every file name the front end gave to a save dialog, in order.
  const std::vector<std::string>& Chosen() const { return chosen_; }

 private:
  std::ostream& out_;
  std::ostream& err_;
  std::optional<std::string> output_;
  bool quiet_ = false;
  bool failed_ = false;
  std::vector<std::string> chosen_;
  std::pair<std::string, std::string> shownAs_;
  Language language_ = Language::Hungarian;
};

// One option applied as the command line would (name as written, "--mode"); raises UsageError
// for a value out of its range. Nothing when no option has the name.
bool ApplyOption(CliOptions& options, const std::string& name, const std::string& value);
// Whether the option takes a value; nothing for a name no option has.
std::optional<bool> OptionTakesValue(const std::string& name);

// A parsed command that writes sprite data (save, draw-code), run as the command line runs
// it, with its files left in the current OutputBatch for the caller to put in place. False
// when it failed (said through ui).
bool RunStaged(const CliOptions& options, CliUserInterface& ui, std::ostream& status);

// The state and settings a parsed save command line sets up before it saves: the pictures
// opened, the palette options applied, the name and palette lists chosen. The window loads a
// project's asset with it, so that its Save writes the bytes the command line writes. False
// after a message when the pictures cannot be opened or the palette file is refused.
bool OpenAsCommandLine(const CliOptions& options, ConverterState& state, Settings& settings,
                       UserInterface& ui);

// Runs one command line (args without the program name); returns the exit status.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The whole usage, or with a command name that command's own.
std::string UsageText(const std::string& command = std::string());
inline constexpr const char* kVersionText = "korvanta-cli 1.3 beta";

}  // namespace korvanta::cli
