#include "cli/cli.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "convert/colours/colour_names.h"
#include "cli/machine_commands.h"
#include "cli/project_commands.h"
#include "screen/screen_files.h"
#include "convert/palette/best_palette.h"
#include "convert/match/colour_match.h"
#include "convert/pass/conversion.h"
#include "convert/converter_state.h"
#include "convert/pictures/load_picture.h"
#include "convert/palette/palette_file.h"
#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "cli/translations.h"
#include "export/asm_syntax.h"
#include "export/save_driver.h"
#include "export/sprite_layouts.h"
#include "export/zx0_unpacker.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/decode.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"
#include "cli/cli_tables.h"

namespace korvanta::cli {

// The makefile form of a file name.
std::string MakeWord(const std::string& path) {
  std::string word;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == ':') word += '\\';
    if (c == '$') word += '$';
    word += c;
  }
  return word;
}

namespace {

constexpr const char* kTryHelp = "lásd: korvanta-cli --help";

// The files a finished run wrote, for --deps.
std::vector<std::string> WrittenFiles(const CliOptions& options, const Run&,
                                      const CliUserInterface& ui) {
  // Every file the command asked a name for or wrote under a name of its own.
  std::vector<std::string> files = ui.Chosen();
  if (options.command == "tunnel") files.push_back(options.output.value_or(kTunnelFileName));
  return files;
}

// The Makefile line of a finished run: the written files, then every file read.
std::string DepsLine(const CliOptions& options, const std::vector<std::string>& targets) {
  std::string line;
  for (const std::string& target : targets) line += (line.empty() ? "" : " ") + MakeWord(target);
  line += ":";
  for (const std::string& file : options.files) line += " " + MakeWord(file);
  if (options.paletteFile) line += " " + MakeWord(*options.paletteFile);
  return line + "\n";
}

void ApplyOptions(const CliOptions& options, Run& run) {
  run.settings = options.settings;
  run.state.colorTolerances = PresetColorTolerances(options.preset);
  for (const auto& [index, value] : options.tolerances) {
    run.state.colorTolerances[static_cast<std::size_t>(index)] = value;
  }
  run.state.trseOutput = options.trse;
}

// A text output for "-o -": written to a file of its own, then copied to standard output. The
// file is named "stdout" in a fresh folder, so what the writers derive from the name (a C
// header's guard, the status line) is the same at every run.
class StandardOutputFile {
 public:
  StandardOutputFile() {
    char folder[] = "/tmp/korvanta-cli-XXXXXX";
    if (!mkdtemp(folder)) throw EInOutError(MessageId::NoTemporaryFolder);
    folder_ = folder;
    path_ = folder_ + "/stdout";
  }
  ~StandardOutputFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string Contents() const { return ReadWholeFile(path_); }

 private:
  std::string folder_;
  std::string path_;
};

constexpr MessageId kNothingWritten = MessageId::NothingWritten;
constexpr MessageId kStandardOutputFailed = MessageId::StandardOutputFailed;

// --out-dir names a folder the user wants: it is made when missing. A run that fails takes
// away the folder it made, if it stayed empty.
class OutputFolder {
 public:
  void Create(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return;
    if (std::filesystem::exists(path, error))
      throw EInOutError(Message(MessageId::OutputFolderIsFile, VisibleName(path)));
    if (!std::filesystem::create_directories(path, error) || error)
      throw EInOutError(Message(MessageId::OutputFolderNotMade, VisibleName(path)));
    made_ = path;
  }
  void Keep() { made_.clear(); }
  ~OutputFolder() {
    std::error_code error;
    if (!made_.empty() && std::filesystem::is_empty(made_, error)) std::filesystem::remove(made_, error);
  }

