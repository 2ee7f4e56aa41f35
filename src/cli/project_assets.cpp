/*
 * Translates between a project file's assets and command lines, in both directions.
 * AssetCommandLine turns an asset's settings into words and gives them to ParseArguments, so an
 * asset obeys the same rules as a typed command; on the way it remembers which line each option
 * came from, so that an error can point into the project file. AssetSettingsOf goes the other way
 * and turns the words of a command line into settings. The two must agree on key names, on the
 * default command and on how paths are rewritten, or an asset that was added would not read back
 * as the same command.
 */
#include "cli/project_commands.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>

#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "cli/translations.h"
#include "cli/project_parts.h"

namespace korvanta::cli {
namespace {

// Drops the two leading dashes, so "--palette-file" becomes "palette-file". The short -o has its
// own case because its key is the long name. Called only with words the option table knows.
std::string KeyOfOption(const std::string& option) {
  if (option == "-o" || option == "--output") return "output";
  return option.substr(2);
}

// A command line's reason without the option it names first: the key stands before it.
std::string WithoutOption(const std::string& message) {
  // A message that does not begin with an option, such as one about two options excluding each
  // other, is kept whole, since cutting it would lose a part of the reason.
  if (!message.starts_with("-")) return message;
  // Cuts after the first colon and space: "--size: csak include..." becomes "csak include...".
  const std::size_t colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

constexpr const char* kNeedsBoolean = "igaz vagy hamis (true vagy false) kell";
constexpr const char* kNeedsValue = "egész szám vagy szöveg kell";
constexpr const char* kNeedsInteger = "egész szám kell";
constexpr const char* kNeedsPictures = "legalább egy kép kell (pictures = [\"kep.png\"])";
constexpr const char* kPictureMissing = "a kép nem található: ";
constexpr const char* kPaletteFileMissing = "a palettafájl nem található: ";
constexpr const char* kNoStandardOutput = "a projektben a kimenet fájl vagy mappa, nem '-'";
constexpr const char* kCommandNames = "save vagy draw-code kell, nem '";
constexpr const char* kScreenCommandNames = "screen vagy cas kell, nem '";

}  // namespace

// ---- an asset as a command line ---------------------------------------------------------

AssetCommand AssetCommandLine(const Project& project, const ProjectAsset& asset,
                              Language language) {
  // Always throws, and the code after each call counts on it: the dereference of takesValue, for
  // example, is valid only because an unknown key has ended in this lambda.
  const auto fail = [&](int line, const std::string& key, const auto& text) {
    throw EProjectError(ProjectMessage(project.path, line, key, AsMessage(text)));
  };
  AssetCommand result;
  const bool screen = asset.kind == "screen";
  // The command when the asset has no command key. AssetSettingsOf leaves out "save" on the
  // strength of this default.
  std::string command = screen ? "screen" : "save";
  std::vector<std::string> options;
  std::vector<std::string> pictures;
  std::map<std::string, int> lines;  // option as written on the command line -> its key's line
  std::map<std::string, std::string> keys;
  std::string spriteName;
  CliOptions scratch;  // each value checked alone first, so that its own line is named
  // Tries one value on the scratch options, so that a bad value is reported at the setting that
  // holds it. Only the value's own form and range are judged here; how it fits the other settings
  // is left to ParseArguments.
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
    // A setting inside a table; tolerance is the only table known. An entry e with the value 5
    // becomes the words "--tolerance" and "e=5".
    if (!setting.table.empty()) {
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
      // The command must belong to the asset's kind. A screen asset takes only what
      // IsScreenCommand accepts, and any other asset takes only save or draw-code.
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
      // One picture may be written as a plain text, several as a list. Either way the setting
      // replaces the pictures read so far.
      if (value.type == ProjectValue::Type::Text) {
        pictures = {value.text};
      } else if (value.type == ProjectValue::Type::List) {
        pictures = value.items;
      } else {
        fail(setting.line, key, kNeedsValue);
      }
      if (pictures.empty()) fail(setting.line, key, kNeedsPictures);
      for (std::string& picture : pictures) {
        // Rewritten in place, so the existence test, the command line and the inputs all use the
        // same path.
        picture = PathInProject(project, picture);
        // With an error code exists does not throw; a path that cannot be examined gives false and
        // is reported as missing.
        std::error_code error;
        if (!fs::exists(EntryPath(picture), error))
          fail(setting.line, key, kPictureMissing + VisibleName(picture));
      }
      lines["pictures"] = setting.line;
      continue;
    }
    const std::string option = OptionOf(key);
    // Run options are treated as unknown keys, matching AssetSettingsOf, which leaves them out
    // when it writes an asset.
    const std::optional<bool> takesValue = IsRunOption(key) ? std::nullopt : OptionTakesValue(option);
    if (!takesValue) fail(setting.line, key, kProjectUnknownKey);
    lines[option] = setting.line;
    keys[option] = key;
    if (!*takesValue) {
      if (value.type != ProjectValue::Type::Boolean) fail(setting.line, key, kNeedsBoolean);
      // A flag set to false adds no word, which is the same as leaving the key out.
      if (value.boolean) options.push_back(option);
      continue;
    }
    std::string text;
    if (value.type == ProjectValue::Type::Integer || value.type == ProjectValue::Type::Text) {
      text = value.text;
    } else if (value.type == ProjectValue::Type::List && (key == "palette" || key == "colours")) {
      // Only these two keys may be lists: [0, 1, 2, 3] becomes "0,1,2,3", the form the options
      // split again. The same text written as a string is accepted too.
      for (const std::string& item : value.items) text += (text.empty() ? "" : ",") + item;
    } else {
      fail(setting.line, key, kNeedsValue);
    }
    if (IsPathKey(key)) {
      // Tested before the path is rewritten, because afterwards "-" could no longer be recognised.
      if (text == "-") fail(setting.line, key, kNoStandardOutput);
      text = PathInProject(project, text);
      if (key == "palette-file") {
        std::error_code error;
        if (!fs::exists(text, error)) fail(setting.line, key, kPaletteFileMissing + VisibleName(text));
      }
    }
    // Comes after the path handling, so the value checked is exactly the one that goes on the
    // command line.
    check(setting, option, text);
    if (key == "name") spriteName = text;
    options.insert(options.end(), {option, text});
  }
  // Reached when the asset has no pictures key at all, so the asset's own line is named. It also
  // guarantees that pictures.front() exists further down.
  if (pictures.empty()) fail(asset.line, "pictures", kNeedsPictures);

