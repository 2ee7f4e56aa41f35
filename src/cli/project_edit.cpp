#include "cli/project_commands.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>

#include "convert/chain/tolerances.h"
#include "core/file_output.h"
#include "core/picture_entry.h"
#include "cli/translations.h"
#include "export/sprite_layouts.h"
#include "cli/project_parts.h"

namespace korvanta::cli {
namespace {

// A key of [defaults] that a command line leaves out: the value that keeps the command line's
// own setting, or nothing when that setting cannot be written as a value.
std::optional<ProjectValue> CommandLineDefault(const ProjectSetting& setting,
                                               const std::string& command) {
  ProjectValue value;
  if (setting.table == "tolerance") {
    const int index = ToleranceIndexByCliName(setting.entry);
    if (index < 0) return std::nullopt;
    value.type = ProjectValue::Type::Integer;
    value.text = std::to_string(kDefaultColorTolerances[static_cast<std::size_t>(index)]);
    return value;
  }
  const std::optional<bool> takesValue = OptionTakesValue(OptionOf(setting.key));
  if (takesValue && !*takesValue) {
    value.type = ProjectValue::Type::Boolean;
    return value;
  }
  static const std::map<std::string, std::string> texts = {
      {"format", "inc"}, {"syntax", "pasmo"}, {"compress", "none"}, {"match", "chain"},
      {"dither", "none"}, {"dither-strength", "100"}, {"frames", "0x0"}, {"command", "save"}};
  if (setting.key == "mode") {
    value.type = ProjectValue::Type::Integer;
    value.text = command == "draw-code" ? "16" : "4";
    return value;
  }
  const auto found = texts.find(setting.key);
  if (found == texts.end()) return std::nullopt;
  value.type = found->second == "100" ? ProjectValue::Type::Integer : ProjectValue::Type::Text;
  value.text = found->second;
  return value;
}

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
  if (text.empty()) return settings;
  std::string command = "save";
  for (const ProjectSetting& setting : settings)
    if (setting.key == "command") command = setting.value.text;
  const std::vector<ProjectSetting> defaults =
      ParseProject(text + "\n[[sprite]]\n", path).assets.back().settings;
  for (const ProjectSetting& setting : defaults) {
    const bool given = std::any_of(settings.begin(), settings.end(),
                                   [&](const ProjectSetting& s) { return s.key == setting.key; });
    if (given) continue;
    const std::optional<ProjectValue> value = CommandLineDefault(setting, command);
    if (!value) {
      throw EProjectError(ProjectMessage(path, setting.line, setting.key,
                                         Message::Verbatim(kDefaultsCannotBeUndone + setting.key)));
    }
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
  const Project written = ParseProject(text, path);
  OutputBatch batch;
  WriteWholeFile(path, text);
  batch.Commit();
  return written.assets.size();
}

}  // namespace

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
    text += "\n";
  }
  return WriteProject(path, text + "\n" + AssetText(KindOf(settings), settings));
}

void ReplaceAsset(const std::string& path, std::size_t index, const std::vector<std::string>& args) {
  const std::string text = ReadWholeFile(path);
  const Project project = ParseProject(text, path);
  if (index >= project.assets.size())
    throw EProjectError(ProjectMessage(path, 1, "", Message::Verbatim(kNoSuchAsset)));
  // The asset's lines: from its header to the next table that is not one of its own.
  std::vector<std::string> lines;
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
  const std::string& path = *options.addToProject;
  try {
    const std::size_t count = AppendAsset(path, args);
    if (!options.quiet)
      out << Message(MessageId::AssetAdded, path, std::to_string(count)).In(language) << '\n';
  } catch (const KorvantaError& failure) {
    err << Translate(failure.Text().In(language), language) << '\n';
    return 1;
  }
  return 0;
}

std::vector<std::string> WindowCommandLine(const ConverterState& state, const Settings& settings) {
  std::vector<std::string> args = {"save"};
  const auto add = [&](std::initializer_list<std::string> words) {
    args.insert(args.end(), words.begin(), words.end());
  };
  const int mode = settings.graphicsMode;
  add({"--mode", mode == kGraphics2 ? "2" : mode == kGraphics4 ? "4" : "16"});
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
  if (mode == kGraphics4 && settings.graphics4Colors[0] >= 0) {
    add({"--colours", list(settings.graphics4Colors)});
  } else if (mode == kGraphics4 && settings.paletteSelection[0] >= 0) {
    add({"--palette", list(settings.paletteSelection)});
  }
  if (mode == kGraphics2 && settings.graphics2Colors[0] >= 0)
    add({"--colours", list(settings.graphics2Colors)});
  if (settings.matchMethod == kMatchNearest) add({"--match", "nearest"});
  static const char* const kDithers[] = {"none", "floyd-steinberg", "atkinson", "bayer4", "bayer8"};
  if (settings.dither != kDitherNone) add({"--dither", kDithers[settings.dither]});
  if (settings.ditherStrength != 100)
    add({"--dither-strength", std::to_string(settings.ditherStrength)});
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
  if (binary && !settings.binaryOutputFolder.empty()) add({"--out-dir", settings.binaryOutputFolder});
  if (binary && !settings.binaryOutputFile.empty() && settings.binaryOutputFolder.empty())
    add({"-o", settings.binaryOutputFile});
  for (const std::string& file : EntryPaths(state.selection)) args.push_back(file);
  return args;
}

}  // namespace korvanta::cli