 private:
  std::string made_;
};

// Every file the command reads: no output may land on one of them.
std::vector<std::string> FilesRead(const CliOptions& options) {
  std::vector<std::string> files;
  for (const std::string& file : options.files) files.push_back(EntryPath(file));
  if (options.paletteFile) files.push_back(*options.paletteFile);
  return files;
}

// Writes what standard output carries and makes sure it arrived: a full disk or a closed pipe
// behind standard output is a failure, not a success.
bool PutOut(std::ostream& out, std::string_view text) {
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

bool IsBinarySave(const CliOptions& options);
bool PrepareRun(const CliOptions& options, Run& run);

int Execute(CliOptions options, Language language, std::ostream& out, std::ostream& err) {
  const Command& command = *FindCommand(options.command);
  // Status lines go to standard error while standard output carries the file.
  std::optional<StandardOutputFile> toStandardOutput;
  if (options.output && *options.output == "-") {
    toStandardOutput.emplace();
    options.output = toStandardOutput->Path();
  }
  const bool depsToStandardOutput = options.deps && *options.deps == "-";
  std::ostream& status = toStandardOutput || depsToStandardOutput ? err : out;
  std::optional<std::string> output = options.output;
  Run run;
  if (PrepareRun(options, run)) output.reset();
  CliUserInterface ui(status, err, output, options.quiet);
  ui.SetLanguage(language);
  if (toStandardOutput) ui.ShowFileAs(FileNameOf(toStandardOutput->Path()), "-");
  // Every file of the run is put in place at the end, together, or none is.
  OutputBatch batch(FilesRead(options));
  OutputFolder folder;
  try {
    if (options.outDir && IsBinarySave(options)) folder.Create(*options.outDir);
    command.run(options, run, ui, status);
    if (ui.Failed()) {
      // Status lines may have told of files finished along the way; none of them stays.
      if (batch.HasStaged()) ui.ShowError(kNothingWritten);
      return 1;
    }
    std::string depsLine;
    if (options.deps) depsLine = DepsLine(options, WrittenFiles(options, run, ui));
    if (options.deps && !depsToStandardOutput) WriteWholeFile(*options.deps, depsLine);
    batch.Commit();
    folder.Keep();
    if (toStandardOutput && !PutOut(out, toStandardOutput->Contents())) {
      ui.ShowError(kStandardOutputFailed);
      return 1;
    }
    if (depsToStandardOutput && !PutOut(out, depsLine)) {
      ui.ShowError(kStandardOutputFailed);
      return 1;
    }
  } catch (const KorvantaError& error) {
    ui.ShowError(error.Text());
    return 1;
  }
  return 0;
}

bool IsBinarySave(const CliOptions& options) {
  return FindCommand(options.command)->bit == kSave &&
         LayoutFor(options.settings.exportMode, options.trse).binary;
}

// The settings and state of a parsed command line, as the command finds them. True for a
// binary save, whose -o is a folder or file name in the settings, not the front end's answer.
bool PrepareRun(const CliOptions& options, Run& run) {
  const Command& command = *FindCommand(options.command);
  const bool binarySave = IsBinarySave(options);
  ApplyOptions(options, run);
  if (binarySave) {
    // The driver completes the folder with its trailing "/".
    // -o names the file of a save that writes one (the one-file option, one picture) when it
    // looks like a file: it has an extension and is no folder. Otherwise it is the folder, as
    // -o always was; --out-dir is always a folder.
    if (options.outDir) {
      run.settings.binaryOutputFolder = *options.outDir;
    } else if (options.output) {
      std::error_code error;
      const std::string& path = *options.output;
      const std::string name = FileNameOf(path);
      if (path.ends_with('/') || std::filesystem::is_directory(path, error) ||
          name.find('.') == std::string::npos || name == "." || name == "..") {
        run.settings.binaryOutputFolder = path;
      } else {
        run.settings.binaryOutputFile = path;
      }
    }
  }
  // The drawing routines are Graphics 16 unless a mode is asked for.
  if (command.bit == kDrawCode && !options.modeGiven) run.settings.graphicsMode = kGraphics16;
  return binarySave;
}

}  // namespace

bool OpenAsCommandLine(const CliOptions& options, ConverterState& state, Settings& settings,
                       UserInterface& ui) {
  Run run;
  PrepareRun(options, run);
  if (!OpenSelection(run.state, run.settings, ui, options.files)) return false;
  if (!ApplyPaletteOptions(options, run, ui)) return false;
  if (options.name) run.settings.spriteName = FirstCharacters(*options.name, kSpriteNameMaxLength);
  if (options.palette) run.settings.paletteSelection = *options.palette;
  state = std::move(run.state);
  settings = std::move(run.settings);
  return true;
}

bool RunStaged(const CliOptions& options, CliUserInterface& ui, std::ostream& status) {
  const Command& command = *FindCommand(options.command);
  Run run;
  PrepareRun(options, run);
  // The files read are known to the batch before any output is opened.
  for (const std::string& file : FilesRead(options)) OutputBatch::Current()->AddInput(file);
  OutputFolder folder;
  try {
    if (options.outDir && IsBinarySave(options)) folder.Create(*options.outDir);
    command.run(options, run, ui, status);
  } catch (const KorvantaError& error) {
    ui.ShowError(error.Text());
  }
  if (ui.Failed()) return false;
  folder.Keep();
  return true;
}

namespace {

// The language of the texts: Hungarian unless KORVANTA_LANG asks otherwise, whatever the
// locale, so that scripts and stored logs see the same texts on every machine. A value that
// names no language is said once, not silently passed over.
Language CliLanguage(std::ostream& err) {
  Language language = Language::Hungarian;
  const char* name = std::getenv("KORVANTA_LANG");
  if (name != nullptr && *name != '\0' && !LanguageFromName(name, language)) {
    err << "korvanta-cli: KORVANTA_LANG=" << VisibleName(name)
        << ": ismeretlen nyelv (hu vagy en), a szövegek magyarul jelennek meg\n";
  }
  return language;
}

// Status lines and failures must have arrived where they were sent; a standard output that
// cannot be written is a failure of the run.
int Finish(int status, std::ostream& out, std::ostream& err, Language language) {
  out.flush();
  if (!out) {
    err << Message(kStandardOutputFailed).In(language) << '\n';
    status = 1;
  }
  err.flush();
  return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Language language = CliLanguage(err);
  if (!args.empty() && args.front() == "build") {
    int status = 1;
    try {
      status = RunBuild(args, language, out, err);
    } catch (const std::exception& error) {
      err << Lines(Translate(UnhandledErrorText(error).In(language), language)) << '\n';
    }
    return Finish(status, out, err, language);
  }
  CliOptions options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& usage) {
    err << "korvanta-cli: " << Translate(usage.message, language) << '\n'
        << Translate(kTryHelp, language) << '\n';
    return 2;
  }
  if (options.help) {
    out << Translate(UsageText(options.command), language);
    return Finish(0, out, err, language);
  }
  if (options.version) {
    out << kVersionText << '\n';
    return Finish(0, out, err, language);
  }
  int status = 1;
  try {
    status = options.addToProject ? AddToProject(args, options, language, out, err)
                                  : Execute(options, language, out, err);
  } catch (const std::exception& error) {
    err << Lines(Translate(UnhandledErrorText(error).In(language), language)) << '\n';
  }
  return Finish(status, out, err, language);
}

}  // namespace korvanta::cli
