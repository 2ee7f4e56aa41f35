/*
 * Builds a project's assets into output files and skips those whose files are still current.
 * RunBuild goes through fixed stages: parse the arguments, read the project, check each asset's
 * settings, decide which assets are stale, build those on worker threads, compare all file names,
 * then commit. Each worker writes into the OutputBatch of its own asset, so a clash found after
 * the threads have joined can still stop the build before an output is put in place. A record file
 * beside the project, keyed by a hash of the asset's settings, tells the next run which files were
 * written. After the join a single thread reports and commits in project order, whatever order the
 * workers finished in.
 */
#include "cli/project_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>

#include "core/file_output.h"
#include "core/output_paths.h"
#include "cli/translations.h"
#include "export/sprite_layouts.h"
#include "cli/project_parts.h"
#include "cli/cli_tables.h"

namespace korvanta::cli {
namespace {

// Commas go in from the right, so an insertion does not shift the positions still to come: 1234567
// becomes 1234,567 at position 4 and then 1,234,567 at position 1. With three digits or fewer the
// loop does not run.
std::string GroupDigits(std::uintmax_t value) {
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// The key under which a file is compared: its device and inode when it exists, otherwise its
// absolute path, lexically normal.
std::string FileKey(const std::string& path) {
  // stat follows links, so two names of one file, by hard or symbolic link, get the same key. The
  // leading # keeps these keys apart from the absolute paths used for files that do not exist yet.
  struct stat file {};
  if (::stat(path.c_str(), &file) == 0)
    return "#" + std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
  return fs::absolute(fs::path(path)).lexically_normal().string();
}

// What identifies an asset's settings in the build record: its keys and values in order.
std::string AssetIdentity(const ProjectAsset& asset) {
  // The kind comes first and each setting starts a new line. Line numbers are left out, so moving
  // an asset within the project file keeps its identity, while reordering its keys changes it.
  std::string identity = asset.kind;
  for (const ProjectSetting& setting : asset.settings) {
    identity += '\n' + setting.key + '=';
    switch (setting.value.type) {
      case ProjectValue::Type::Boolean:
        identity += setting.value.boolean ? "true" : "false";
        break;
      case ProjectValue::Type::List:
        // The separator after each item makes ["ab", "c"] and ["a", "bc"] different texts.
        for (const std::string& item : setting.value.items) identity += item + '\x1f';
        break;
      default:
        identity += setting.value.text;
    }
  }
  // The result is stored on disk in the build record. Changing the constants, the steps or the
  // text above makes old records match no asset, and each asset is then built again once.
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : identity) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  // Room for 16 zero-padded hex digits and the terminator. The digits contain no tab, which
  // ReadRecord relies on to split its lines.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

// ---- build ------------------------------------------------------------------------------

std::string BuildRecordPath(const std::string& projectPath) {
  // For art/korvanta.toml this gives art/.korvanta.toml.built, so two projects in one folder keep
  // separate records.
  const fs::path path(projectPath);
  return (path.parent_path() / ("." + path.filename().string() + ".built")).string();
}

namespace {

constexpr const char* kBuildUsage =
    "használat: korvanta-cli build [PROJEKT] [--jobs N] [--deps FILE] [--dry-run] [--force] "
    "[--quiet]\n"
    "  a projekt (alapértelmezés: korvanta.toml) minden eszközének mentése, párhuzamosan; a "
    "naprakész eszközök kimaradnak\n"
    "opciók:\n"
    "  --jobs N                  egyszerre ennyi eszköz (alapértelmezés: a magok száma)\n"
    "  --deps FILE               Makefile függőségi sorok a FILE fájlba (minden beolvasott fájl)\n"
    "  --dry-run                 minden eszköz elkészül, de egy fájl sem íródik ki\n"
    "  --force                   a naprakész eszközök is újra\n"
    "  --quiet                   állapotsorok nélkül\n";

// A jobs value of 0 means that the option was not given, and RunBuild then uses the number of
// cores. ParseBuild refuses 0 from the user, so the two cases cannot be confused.
struct BuildOptions {
  std::string project = kProjectFileName;
  int jobs = 0;
  std::optional<std::string> deps;
  bool dryRun = false;
  bool force = false;
  bool quiet = false;
  bool help = false;
};

BuildOptions ParseBuild(const std::vector<std::string>& args) {
  BuildOptions options;
  bool projectGiven = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i onto the option's value, so the loop does not read that word again as an option or a
    // project name. The word is taken as it stands, even when it begins with a dash.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + ": hiányzik az értéke"};
      return args[++i];
    };
    if (arg == "--jobs" || arg == "-j") {
      const std::string& text = value();
      int jobs = 0;
      // The whole text must be used up: "4x" parses as 4 but stops at the x, so it is refused,
      // just as an empty text, 0 and 300 are.
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
      if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > 256)
        throw UsageError{"--jobs: 1..256 kell, nem '" + text + "'"};
      options.jobs = jobs;
    } else if (arg == "--deps") {
      options.deps = value();
    } else if (arg == "--dry-run") {
      options.dryRun = true;
    } else if (arg == "--force") {
      options.force = true;
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"ismeretlen opció: '" + arg + "'"};
    } else if (projectGiven) {
      throw UsageError{"build: egy projektfájlt kér"};
    } else {
      options.project = arg;
      projectGiven = true;
    }
  }
  if (options.deps && *options.deps == "-")
    throw UsageError{"build --deps: fájlnév kell, nem '-'"};
  return options;
}

