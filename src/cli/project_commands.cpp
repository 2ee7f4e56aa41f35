/*
 * Turns project assets into command lines and command lines into assets, edits project files and
 * builds whole projects. AssetCommandLine writes an asset's settings as arguments and has the
 * ordinary parser judge them, so a project follows the same rules as the command line.
 * AssetSettingsOf goes the other way and supplies AppendAsset and ReplaceAsset, which save the new
 * text only after it has parsed as a project. RunBuild converts all assets first, builds the stale
 * ones on worker threads with one OutputBatch each, and commits once the file names have been
 * compared. A record beside the project, keyed by AssetIdentity, carries what was written from one
 * build to the next.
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
#include <set>
#include <sstream>
#include <thread>

#include "convert/chain/tolerances.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "core/translations.h"
#include "export/sprite_layouts.h"

namespace korvanta::cli {
namespace {

// The build's own texts are Hungarian phrases that the phrase table puts into English; the
// core's arrive as messages.
Message AsMessage(const Message& text) {
  // Together the overloads let the generic lambdas fail and say take a message, a message id or a
  // plain phrase alike.
  return text;
}
Message AsMessage(MessageId id) {
  return id;
}
Message AsMessage(const std::string& text) {
  return Message::Verbatim(text);
}
Message AsMessage(const char* text) {
  return Message::Verbatim(text);
}

namespace fs = std::filesystem;

// Keys that hold a path: written from the project's folder, read from the current one.
bool IsPathKey(const std::string& key) {
  // Both directions depend on this list: AssetCommandLine resolves these values against the
  // project's folder, and AssetSettingsOf rewrites them relative to it. A new option that takes a
  // path has to be added here, or its value would be carried over unconverted.
  return key == "output" || key == "out-dir" || key == "palette-file" || key == "palette-out";
}

// Options that concern one run of the tool, not an asset.
bool IsRunOption(const std::string& key) {
  // As keys in a project these are refused as unknown. On a command line that is turned into an
  // asset they are dropped, which is how --add-to-project itself stays out of the project.
  return key == "quiet" || key == "deps" || key == "help" || key == "version" ||
         key == "add-to-project" || key == "o" || key == "h";
}

// The key output is the one that becomes a short option, -o; mode becomes --mode.
std::string OptionOf(const std::string& key) { return key == "output" ? "-o" : "--" + key; }

// Reverses OptionOf and accepts both spellings of the output option. The rest are taken to begin
// with two dashes, which are cut off.
std::string KeyOfOption(const std::string& option) {
  if (option == "-o" || option == "--output") return "output";
  return option.substr(2);
}

// A command line's reason without the option it names first: the key stands before it.
std::string WithoutOption(const std::string& message) {
  // "--mode: reason" becomes "reason". A message that does not start with a dash, or has no colon
  // and space, is returned whole.
  if (!message.starts_with("-")) return message;
  const std::size_t colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// These phrases are handed to Translate, so their wording and the phrase table belong together.
// Those ending in a colon and space, or in an opening quote, are completed with the value
// concerned by the caller.
constexpr const char* kNeedsBoolean = "igaz vagy hamis (true vagy false) kell";
constexpr const char* kNeedsValue = "egész szám vagy szöveg kell";
constexpr const char* kNeedsInteger = "egész szám kell";
constexpr const char* kNeedsPictures = "legalább egy kép kell (pictures = [\"kep.png\"])";
constexpr const char* kPictureMissing = "a kép nem található: ";
constexpr const char* kPaletteFileMissing = "a palettafájl nem található: ";
constexpr const char* kNoStandardOutput = "a projektben a kimenet fájl vagy mappa, nem '-'";
constexpr const char* kCommandNames = "save vagy draw-code kell, nem '";
constexpr const char* kScreenCommandNames = "screen vagy cas kell, nem '";

// A [[screen]] asset is a title screen (screen, or the cassette that shows it); a [[sprite]]
// asset is saved or made into drawing routines.
bool IsScreenCommand(const std::string& command) {
  return command == "screen" || command == "cas";
}

std::string GroupDigits(std::uintmax_t value) {
  // Works from the right so that earlier insertions do not disturb later positions: 1234567 turns
  // into 1234,567 and then 1,234,567. Up to three digits stay unchanged.
  std::string digits = std::to_string(value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// The key under which a file is compared: its device and inode when it exists, otherwise its
// absolute path, lexically normal.
std::string FileKey(const std::string& path) {
  // For an existing file the key follows links, so different names of one file match. A path
  // starts with a root and not with #, so the two forms cannot collide.
  struct stat file {};
  if (::stat(path.c_str(), &file) == 0)
    return "#" + std::to_string(file.st_dev) + ":" + std::to_string(file.st_ino);
  return fs::absolute(fs::path(path)).lexically_normal().string();
}

std::string MakeWord(const std::string& path) {
  std::string word;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == ':') word += '\\';
    if (c == '$') word += '$';
    word += c;
  }
  return word;
}

// What identifies an asset's settings in the build record: its keys and values in order.
std::string AssetIdentity(const ProjectAsset& asset) {
  // Everything that should make an asset count as changed has to enter this text. A value's type
  // does not enter it, so the integer 4 and the text "4" give the same identity. Line numbers are
  // absent too, so an asset can move within the file.
  std::string identity = asset.kind;
  for (const ProjectSetting& setting : asset.settings) {
    identity += '\n' + setting.key + '=';
    switch (setting.value.type) {
      case ProjectValue::Type::Boolean:
        identity += setting.value.boolean ? "true" : "false";
        break;
      case ProjectValue::Type::List:
        // Closing each item keeps lists apart whose joined texts agree, such as ["ab", "c"] and
        // ["a", "bc"].
        for (const std::string& item : setting.value.items) identity += item + '\x1f';
        break;
      default:
        identity += setting.value.text;
    }
  }
  // The hash is compared with the one in the record of an earlier run, so it must come out the
  // same from run to run. The multiplication is meant to wrap around, which unsigned arithmetic
  // defines.
  std::uint64_t hash = 1469598103934665603ull;
  for (const char c : identity) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

}  // namespace

// ---- an asset as a command line ---------------------------------------------------------

AssetCommand AssetCommandLine(const Project& project, const ProjectAsset& asset,
                              Language language) {
  // Always throws, so the code after a call to fail can rely on the condition it tested. The error
  // carries the project's path, the line and the key.
  const auto fail = [&](int line, const std::string& key, const auto& text) {
    throw EProjectError(ProjectMessage(project.path, line, key, AsMessage(text)));
  };
  AssetCommand result;
  const bool screen = asset.kind == "screen";
  std::string command = screen ? "screen" : "save";
  std::vector<std::string> options;
  std::vector<std::string> pictures;
  std::map<std::string, int> lines;  // option as written on the command line -> its key's line
  std::map<std::string, std::string> keys;
  std::string spriteName;
  // Values pass through scratch one by one, where a refusal can be tied to the setting being read.
  // The real options come later from ParseArguments, which sees all the words together and can
  // refuse a combination.
  CliOptions scratch;  // each value checked alone first, so that its own line is named
  const auto check = [&](const ProjectSetting& setting, const std::string& option,
                         const std::string& value) {
    try {
      ApplyOption(scratch, option, value);
    } catch (const UsageError& usage) {
      fail(setting.line, setting.key, WithoutOption(Translate(usage.message, language)));
    }
  };
  for (const ProjectSetting& setting : asset.settings) {
    const ProjectValue& value = setting.value;
    if (!setting.table.empty()) {
      // The one table allowed inside an asset is tolerance. An entry NAME with the value 12
      // becomes the words --tolerance NAME=12, with one such pair for each entry.
      if (setting.table != "tolerance") fail(setting.line, setting.key, kProjectUnknownKey);
      if (value.type != ProjectValue::Type::Integer) fail(setting.line, setting.key, kNeedsInteger);
      const std::string text = setting.entry + "=" + value.text;
      check(setting, "--tolerance", text);
      options.insert(options.end(), {"--tolerance", text});
      lines["--tolerance " + setting.entry] = setting.line;
      keys["--tolerance " + setting.entry] = setting.key;
      continue;
    }
    const std::string& key = setting.key;
    if (key == "command") {
      if (value.type != ProjectValue::Type::Text) fail(setting.line, key, kNeedsValue);
      // The command has to suit the asset's table: save under [[screen]] and cas under [[sprite]]
      // both fail the first test. A sprite's command must also be save or draw-code, while
      // IsScreenCommand alone settles a screen's.
      if (screen != IsScreenCommand(value.text) ||
          (!screen && value.text != "save" && value.text != "draw-code"))
        fail(setting.line, key, (screen ? kScreenCommandNames : kCommandNames) + value.text + "'");
      command = value.text;
      lines[command] = setting.line;
      keys[command] = key;
      continue;
    }
    // cas's --screen PICTURE is the asset's picture, however it is written.
    if (key == "pictures" || (screen && key == "screen")) {
      // A single text counts as a list of one. Assigning rather than appending means that a later
      // key of this kind replaces the pictures of an earlier one.
      if (value.type == ProjectValue::Type::Text) {
        pictures = {value.text};
      } else if (value.type == ProjectValue::Type::List) {
        pictures = value.items;
      } else {
        fail(setting.line, key, kNeedsValue);
      }
      if (pictures.empty()) fail(setting.line, key, kNeedsPictures);
      for (std::string& picture : pictures) {
        picture = PathInProject(project, picture);
        std::error_code error;
        // Existence is tested on EntryPath() of the picture, the same form that goes into the
        // inputs below, while the command line gets the picture word itself.
        if (!fs::exists(EntryPath(picture), error))
          fail(setting.line, key, kPictureMissing + VisibleName(picture));
      }
      lines["pictures"] = setting.line;
      continue;
    }
    const std::string option = OptionOf(key);
    // An empty answer means that no such option exists, and run options are given that answer on
    // purpose, so both end as an unknown key. Otherwise the bool tells a flag from an option with
    // a value.
    const std::optional<bool> takesValue = IsRunOption(key) ? std::nullopt : OptionTakesValue(option);
    if (!takesValue) fail(setting.line, key, kProjectUnknownKey);
    lines[option] = setting.line;
    keys[option] = key;
    if (!*takesValue) {
      if (value.type != ProjectValue::Type::Boolean) fail(setting.line, key, kNeedsBoolean);
      // A flag set to false adds no word, since the command line expresses it by leaving the
      // option out.
      if (value.boolean) options.push_back(option);
      continue;
    }
    std::string text;
    if (value.type == ProjectValue::Type::Integer || value.type == ProjectValue::Type::Text) {
      text = value.text;
    } else if (value.type == ProjectValue::Type::List && (key == "palette" || key == "colours")) {
      for (const std::string& item : value.items) text += (text.empty() ? "" : ",") + item;
    } else {
      fail(setting.line, key, kNeedsValue);
    }
    if (IsPathKey(key)) {
      // Must come before the path is resolved, because "-" placed in the project's folder would no
      // longer be recognisable as standard output.
      if (text == "-") fail(setting.line, key, kNoStandardOutput);
      text = PathInProject(project, text);
      if (key == "palette-file") {
        std::error_code error;
        if (!fs::exists(text, error)) fail(setting.line, key, kPaletteFileMissing + VisibleName(text));
      }
    }
    check(setting, option, text);
    if (key == "name") spriteName = text;
    options.insert(options.end(), {option, text});
  }
  if (pictures.empty()) fail(asset.line, "pictures", kNeedsPictures);

  // The same order as a typed command: the command word, the options, then the pictures. From here
  // on the asset is treated like any other command line.
  result.args.push_back(command);
  result.args.insert(result.args.end(), options.begin(), options.end());
  result.args.insert(result.args.end(), pictures.begin(), pictures.end());
  try {
    result.options = ParseArguments(result.args);
  } catch (const UsageError& usage) {
    // A reason that concerns several values names the first of them that the asset gives.
    int line = asset.line;
    std::string key;
    // Looks for option names in the reason. A dash counts only at the start of a word, so the
    // inner dashes of --dither-strength are passed over. If the reason names --mask and then
    // --mode but the asset sets only mode, the first lookup fails and the line of mode is
    // reported. If none matches, the asset's own line is used.
    for (std::size_t at = usage.message.find('-'); at != std::string::npos;
         at = usage.message.find('-', at + 1)) {
      if (at > 0 && usage.message[at - 1] != ' ' && usage.message[at - 1] != '\'') continue;
      std::size_t end = at;
      while (end < usage.message.size() &&
             (std::isalnum(static_cast<unsigned char>(usage.message[end])) ||
              usage.message[end] == '-'))
        ++end;
      const auto found = lines.find(usage.message.substr(at, end - at));
      if (found != lines.end()) {
        line = found->second;
        key = keys[found->first];
        break;
      }
    }
    const std::string reason = Translate(usage.message, language);
    // With a key found, the key stands in front of the reason and the option's name is cut.
    // Without one the reason stays whole, so that the option is still named.
    fail(line, key, key.empty() ? reason : WithoutOption(reason));
  }
  // The inputs decide three things in RunBuild: whether the asset is up to date, which files may
  // not be written over, and what the dependency rule lists. A further kind of file that an asset
  // reads would have to be added here.
  for (const std::string& picture : pictures) result.inputs.push_back(EntryPath(picture));
  if (result.options.paletteFile) result.inputs.push_back(*result.options.paletteFile);
  // front() is valid because an empty picture list was refused above. Without a name key,
  // art/hero.png gives the name hero.
  result.name = !spriteName.empty() ? spriteName : fs::path(EntryPath(pictures.front())).stem().string();
  return result;
}

// ---- a command line as an asset ---------------------------------------------------------

std::vector<ProjectSetting> AssetSettingsOf(const std::vector<std::string>& args,
                                            const std::string& projectPath) {
  // The result has one setting per key and ends with pictures, a position that
  // SettingsAgainstDefaults depends on. The line numbers are 0 because these settings come from no
  // file.
  std::vector<ProjectSetting> settings;
  const auto put = [&](ProjectSetting setting) {
    // A key given twice keeps its last value, as the command line does.
    const auto same = std::find_if(settings.begin(), settings.end(), [&](const ProjectSetting& s) {
      return s.key == setting.key;
    });
    // The old entry is erased and the new one appended, so a repeated key moves to the position of
    // its last use.
    if (same != settings.end()) settings.erase(same);
    settings.push_back(std::move(setting));
  };
  const auto plain = [](const std::string& text) {
    ProjectValue value;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // A number counts as an integer only when writing it again gives the same text. So 16 and -1
    // become integers, while 016, 4x, 0x0 and numbers too large for int stay text and keep their
    // spelling.
    const bool integer = !text.empty() && error == std::errc() && end == text.data() + text.size() &&
                         std::to_string(number) == text;
    value.type = integer ? ProjectValue::Type::Integer : ProjectValue::Type::Text;
    value.text = text;
    return value;
  };
  std::vector<std::string> pictures;
  bool commandSeen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::optional<bool> takesValue = OptionTakesValue(arg);
    if (!takesValue) {
      // The first word that is not an option is the command, and later ones are pictures. save is
      // left out, since AssetCommandLine assumes it for a sprite.
      if (!commandSeen) {
        commandSeen = true;
        if (arg != "save") put({"command", "", "", plain(arg), 0});
      } else {
        pictures.push_back(PathForProject(projectPath, arg));
      }
      continue;
    }
    const std::string key = KeyOfOption(arg);
    // The value is consumed before run options are skipped; otherwise the file after --deps would
    // be taken for a picture. An option at the very end without its value gets an empty text.
    const std::string value = *takesValue && i + 1 < args.size() ? args[++i] : std::string();
    if (IsRunOption(key)) continue;
    if (key == "screen") {  // cas --screen PICTURE: the picture, as screen takes it
      pictures.push_back(PathForProject(projectPath, value));
      continue;
    }
    if (!*takesValue) {
      ProjectValue flag;
      flag.type = ProjectValue::Type::Boolean;
      flag.boolean = true;
      put({key, "", "", flag, 0});
    } else if (key == "tolerance") {
      // NAME=12 becomes the key tolerance.NAME with the value 12. As the name is part of the key,
      // put() keeps different tolerances side by side and replaces only a repeated one.
      const std::size_t eq = value.find('=');
      const std::string name = value.substr(0, eq);
      put({"tolerance." + name, "tolerance", name, plain(value.substr(eq + 1)), 0});
    } else if (IsPathKey(key)) {
      ProjectValue path;
      path.text = PathForProject(projectPath, value);
      put({key, "", "", path, 0});
    } else {
      put({key, "", "", plain(value), 0});
    }
  }
  ProjectValue list;
  list.type = ProjectValue::Type::List;
  list.items = pictures;
  put({"pictures", "", "", list, 0});
  return settings;
}

namespace {

// A key of [defaults] that a command line leaves out: the value that keeps the command line's
// own setting, or nothing when that setting cannot be written as a value.
std::optional<ProjectValue> CommandLineDefault(const ProjectSetting& setting,
                                               const std::string& command) {
  // An asset inherits the keys of [defaults], so an option missing from the command line has to be
  // written out with its own default to cancel the inherited value. The values here must stay
  // equal to the command line's defaults.
  ProjectValue value;
  if (setting.table == "tolerance") {
    const int index = ToleranceIndexByCliName(setting.entry);
    if (index < 0) return std::nullopt;
    value.type = ProjectValue::Type::Integer;
    value.text = std::to_string(kDefaultColorTolerances[static_cast<std::size_t>(index)]);
    return value;
  }
  const std::optional<bool> takesValue = OptionTakesValue(OptionOf(setting.key));
  // A Boolean setting is enough for a flag, since AssetCommandLine adds the option only when the
  // value is true.
  if (takesValue && !*takesValue) {
    value.type = ProjectValue::Type::Boolean;
    return value;
  }
  static const std::map<std::string, std::string> texts = {
      {"format", "inc"}, {"syntax", "pasmo"}, {"compress", "none"}, {"match", "chain"},
      {"dither", "none"}, {"dither-strength", "100"}, {"frames", "0x0"}, {"command", "save"}};
  // The default mode depends on the command: 16 for draw-code and 4 for the others.
  if (setting.key == "mode") {
    value.type = ProjectValue::Type::Integer;
    value.text = command == "draw-code" ? "16" : "4";
    return value;
  }
  const auto found = texts.find(setting.key);
  // Keys such as name or palette have no entry in the table. The empty result makes
  // SettingsAgainstDefaults refuse the asset rather than let it take over the project's value.
  if (found == texts.end()) return std::nullopt;
  value.type = found->second == "100" ? ProjectValue::Type::Integer : ProjectValue::Type::Text;
  value.text = found->second;
  return value;
}

constexpr const char* kAddedToProject = "Eszköz hozzáadva a projekthez: ";
constexpr const char* kNoSuchAsset = "nincs ilyen eszköz a projektben";
constexpr const char* kDefaultsCannotBeUndone =
    "A projekt [defaults] táblájának ez a kulcsa erre az eszközre is vonatkozna, de a "
    "parancssor alapértéke nem írható ki értékként, ezért az eszköz nem került a projektbe: ";

}  // namespace

namespace {

// The settings of an asset of args for the project text: a key of [defaults] that args leave
// out gets the command line's own value, so the asset's bytes stay those of args.
std::vector<ProjectSetting> SettingsAgainstDefaults(const std::string& text, const std::string& path,
                                                    const std::vector<std::string>& args) {
  std::vector<ProjectSetting> settings = AssetSettingsOf(args, path);
  // An empty text has no [defaults] to work against, so the settings can be used as they are.
  if (text.empty()) return settings;
  std::string command = "save";
  for (const ProjectSetting& setting : settings)
    if (setting.key == "command") command = setting.value.text;
  // An empty sprite is added to a copy of the text and parsed; the settings it comes out with are
  // exactly what [defaults] hands to an asset. The newline in front keeps the header off an
  // unfinished last line.
  const std::vector<ProjectSetting> defaults =
      ParseProject(text + "\n[[sprite]]\n", path).assets.back().settings;
  // If [defaults] sets command to draw-code and the args say save, AssetSettingsOf has left the
  // command out. It is then not given, and command = save is added here, without which the asset
  // would become drawing code.
  for (const ProjectSetting& setting : defaults) {
    const bool given = std::any_of(settings.begin(), settings.end(),
                                   [&](const ProjectSetting& s) { return s.key == setting.key; });
    if (given) continue;
    const std::optional<ProjectValue> value = CommandLineDefault(setting, command);
    if (!value) {
      throw EProjectError(ProjectMessage(path, setting.line, setting.key,
                                         Message::Verbatim(kDefaultsCannotBeUndone + setting.key)));
    }
    // Goes in just before the last setting, pictures. AssetSettingsOf always adds that one, so
    // end() - 1 is a valid position.
    settings.insert(settings.end() - 1, {setting.key, setting.table, setting.entry, *value, 0});
  }
  return settings;
}

// The table an asset of these settings goes into: [[screen]] for screen and cas.
std::string KindOf(const std::vector<ProjectSetting>& settings) {
  for (const ProjectSetting& setting : settings)
    if (setting.key == "command" && IsScreenCommand(setting.value.text)) return "screen";
  return "sprite";
}

// Writes the project text after checking that it reads back as a project.
std::size_t WriteProject(const std::string& path, const std::string& text) {
  // Parsing comes first and throws on a fault, so a text that is not a project never reaches the
  // file. The batch then covers the write until Commit().
  const Project written = ParseProject(text, path);
  OutputBatch batch;
  WriteWholeFile(path, text);
  batch.Commit();
  return written.assets.size();
}

}  // namespace

// Returns the number of assets after the addition. An existing file is parsed before anything
// else, so a fault in it is reported against the user's own text. A missing or empty file starts
// from NewProjectText().
std::size_t AppendAsset(const std::string& path, const std::vector<std::string>& args) {
  std::string text;
  std::error_code error;
  if (fs::exists(path, error)) {
    text = ReadWholeFile(path);
    ParseProject(text, path);
  }
  const std::vector<ProjectSetting> settings = SettingsAgainstDefaults(text, path, args);
  if (text.empty()) {
    text = NewProjectText();
  } else if (!text.ends_with("\n")) {
    // Finishes an unterminated last line. Together with the newline added below, this leaves one
    // blank line before the new table.
    text += "\n";
  }
  return WriteProject(path, text + "\n" + AssetText(KindOf(settings), settings));
}

// Replaces the lines of one asset and keeps the rest of the file byte for byte, comments included.
// The index counts from 0 in the order of the parsed project, and one past the end is refused
// before anything is written.
void ReplaceAsset(const std::string& path, std::size_t index, const std::vector<std::string>& args) {
  const std::string text = ReadWholeFile(path);
  const Project project = ParseProject(text, path);
  if (index >= project.assets.size())
    throw EProjectError(ProjectMessage(path, 1, "", Message::Verbatim(kNoSuchAsset)));
  // The asset's lines: from its header to the next table that is not one of its own.
  std::vector<std::string> lines;
  // Each element keeps its newline, so joining the elements again gives the original text,
  // including a last line without one.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  const std::size_t first = static_cast<std::size_t>(project.assets[index].line) - 1;
  std::size_t last = first + 1;
  while (last < lines.size()) {
    std::string_view line = lines[last];
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (line.starts_with("[") && !line.starts_with("[sprite.")) break;
    ++last;
  }
  // Blank lines and comments before the next table stay where they are.
  while (last > first + 1) {
    std::string_view line = lines[last - 1];
    line.remove_prefix(std::min(line.find_first_not_of(" \t\r\n"), line.size()));
    if (!line.empty() && !line.starts_with("#")) break;
    --last;
  }
  std::string without;
  // Leaves the old asset out, so that the text used for working out the defaults holds only what
  // will surround the new version.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i < first || i >= last) without += lines[i];
  // The defaults as the file holds them apart from this asset.
  std::string before;
  for (std::size_t i = 0; i < first; ++i) before += lines[i];
  std::string after;
  for (std::size_t i = last; i < lines.size(); ++i) after += lines[i];
  const std::vector<ProjectSetting> settings = SettingsAgainstDefaults(without, path, args);
  WriteProject(path, before + AssetText(KindOf(settings), settings) + after);
}

int AddToProject(const std::vector<std::string>& args, const CliOptions& options,
                 Language language, std::ostream& out, std::ostream& err) {
  // The caller must have made sure that addToProject is set, since it is dereferenced without a
  // test.
  const std::string& path = *options.addToProject;
  try {
    const std::size_t count = AppendAsset(path, args);
    if (!options.quiet)
      out << Translate(kAddedToProject + path + " (" + std::to_string(count) + ")", language)
          << '\n';
  } catch (const KorvantaError& failure) {
    err << Translate(failure.Text().In(language), language) << '\n';
    return 1;
  }
  return 0;
}

std::vector<std::string> WindowCommandLine(const ConverterState& state, const Settings& settings) {
  // Writes the window's state as the words of a save command. --mode and --name are written each
  // time, while a value such as a dither strength of 100 is left out because the command line
  // assumes it anyway.
  std::vector<std::string> args = {"save"};
  const auto add = [&](std::initializer_list<std::string> words) {
    args.insert(args.end(), words.begin(), words.end());
  };
  const int mode = settings.graphicsMode;
  add({"--mode", mode == kGraphics2 ? "2" : mode == kGraphics4 ? "4" : "16"});
  // The two are alternatives: with --trse no --format is written, and otherwise the layout whose
  // export mode matches supplies its command line name.
  if (state.trseOutput) {
    add({"--trse"});
  } else {
    for (const SpriteLayout& layout : SpriteLayouts())
      if (!layout.trse && layout.exportMode == settings.exportMode)
        add({"--format", std::string(layout.cliName)});
  }
  if (settings.asmSyntax != 0)
    add({"--syntax", settings.asmSyntax == 1 ? "colon" : "sdas"});
  if (settings.compression == kCompressZx0) add({"--compress", "zx0"});
  const bool binary = state.trseOutput || LayoutFor(settings.exportMode, false).binary;
  // The bundle is asked for only when all its conditions hold together: ZX0 compression, a single
  // file and a binary layout. A box still ticked in the window after one of them changed therefore
  // adds no word.
  if (settings.compressBundle && settings.compression == kCompressZx0 &&
      settings.saveToOneBinFile && binary)
    add({"--compress-bundle"});
  if (settings.withMask) add({"--mask"});
  if (settings.saveToOneBinFile) add({"--one-file"});
  if (settings.saveWidthAndHeight && settings.exportMode == kExportAsm && !state.trseOutput)
    add({"--size"});
  add({"--name", settings.spriteName});
  if (mode == kGraphics16 && settings.transparentColor >= 0)
    add({"--transparent", std::to_string(settings.transparentColor)});
  // The current tolerances, their defaults and kToleranceInfo are read with the same index, so all
  // three must keep one order. Values equal to the default are left out.
  for (std::size_t i = 0; i < kToleranceInfo.size(); ++i) {
    if (state.colorTolerances[i] != kDefaultColorTolerances[i])
      add({"--tolerance", std::string(kToleranceInfo[i].cliName) + "=" +
                              std::to_string(state.colorTolerances[i])});
  }
  const auto list = [](const auto& values) {
    std::string text;
    for (const int value : values) text += (text.empty() ? "" : ",") + std::to_string(value);
    return text;
  };
  // A negative first colour means that none were chosen. The four output colours take precedence,
  // and the palette selection is used only when they are not set, so --colours and --palette do
  // not appear together.
  if (mode == kGraphics4 && settings.graphics4Colors[0] >= 0) {
    add({"--colours", list(settings.graphics4Colors)});
  } else if (mode == kGraphics4 && settings.paletteSelection[0] >= 0) {
    add({"--palette", list(settings.paletteSelection)});
  }
  if (mode == kGraphics2 && settings.graphics2Colors[0] >= 0)
    add({"--colours", list(settings.graphics2Colors)});
  if (settings.matchMethod == kMatchNearest) add({"--match", "nearest"});
  // Indexed directly by settings.dither, so the names must stay in the order of the dither values,
  // and a new method needs its name here as well.
  static const char* const kDithers[] = {"none", "floyd-steinberg", "atkinson", "bayer4", "bayer8"};
  if (settings.dither != kDitherNone) add({"--dither", kDithers[settings.dither]});
  if (settings.ditherStrength != 100)
    add({"--dither-strength", std::to_string(settings.ditherStrength)});
  // A width above 0 turns the cutting into frames on: 16 and 24 give 16x24.
  if (settings.frameWidth > 0)
    add({"--frames",
         std::to_string(settings.frameWidth) + "x" + std::to_string(settings.frameHeight)});
  if (settings.dedupe) add({"--dedupe"});
  if (settings.keepEmpty) add({"--keep-empty"});
  if (settings.preShifted) add({"--shifts"});
  if (!settings.flip.empty()) add({"--flip", settings.flip});
  if (!settings.paletteOutputFile.empty() && mode != kGraphics16)
    add({"--palette-out", settings.paletteOutputFile});
  // The window's files beside the sprite, where they are written.
  if (settings.paletteBesideSprite && binary && mode != kGraphics16 &&
      settings.paletteOutputFile.empty())
    add({"--palette-beside"});
  if (settings.unpackerBeside && settings.compression == kCompressZx0 && !state.trseOutput &&
      settings.exportMode == kExportAsm)
    add({"--unpacker-beside"});
  // The folder wins over the single file, so at most one destination is written. Other layouts
  // than the binary ones get neither here.
  if (binary && !settings.binaryOutputFolder.empty()) add({"--out-dir", settings.binaryOutputFolder});
  if (binary && !settings.binaryOutputFile.empty() && settings.binaryOutputFolder.empty())
    add({"-o", settings.binaryOutputFile});
  // The pictures go last, after all options, as in the words AssetCommandLine puts together.
  for (const std::string& file : EntryPaths(state.selection)) args.push_back(file);
  return args;
}

// ---- build ------------------------------------------------------------------------------

std::string BuildRecordPath(const std::string& projectPath) {
  // The record lies next to the project as a dot file: art/korvanta.toml gives
  // art/.korvanta.toml.built. Since the project's file name is kept, projects sharing a folder do
  // not overwrite each other's record.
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
    // Steps i forward, so the value is not looked at again by the loop. An option at the end of
    // the line throws instead of reading past args.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{arg + ": hiányzik az értéke"};
      return args[++i];
    };
    if (arg == "--jobs" || arg == "-j") {
      const std::string& text = value();
      int jobs = 0;
      // Both the error code and the end position matter: "4x" gives 4 without an error but stops
      // before the x. The upper limit of 256 bounds how many threads a user can ask for.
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
      // Parsing goes on after --help, so a wrong option later on the line is still reported as a
      // usage error.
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
    std::string proposed = proposedName;
    // named_ is false when the asset gives no output, and also for binary layouts, to which
    // BuildAsset passes none. The proposal hero.inc then becomes art/hero.inc for a project in
    // art, whatever the current folder is.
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
    // The ids are compared, not the translated words. Once set the flag stays set, and RunBuild
    // then writes nothing for the whole project.
    for (const MessageId refusal : {kOutputIsInputWarning, kOutputTwiceWarning,
                                    kOutputIsPictureWarning, kTwoPicturesOneFileWarning}) {
      if (text.Holds(refusal)) projectFault_ = true;
    }
  }
  bool named_;
  std::string folder_;
  bool projectFault_ = false;
};

// Holds one asset from the settings check to the commit. asset points into the project's list, so
// the project must live longer. A worker sets batch and the fields after it; an up-to-date asset
// has no batch and its ok stays false, which is why RunBuild tests upToDate first.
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
    text = ReadWholeFile(BuildRecordPath(project.path));
  } catch (const KorvantaError&) {
    // A missing record is normal on a first build: no asset then has recorded files and all are
    // built.
    return record;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // Lines with the same identity add up to the list of that asset's files. The paths are stored
    // relative to the project and resolved on reading, so the build can be started from another
    // folder.
    record[line.substr(0, tab)].push_back(PathInProject(project, line.substr(tab + 1)));
  }
  return record;
}

bool Newer(const fs::file_time_type& a, const fs::file_time_type& b) { return a > b; }

// True when every recorded output exists and none is older than a file the asset reads or the
// project file.
bool IsUpToDate(const AssetBuild& build, const fs::file_time_type& projectTime) {
  // Nothing is recorded for an asset that is new, whose settings changed or that failed last time.
  // Without this test the output loop would run zero times and call it current.
  if (build.recorded.empty()) return false;
  std::error_code error;
  fs::file_time_type newestInput = projectTime;
  for (const std::string& input : build.command.inputs) {
    const fs::file_time_type time = fs::last_write_time(input, error);
    // A time that cannot be read makes the asset stale, so the build itself has to deal with the
    // file.
    if (error) return false;
    if (Newer(time, newestInput)) newestInput = time;
  }
  for (const std::string& output : build.recorded) {
    const fs::file_time_type time = fs::last_write_time(output, error);
    // Only a strictly newer input makes an output stale; equal times pass.
    if (error || Newer(newestInput, time)) return false;
  }
  return true;
}

void BuildAsset(AssetBuild& build, const Project& project, Language language) {
  const CliOptions& options = build.command.options;
  const bool binary =
      options.command == "save" && LayoutFor(options.settings.exportMode, options.trse).binary;
  std::ostringstream status;
  std::ostringstream messages;
  // A binary layout gets no fixed file name here, because its output setting may name a folder, as
  // RunBuild's folder step also allows for. The options handed to RunStaged still contain it.
  AssetUi ui(status, messages, binary ? std::nullopt : options.output, project.folder);
  ui.SetLanguage(language);
  build.batch = std::make_unique<OutputBatch>();
  try {
    build.ok = RunStaged(options, ui, status);
  } catch (const std::exception& error) {
    ui.ShowError(UnhandledErrorText(error));
    build.ok = false;
  }
  // Runs after success and failure alike and on the thread that made the batch, before that thread
  // takes up its next asset. Commit() follows much later on the main thread.
  build.batch->Detach();
  build.projectFault = ui.ProjectFault();
  build.messages = messages.str();
  if (build.ok) {
    build.outputs = build.batch->StagedTargets();
    build.bytes = build.batch->StagedBytes();
  } else {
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
constexpr const char* kDryRunNothingWritten = "Próbafuttatás: egy fájl sem lett kiírva.";
constexpr const char* kUpToDate = ": naprakész";
constexpr const char* kAssetFailed = ": nem sikerült";
constexpr const char* kFilesWord = " fájl, ";
constexpr const char* kBytesWord = " bájt\n";

}  // namespace

std::string BuildUsageLine() {
  return "  build [PROJEKT]             a projekt (korvanta.toml) minden eszközének mentése; "
         "korvanta-cli build --help\n";
}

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
  // Takes Hungarian phrases and core messages alike: AsMessage makes both a Message, and Translate
  // then handles phrases that were passed through word for word.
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
    AssetBuild build;
    build.asset = &asset;
    build.identity = AssetIdentity(asset);
    try {
      build.command = AssetCommandLine(project, asset, language);
    } catch (const KorvantaError& error) {
      say(error.Text());
      faulty = true;
    }
    // Faulty assets are added too, so all faults come out in one run. Pointers to the elements are
    // taken only after this loop, when the vector no longer grows.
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
    build.upToDate = !options.force && IsUpToDate(build, projectTime);
  }

  // The folders of the outputs are made when missing, as --out-dir makes its own; the ones
  // made are taken away again (when empty) if nothing is written.
  std::vector<fs::path> newFolders;
  // This happens before the threads start, so two workers do not race to create the same folder.
  // It also applies to a dry run, which takes the folders away again at its end.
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
      // For a binary layout, out/gfx/ and out/gfx both name a folder, while out/gfx.bin names a
      // file whose folder is out. Other layouts always use the parent.
      folder = binary && (asset.output->ends_with('/') || !output.has_extension())
                   ? output
                   : output.parent_path();
    }
    std::vector<fs::path> missing;
    std::error_code error;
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
  // hardware_concurrency() may return 0 when the number is unknown, and 1 is then used.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int jobs = std::min<int>(options.jobs > 0 ? options.jobs : cores,
                                 static_cast<int>(std::max<std::size_t>(1, pending.size())));
  std::atomic<std::size_t> next{0};
  const auto work = [&]() {
    // Each call takes the next free index, so a slow asset holds up only its own worker. The join
    // below must finish before the main thread reads the results.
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
  // Besides the project file, the inputs of all assets are entered, up-to-date ones included. This
  // also catches an asset that would write over another one's picture.
  inputs[FileKey(project.path)] = nullptr;
  for (const AssetBuild& build : builds)
    for (const std::string& input : build.command.inputs) inputs[FileKey(input)] = &build;
  std::map<std::string, const AssetBuild*> outputs;
  bool projectFault = false;
  for (const AssetBuild& build : builds) {
    if (build.projectFault) {
      const auto [line, key] = OutputLine(*build.asset);
      std::istringstream lines(build.messages);
      // The stored messages are already in the user's language, so each line is only given the
      // project's path, line and key and is not sent through say() again.
      for (std::string text; std::getline(lines, text);)
        err << ProjectMessage(project.path, line, key, Message::Verbatim(text)).Hungarian() << '\n';
      projectFault = true;
    }
    const std::vector<std::string>& files = build.upToDate ? build.recorded : build.outputs;
    for (const std::string& file : files) {
      const std::string key = FileKey(file);
      const auto [line, keyName] = OutputLine(*build.asset);
      if (inputs.contains(key)) {
        say(ProjectMessage(project.path, line, keyName,
                           Message::Verbatim(kOutputIsProjectInput + VisibleName(file))));
        projectFault = true;
      }
      // emplace leaves an earlier entry alone, so earlier names the first asset that claims the
      // file. A repeat within one asset is accepted.
      const auto [earlier, fresh] = outputs.emplace(key, &build);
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
    // The list joins the missing folders of several assets, so it is sorted again: a nested path
    // is longer than its parent and is tried first. Only empty folders are removed, so those with
    // committed files stay.
    std::sort(newFolders.begin(), newFolders.end(), [](const fs::path& a, const fs::path& b) {
      return a.native().size() > b.native().size();
    });
    for (const fs::path& folder : newFolders) {
      std::error_code error;
      if (fs::is_directory(folder, error) && fs::is_empty(folder, error)) fs::remove(folder, error);
    }
  };
  if (projectFault) {
    // The batches go first, because a folder that still holds a file would not be removed.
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
    // The messages are printed before this test, so a failed asset's reasons come ahead of the
    // line that says it failed. Skipping the rest keeps it out of the record, and the next build
    // tries it again.
    if (!build.upToDate && !build.ok) {
      say(ProjectMessage(project.path, build.asset->line, "",
                         Message::Verbatim(name + kAssetFailed)));
      status = 1;
      continue;
    }
    if (!options.dryRun && build.batch) {
      try {
        // Each asset is committed by itself. If one fails, those already written remain and the
        // loop goes on, with an exit status of 1 at the end.
        build.batch->Commit();
      } catch (const KorvantaError& error) {
        say(ProjectMessage(project.path, build.asset->line, "",
                           Message(MessageId::NamedThing, name, error.Text())));
        status = 1;
        continue;
      }
    }
    const std::vector<std::string>& files = build.upToDate ? build.recorded : build.outputs;
    // Up-to-date assets are entered again because the record file is replaced as a whole. Assets
    // removed from the project disappear from it in the same way.
    for (const std::string& file : files)
      recordText += build.identity + "\t" + PathForProject(project.path, file) + "\n";
    if (options.deps && !files.empty()) {
      std::string line;
      // Gives one rule per asset, such as "out/hero.inc: art/hero.png korvanta.toml". The project
      // file is always among the prerequisites, matching IsUpToDate.
      for (const std::string& file : files) line += (line.empty() ? "" : " ") + MakeWord(file);
      line += ":";
      for (const std::string& input : build.command.inputs) line += " " + MakeWord(input);
      depsText += line + " " + MakeWord(project.path) + "\n";
    }
    if (options.quiet) continue;
    if (build.upToDate) {
      out << Translate(name + kUpToDate, language) << '\n';
    } else {
      std::string line =
          Translate(name + ": " + std::to_string(files.size()) + kFilesWord +
                        GroupDigits(build.bytes) + kBytesWord,
                    language);
      // English counts a single file in the singular.
      if (language == Language::English && files.size() == 1)
        line.replace(line.find(" 1 files,"), 9, " 1 file,");
      out << line;
    }
  }
  // Leaves before the record is written, so a dry run does not make assets look built. Clearing
  // the builds drops the staged files before the folders are tried.
  if (options.dryRun) {
    builds.clear();
    dropNewFolders();
    if (!options.quiet) out << Translate(kDryRunNothingWritten, language) << '\n';
    return status;
  }
  dropNewFolders();  // those of the assets that failed
  try {
    // Written last, so the record lists only files that were committed or found current. It is
    // also saved when some assets failed, and the status still reports their failure.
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
