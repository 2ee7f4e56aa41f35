#pragma once
// Projects on the command line: `build` writes every asset of a korvanta.toml, and
// --add-to-project turns a save or draw-code command line into an asset of one.
//
// An asset's keys are the command line's long option names ("mode", "dither-strength",
// "output" for -o), its corrections a table of their names ("tolerance = { red = 180 }"), its
// pictures a list. Building an asset makes the command line those keys stand for and runs it
// through the same option parsing and the same save as the command line itself, so the bytes
// are the same whichever way the settings were given.
#include <iosfwd>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "project/project_file.h"

namespace korvanta::cli {

// One asset as the command line that builds it.
struct AssetCommand {
  std::string name;               // for its status line: the sprite name, or its first picture's
  std::vector<std::string> args;  // the command line, command first, paths from the current folder
  CliOptions options;             // args parsed
  std::vector<std::string> inputs;  // every file it reads (pictures, palette file)
};

// The command line of an asset; raises EProjectError naming the file, the line and the key
// (an unknown key, a value of the wrong type or out of its range, a missing picture).
// The reasons the option parsing gives are put in the language first.
AssetCommand AssetCommandLine(const Project& project, const ProjectAsset& asset,
                              Language language = Language::Hungarian);

// The asset settings of a command line (the command first; --add-to-project and what only
// concerns the run, such as --quiet, left out), its paths written from projectPath's folder.
std::vector<ProjectSetting> AssetSettingsOf(const std::vector<std::string>& args,
                                            const std::string& projectPath);

// The save command line of a front end's settings and open pictures: what the window adds to
// a project. Every value that differs from the command line's default is given.
std::vector<std::string> WindowCommandLine(const ConverterState& state, const Settings& settings);

// Appends an asset of the command line args (command first) to the project file at path (made
// when missing); raises KorvantaError (EProjectError naming a line) and writes nothing then.
// Returns the project's number of assets.
std::size_t AppendAsset(const std::string& path, const std::vector<std::string>& args);

// Writes the asset of args in place of the project's asset number index (from 0), keeping the
// rest of the file as it is.
void ReplaceAsset(const std::string& path, std::size_t index, const std::vector<std::string>& args);

// The line of the build command in the usage text.
std::string BuildUsageLine();

// korvanta-cli build [PROJECT] [--jobs N] [--deps FILE] [--dry-run] [--force] [--quiet]
int RunBuild(const std::vector<std::string>& args, Language language, std::ostream& out,
             std::ostream& err);

// --add-to-project FILE on a parsed command line: the asset is appended to the project (made
// when missing) and nothing else is written.
int AddToProject(const std::vector<std::string>& args, const CliOptions& options,
                 Language language, std::ostream& out, std::ostream& err);

// The name of the file where build keeps what each asset wrote: beside the project, hidden.
std::string BuildRecordPath(const std::string& projectPath);

}  // namespace korvanta::cli