// The front end's answers for one asset: as the command line's, with a file named after the
// sprite placed beside the project, as if the command ran in the project's folder. A refusal
// to write over a file read or over another output is a fault of the whole project.
class AssetUi : public CliUserInterface {
 public:
  AssetUi(std::ostream& status, std::ostream& err, std::optional<std::string> output,
          std::string folder)
      : CliUserInterface(status, err, output, true), named_(output.has_value()),
        folder_(std::move(folder)) {}

  std::optional<std::string> AskSaveFileName(SaveDialogKind kind,
                                             const std::string& proposedName) override {
    // Only a name proposed without a fixed output is moved: with the folder art, hero.inc becomes
    // art/hero.inc. An absolute name stays as it is, and so does a relative one when the project's
    // folder is empty.
    std::string proposed = proposedName;
    if (!named_ && !folder_.empty() && fs::path(proposed).is_relative())
      proposed = (fs::path(folder_) / proposed).string();
    return CliUserInterface::AskSaveFileName(kind, proposed);
  }
  void ShowError(const Message& text) override {
    Note(text);
    CliUserInterface::ShowError(text);
  }
  void ShowMessage(const Message& text) override {
    Note(text);
    CliUserInterface::ShowMessage(text);
  }
  bool ProjectFault() const { return projectFault_; }

 private:
  void Note(const Message& text) {
    // Goes by message id, so the language of the text plays no part. The flag is not reset by
    // later messages, so one refusal during the run is enough.
    for (const MessageId refusal : {kOutputIsInputWarning, kOutputTwiceWarning,
                                    kOutputIsPictureWarning, kTwoPicturesOneFileWarning}) {
      if (text.Holds(refusal)) projectFault_ = true;
    }
  }
  bool named_;
  std::string folder_;
  bool projectFault_ = false;
};

// What is known of one asset as it passes through the stages. The asset pointer leads into the
// project's own list, which must outlive this object and stay unchanged. The fields from batch
// down are filled by a worker; for an up-to-date asset they keep their initial values, so ok is
// false there and has to be read together with upToDate.
struct AssetBuild {
  const ProjectAsset* asset = nullptr;
  AssetCommand command;
  std::string identity;
  std::vector<std::string> recorded;  // outputs of the last build, from the current folder
  bool upToDate = false;
  std::unique_ptr<OutputBatch> batch;
  bool ok = false;
  bool projectFault = false;
  std::string messages;  // warnings and failures, translated
  std::vector<std::string> outputs;
  std::uintmax_t bytes = 0;
};

// The record of the last build: per asset identity, the files it wrote (from the project's
// folder).
std::map<std::string, std::vector<std::string>> ReadRecord(const Project& project) {
  std::map<std::string, std::vector<std::string>> record;
  std::string text;
  try {
    // A record that cannot be read counts as an empty one, so a first build, or one after the
    // record was deleted, builds all assets.
    text = ReadWholeFile(BuildRecordPath(project.path));
  } catch (const KorvantaError&) {
    return record;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // An asset that wrote three files has three lines with the same identity, gathered here into
    // one list. Only the first tab splits the line, so a tab inside a path survives.
    record[line.substr(0, tab)].push_back(PathInProject(project, line.substr(tab + 1)));
  }
  return record;
}