  // The command must come first, since ParseArguments takes the first bare word as the command and
  // the later ones as files.
  result.args.push_back(command);
  result.args.insert(result.args.end(), options.begin(), options.end());
  result.args.insert(result.args.end(), pictures.begin(), pictures.end());
  try {
    result.options = ParseArguments(result.args);
  } catch (const UsageError& usage) {
    // A reason that concerns several values names the first of them that the asset gives.
    int line = asset.line;
    std::string key;
    // Searches the untranslated message for option names. A dash counts only at the start of a
    // word: at the beginning, after a space or after a quote. In "--palette-beside: Graphics
    // 2-ben" the dash at 0 starts the name "--palette-beside", while the one in "2-ben" follows a
    // digit and is skipped.
    for (std::size_t at = usage.message.find('-'); at != std::string::npos;
         at = usage.message.find('-', at + 1)) {
      if (at > 0 && usage.message[at - 1] != ' ' && usage.message[at - 1] != '\'') continue;
      std::size_t end = at;
      while (end < usage.message.size() &&
             (std::isalnum(static_cast<unsigned char>(usage.message[end])) ||
              usage.message[end] == '-'))
        ++end;
      // An option the message mentions but the asset does not set has no line, so the search goes
      // on to the next one.
      const auto found = lines.find(usage.message.substr(at, end - at));
      if (found != lines.end()) {
        line = found->second;
        key = keys[found->first];
        break;
      }
    }
    const std::string reason = Translate(usage.message, language);
    // With no key found the error stands at the asset's line and keeps its whole text; with a key,
    // the option's name in front would only repeat it.
    fail(line, key, key.empty() ? reason : WithoutOption(reason));
  }
  // The files this asset reads: the pictures in their order, then the palette file when there is
  // one.
  for (const std::string& picture : pictures) result.inputs.push_back(EntryPath(picture));
  if (result.options.paletteFile) result.inputs.push_back(*result.options.paletteFile);
  // Without a name setting the first picture's file name is used, less its folder and extension:
  // "art/hero.png" gives "hero".
  result.name = !spriteName.empty() ? spriteName : fs::path(EntryPath(pictures.front())).stem().string();
  return result;
}

// ---- a command line as an asset ---------------------------------------------------------

std::vector<ProjectSetting> AssetSettingsOf(const std::vector<std::string>& args,
                                            const std::string& projectPath) {
  std::vector<ProjectSetting> settings;
  const auto put = [&](ProjectSetting setting) {
    // A key given twice keeps its last value, as the command line does.
    const auto same = std::find_if(settings.begin(), settings.end(), [&](const ProjectSetting& s) {
      // Tolerances carry their name in the key, as "tolerance." and the name, so different ones
      // stand side by side and only the same one is replaced. The replacing setting moves to the
      // end of the list.
      return s.key == setting.key;
    });
    if (same != settings.end()) settings.erase(same);
    settings.push_back(std::move(setting));
  };
  const auto plain = [](const std::string& text) {
    ProjectValue value;
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Integer only if the number prints back as the same text. "12" qualifies, while "007" would
    // return as 7 and is therefore kept as Text, so no spelling is lost.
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
    // Asked first for each word, so options are recognised wherever they stand; a word unknown to
    // the table is the command if none was seen, otherwise a picture.
    const std::optional<bool> takesValue = OptionTakesValue(arg);
    if (!takesValue) {
      if (!commandSeen) {
        commandSeen = true;
        if (arg != "save") put({"command", "", "", plain(arg), 0});
      } else {
        pictures.push_back(PathForProject(projectPath, arg));
      }
      continue;
    }
    const std::string key = KeyOfOption(arg);
    // Takes the value along with its option. This has to happen before the run options are
    // skipped, or the value of a skipped option would be read as the command or a picture.
    const std::string value = *takesValue && i + 1 < args.size() ? args[++i] : std::string();
    if (IsRunOption(key)) continue;
    if (key == "screen") {  // cas --screen PICTURE: the picture, as screen takes it
      pictures.push_back(PathForProject(projectPath, value));
      continue;
    }
    // A flag on the command line can only switch something on, so its setting is written as true
    // and never as false.
    if (!*takesValue) {
      ProjectValue flag;
      flag.type = ProjectValue::Type::Boolean;
      flag.boolean = true;
      put({key, "", "", flag, 0});
    } else if (key == "tolerance") {
      const std::size_t eq = value.find('=');
      const std::string name = value.substr(0, eq);
      // For "e=5" the key is "tolerance.e", the table "tolerance", the entry "e" and the value the
      // Integer 5, the type AssetCommandLine demands for this table.
      put({"tolerance." + name, "tolerance", name, plain(value.substr(eq + 1)), 0});
    } else if (IsPathKey(key)) {
      // Not sent through plain, which would make an Integer of a file named 12.
      ProjectValue path;
      path.text = PathForProject(projectPath, value);
      put({key, "", "", path, 0});
    } else {
      put({key, "", "", plain(value), 0});
    }
  }
  // All pictures become one list, whether they came as bare words or through --screen, in the
  // order they were given. It is put last, after the other settings.
  ProjectValue list;
  list.type = ProjectValue::Type::List;
  list.items = pictures;
  put({"pictures", "", "", list, 0});
  return settings;
}

}  // namespace korvanta::cli