bool Newer(const fs::file_time_type& a, const fs::file_time_type& b) { return a > b; }

// True when every recorded output exists and none is older than a file the asset reads or the
// project file.
bool IsUpToDate(const AssetBuild& build, const fs::file_time_type& projectTime) {
  if (build.recorded.empty()) return false;
  std::error_code error;
  // Starting from the project file's time makes an edit of the project count like an edit of a
  // picture. With the project at 11 and inputs at 10 and 12 the newest is 12: an output at 12
  // passes, since equal times are accepted, and one at 11 makes the asset stale.
  fs::file_time_type newestInput = projectTime;
  for (const std::string& input : build.command.inputs) {
    const fs::file_time_type time = fs::last_write_time(input, error);
    if (error) return false;
    if (Newer(time, newestInput)) newestInput = time;
  }
  for (const std::string& output : build.recorded) {
    const fs::file_time_type time = fs::last_write_time(output, error);
    if (error || Newer(newestInput, time)) return false;
  }
  return true;
}

// Runs on a worker thread. It changes only its own AssetBuild and local streams and just reads the
// shared project, so the workers need no lock here. The messages wait in the object until RunBuild
// prints them in project order.
void BuildAsset(AssetBuild& build, const Project& project, Language language) {
  const CliOptions& options = build.command.options;
  const bool binary =
      options.command == "save" && LayoutFor(options.settings.exportMode, options.trse).binary;
  std::ostringstream status;
  std::ostringstream messages;
  AssetUi ui(status, messages, binary ? std::nullopt : options.output, project.folder);
  ui.SetLanguage(language);
  // The batch has to exist before the run, to collect the files written during it, and is detached
  // however the run ends, on the thread that made it. RunBuild commits it later from the main
  // thread.
  build.batch = std::make_unique<OutputBatch>();
  try {
    build.ok = RunStaged(options, ui, status);
  } catch (const std::exception& error) {
    ui.ShowError(UnhandledErrorText(error));
    build.ok = false;
  }
  build.batch->Detach();
  build.projectFault = ui.ProjectFault();
  build.messages = messages.str();
  if (build.ok) {
    build.outputs = build.batch->StagedTargets();
    build.bytes = build.batch->StagedBytes();
  } else {
    // A failed asset gives up its batch at once and its outputs stay empty, so the later checks
    // and the commit find nothing of it.
    build.batch.reset();
  }
}

// The line of the key that names an asset's output, or the asset's own line.
std::pair<int, std::string> OutputLine(const ProjectAsset& asset) {
  for (const ProjectSetting& setting : asset.settings) {
    if (setting.key == "output" || setting.key == "out-dir") return {setting.line, setting.key};
  }
  return {asset.line, ""};
}

constexpr const char* kTwoAssetsOneFile =
    "két eszköz írna ugyanabba a fájlba, ezért a build elmarad: ";
constexpr const char* kOutputIsProjectInput =
    "a kimenet egy beolvasott fájl (kép, palettafájl vagy a projekt), ezért a build elmarad: ";
constexpr const char* kProjectNothingWritten = "A projekt hibája miatt egy fájl sem lett kiírva.";

}  // namespace

std::string BuildUsageLine() {
  return "  build [PROJEKT]             a projekt (korvanta.toml) minden eszközének mentése; "
         "korvanta-cli build --help\n";
}

// Returns 0 on success, 1 when the project or an asset fails, and 2 for a wrong command line. A
// fault of the project stops everything before the first commit, while a failure of one asset
// leaves the others to be written.
int RunBuild(const std::vector<std::string>& args, Language language, std::ostream& out,
             std::ostream& err) {
  BuildOptions options;
  try {
    options = ParseBuild(args);
  } catch (const UsageError& usage) {
    err << "korvanta-cli: " << Translate(usage.message, language) << '\n'
        << Translate("lásd: korvanta-cli build --help", language) << '\n';
    return 2;
  }
  if (options.help) {
    out << Translate(kBuildUsage, language);
    return 0;
  }
  const auto say = [&](const auto& text) {
    err << Translate(AsMessage(text).In(language), language) << '\n';
  };
  Project project;
  std::vector<AssetBuild> builds;
  try {
    project = ReadProject(options.project);
  } catch (const KorvantaError& error) {
    say(error.Text());
    return 1;
  }
  // Every asset's settings are checked before anything is built.
  bool faulty = false;
  for (const ProjectAsset& asset : project.assets) {
    // A faulty asset does not end the loop, so one run reports the faults of all assets. No
    // pointer into builds may be taken until this loop is done, because push_back can move the
    // elements.
    AssetBuild build;
    build.asset = &asset;
    build.identity = AssetIdentity(asset);
    try {
      build.command = AssetCommandLine(project, asset, language);
    } catch (const KorvantaError& error) {
      say(error.Text());
      faulty = true;
    }
    builds.push_back(std::move(build));
  }
  if (faulty) {
    say(kProjectNothingWritten);
    return 1;
  }
  std::error_code timeError;
  const fs::file_time_type projectTime = fs::last_write_time(project.path, timeError);
  const auto record = ReadRecord(project);
  for (AssetBuild& build : builds) {
    const auto found = record.find(build.identity);
    if (found != record.end()) build.recorded = found->second;
    // Even with --force the recorded files are loaded, but the asset is marked stale and they are
    // replaced by what the new run writes.
    build.upToDate = !options.force && IsUpToDate(build, projectTime);
  }

  // The folders of the outputs are made when missing, as --out-dir makes its own; the ones
  // made are taken away again (when empty) if nothing is written.
  std::vector<fs::path> newFolders;
  for (const AssetBuild& build : builds) {
    if (build.upToDate) continue;
    const CliOptions& asset = build.command.options;
    fs::path folder;
    if (asset.outDir) {
      folder = *asset.outDir;
    } else if (asset.output) {
      const bool binary =
          asset.command == "save" && LayoutFor(asset.settings.exportMode, asset.trse).binary;
      const fs::path output(*asset.output);
      folder = binary && (asset.output->ends_with('/') || !output.has_extension())
                   ? output
                   : output.parent_path();
    }
    std::vector<fs::path> missing;
    std::error_code error;
    // Walks up until a folder exists. For out/gfx/hero with only out present, the list is
    // out/gfx/hero, then out/gfx. A relative path ends at the empty parent, and an asset without a
    // stated output adds nothing.
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path())
      missing.push_back(at);
    if (missing.empty()) continue;
    fs::create_directories(folder, error);
    newFolders.insert(newFolders.end(), missing.begin(), missing.end());  // deepest first
  }

  // The assets to build, in parallel; each one's files wait in its own batch.
  std::vector<AssetBuild*> pending;
  for (AssetBuild& build : builds)
    if (!build.upToDate) pending.push_back(&build);
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // There are no more threads than stale assets: 8 cores and 3 assets give 3. The lower bound of 1
  // covers an empty list, where work() returns at once.
  const int jobs = std::min<int>(options.jobs > 0 ? options.jobs : cores,
                                 static_cast<int>(std::max<std::size_t>(1, pending.size())));
  std::atomic<std::size_t> next{0};
  const auto work = [&]() {
    // The atomic counter gives each index to exactly one worker, so two threads never hold the
    // same AssetBuild.
    for (std::size_t i = next++; i < pending.size(); i = next++)
      BuildAsset(*pending[i], project, language);
  };
  if (jobs <= 1) {
    work();
  } else {
    std::vector<std::thread> workers;
    for (int k = 0; k < jobs; ++k) workers.emplace_back(work);
    for (std::thread& worker : workers) worker.join();
  }

  // No file may be written by two assets, nor be a file the project reads.
  std::map<std::string, const AssetBuild*> inputs;
  inputs[FileKey(project.path)] = nullptr;
  for (const AssetBuild& build : builds)
    for (const std::string& input : build.command.inputs) inputs[FileKey(input)] = &build;
  std::map<std::string, const AssetBuild*> outputs;
  bool projectFault = false;
  for (const AssetBuild& build : builds) {
    if (build.projectFault) {
      const auto [line, key] = OutputLine(*build.asset);
      std::istringstream lines(build.messages);
      for (std::string text; std::getline(lines, text);)
        err << ProjectMessage(project.path, line, key, Message::Verbatim(text)).Hungarian() << '\n';
      projectFault = true;
    }
    const std::vector<std::string>& files = build.upToDate ? build.recorded : build.outputs;
    for (const std::string& file : files) {
      // All keys are taken before the first commit. A file that does not exist yet is therefore
      // keyed by its path for each asset that names it, and the two keys can be compared.
      const std::string key = FileKey(file);
      const auto [line, keyName] = OutputLine(*build.asset);
      if (inputs.contains(key)) {
        say(ProjectMessage(project.path, line, keyName,
                           Message::Verbatim(kOutputIsProjectInput + VisibleName(file))));
        projectFault = true;
      }
      const auto [earlier, fresh] = outputs.emplace(key, &build);
      // An asset may list a file twice without a clash; only a second asset with the same key is a
      // fault.
      if (!fresh && earlier->second != &build) {
        say(ProjectMessage(
            project.path, line, keyName,
            Message::Verbatim(kTwoAssetsOneFile + VisibleName(file) + " (" +
                              earlier->second->command.name + ", " + build.command.name + ")")));
        projectFault = true;
      }
    }
  }
  const auto dropNewFolders = [&]() {
    // A nested folder's path is longer than its parent's, so sorting by length removes out/gfx
    // before out. Folders that hold something stay.
    std::sort(newFolders.begin(), newFolders.end(), [](const fs::path& a, const fs::path& b) {
      return a.native().size() > b.native().size();
    });
    for (const fs::path& folder : newFolders) {
      std::error_code error;
      if (fs::is_directory(folder, error) && fs::is_empty(folder, error)) fs::remove(folder, error);
    }
  };
  if (projectFault) {
    builds.clear();  // every staged file is deleted
    dropNewFolders();
    say(kProjectNothingWritten);
    return 1;
  }

  int status = 0;
  std::string recordText;
  std::string depsText;
  for (AssetBuild& build : builds) {
    const std::string& name = build.command.name;
    if (!build.messages.empty()) err << build.messages;
    if (!build.upToDate && !build.ok) {
      say(ProjectMessage(project.path, build.asset->line, "",
                         Message(MessageId::AssetFailed, name)));
      status = 1;
      continue;
    }
    if (!options.dryRun && build.batch) {
      try {
        build.batch->Commit();
      } catch (const KorvantaError& error) {
        say(ProjectMessage(project.path, build.asset->line, "",
                           Message(MessageId::NamedThing, name, error.Text())));
        status = 1;
        continue;
      }
    }
    const std::vector<std::string>& files = build.upToDate ? build.recorded : build.outputs;
    // The record is rewritten whole, so the files of up-to-date assets are entered again; without
    // that the next build would treat them as unknown. Failed assets have left the loop by now and
    // get no entry, which makes them stale next time.
    for (const std::string& file : files)
      recordText += build.identity + "\t" + PathForProject(project.path, file) + "\n";
    if (options.deps && !files.empty()) {
      std::string line;
      for (const std::string& file : files) line += (line.empty() ? "" : " ") + MakeWord(file);
      line += ":";
      for (const std::string& input : build.command.inputs) line += " " + MakeWord(input);
      depsText += line + " " + MakeWord(project.path) + "\n";
    }
    if (options.quiet) continue;
    if (build.upToDate) {
      out << Message(MessageId::AssetUpToDate, name).In(language) << '\n';
    } else {
      out << Message(MessageId::AssetBuilt, name, static_cast<int>(files.size()),
                     GroupDigits(build.bytes))
                 .In(language)
          << '\n';
    }
  }
  if (options.dryRun) {
    builds.clear();
    dropNewFolders();
    if (!options.quiet) out << Message(MessageId::DryRunNothingWritten).In(language) << '\n';
    return status;
  }
  dropNewFolders();  // those of the assets that failed
  try {
    // The record and the dependency file share one batch and are committed together, after the
    // assets they describe.
    OutputBatch batch;
    WriteWholeFile(BuildRecordPath(project.path), recordText);
    if (options.deps) WriteWholeFile(*options.deps, depsText);
    batch.Commit();
  } catch (const KorvantaError& error) {
    say(error.Text());
    return 1;
  }
  return status;
}


}  // namespace korvanta::cli
