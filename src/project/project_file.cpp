#include "project/project_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/file_output.h"

#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 1
#include <toml++/toml.h>

namespace korvanta {
namespace {

namespace fs = std::filesystem;

int LineOf(const toml::node& node) { return static_cast<int>(node.source().begin.line); }
int LineOf(const toml::key& key) { return static_cast<int>(key.source().begin.line); }

class Reader {
 public:
  explicit Reader(std::string path) : path_(std::move(path)) {}

  [[noreturn]] void Fail(int line, const std::string& key, const Message& text) const {
    throw EProjectError(ProjectMessage(path_, line, key, text));
  }

  // A scalar (or a list of scalars) as a command line would carry it.
  ProjectValue Value(const toml::node& node, const std::string& key) const {
    ProjectValue value;
    if (const auto* flag = node.as_boolean()) {
      value.type = ProjectValue::Type::Boolean;
      value.boolean = flag->get();
    } else if (const auto* number = node.as_integer()) {
      value.type = ProjectValue::Type::Integer;
      value.text = std::to_string(number->get());
    } else if (const auto* text = node.as_string()) {
      value.type = ProjectValue::Type::Text;
      value.text = text->get();
    } else if (const auto* list = node.as_array()) {
      value.type = ProjectValue::Type::List;
      for (const toml::node& item : *list) {
        if (const auto* itemNumber = item.as_integer()) {
          value.items.push_back(std::to_string(itemNumber->get()));
        } else if (const auto* itemText = item.as_string()) {
          value.items.push_back(itemText->get());
        } else {
          Fail(LineOf(item), key, kProjectBadValueType);
        }
      }
    } else {
      Fail(LineOf(node), key, kProjectBadValueType);
    }
    return value;
  }

  // The settings of one table ([defaults] or an asset), tables inside it flattened.
  std::vector<ProjectSetting> Settings(const toml::table& table) const {
    std::vector<ProjectSetting> settings;
    for (auto&& [key, node] : table) {
      const std::string name(key.str());
      if (const auto* inner = node.as_table()) {
        for (auto&& [entryKey, entryNode] : *inner) {
          ProjectSetting setting;
          setting.table = name;
          setting.entry = std::string(entryKey.str());
          setting.key = name + "." + setting.entry;
          if (entryNode.is_table() || entryNode.is_array()) Fail(LineOf(entryKey), setting.key, kProjectBadValueType);
          setting.value = Value(entryNode, setting.key);
          setting.line = LineOf(entryKey);
          settings.push_back(std::move(setting));
        }
        continue;
      }
      ProjectSetting setting;
      setting.key = name;
      setting.value = Value(node, name);
      setting.line = LineOf(key);
      settings.push_back(std::move(setting));
    }
    // The library keeps a table's keys in name order; the file's order reads better in
    // messages (the first fault of an asset is the one nearest its top).
    std::stable_sort(settings.begin(), settings.end(),
                     [](const ProjectSetting& a, const ProjectSetting& b) { return a.line < b.line; });
    return settings;
  }

 private:
  std::string path_;
};

bool IsBareKey(const std::string& key) {
  if (key.empty()) return false;
  for (const char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::string KeyText(const std::string& key) { return IsBareKey(key) ? key : TomlString(key); }

std::string ValueText(const ProjectValue& value) {
  switch (value.type) {
    case ProjectValue::Type::Boolean:
      return value.boolean ? "true" : "false";
    case ProjectValue::Type::Integer:
      return value.text;
    case ProjectValue::Type::Text:
      return TomlString(value.text);
    case ProjectValue::Type::List: {
      std::string text = "[";
      for (std::size_t i = 0; i < value.items.size(); ++i)
        text += (i == 0 ? "" : ", ") + TomlString(value.items[i]);
      return text + "]";
    }
  }
  return {};
}

}  // namespace

Message ProjectMessage(const std::string& path, int line, const std::string& key,
                       const Message& text) {
  const std::string place = path + ":" + std::to_string(line);
  if (key.empty()) return Message(MessageId::NamedThing, place, text);
  return Message(MessageId::NamedThing, place, Message(MessageId::NamedThing, key, text));
}

Project ParseProject(const std::string& text, const std::string& path) {
  const Reader reader(path);
  toml::table root;
  try {
    root = toml::parse(text, path);
  } catch (const toml::parse_error& error) {
    reader.Fail(static_cast<int>(error.source().begin.line), "",
                Message(kProjectBadToml, std::string(error.description())));
  }
  Project project;
  project.path = path;
  project.folder = fs::path(path).parent_path().string();

  const toml::node* version = root.get("version");
  if (version == nullptr) reader.Fail(1, "version", kProjectVersionMissing);
  const auto* versionNumber = version->as_integer();
  if (versionNumber == nullptr || versionNumber->get() != kProjectVersion) {
    std::string given = versionNumber ? std::to_string(versionNumber->get()) : "?";
    if (const auto* versionText = version->as_string()) given = versionText->get();
    reader.Fail(LineOf(*version), "version", Message(kProjectVersionUnknown, given));
  }

  std::vector<ProjectSetting> defaults;
  for (auto&& [key, node] : root) {
    const std::string name(key.str());
    if (name == "version") continue;
    if (name == "defaults") {
      const auto* table = node.as_table();
      if (table == nullptr) reader.Fail(LineOf(key), name, kProjectUnknownTable);
      defaults = reader.Settings(*table);
      continue;
    }
    const auto* list = node.as_array();
    if ((name != "sprite" && name != "screen") || list == nullptr || !list->is_array_of_tables())
      reader.Fail(LineOf(key), name, kProjectUnknownTable);
  }
  // The sprites first, then the title screens, each kind in the file's order.
  for (const char* kind : {"sprite", "screen"}) {
    const auto* assets = root.get_as<toml::array>(kind);
    if (assets == nullptr) continue;
    int number = 0;
    for (const toml::node& node : *assets) {
      const toml::table& table = *node.as_table();
      ProjectAsset asset;
      asset.kind = kind;
      asset.number = ++number;
      asset.line = LineOf(node);
      std::vector<ProjectSetting> own = reader.Settings(table);
      for (const ProjectSetting& setting : defaults) {
        bool overridden = false;
        for (const ProjectSetting& mine : own) overridden = overridden || mine.key == setting.key;
        if (!overridden) asset.settings.push_back(setting);
      }
      for (ProjectSetting& setting : own) asset.settings.push_back(std::move(setting));
      project.assets.push_back(std::move(asset));
    }
  }
  return project;
}

Project ReadProject(const std::string& path) { return ParseProject(ReadWholeFile(path), path); }

std::string PathInProject(const Project& project, const std::string& path) {
  if (path.empty() || project.folder.empty() || fs::path(path).is_absolute()) return path;
  return (fs::path(project.folder) / path).lexically_normal().string();
}

std::string PathForProject(const std::string& projectPath, const std::string& path) {
  const fs::path folder = fs::absolute(fs::path(projectPath)).parent_path().lexically_normal();
  const fs::path file = fs::absolute(fs::path(path)).lexically_normal();
  const fs::path relative = file.lexically_relative(folder);
  return relative.empty() ? file.string() : relative.string();
}

std::string TomlString(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string AssetText(const std::string& kind, const std::vector<ProjectSetting>& settings) {
  std::string text = "[[" + kind + "]]\n";
  std::vector<std::string> tables;
  for (const ProjectSetting& setting : settings) {
    if (setting.table.empty()) {
      text += KeyText(setting.key) + " = " + ValueText(setting.value) + "\n";
    } else if (std::find(tables.begin(), tables.end(), setting.table) == tables.end()) {
      tables.push_back(setting.table);
    }
  }
  // A table's entries inline, on one line: the asset stays one block of keys.
  for (const std::string& table : tables) {
    std::string entries;
    for (const ProjectSetting& setting : settings) {
      if (setting.table != table) continue;
      entries += (entries.empty() ? "" : ", ") + KeyText(setting.entry) + " = " +
                 ValueText(setting.value);
    }
    text += KeyText(table) + " = { " + entries + " }\n";
  }
  return text;
}

std::string NewProjectText() {
  return "# Korvanta project: every asset with its pictures and settings.\n"
         "# korvanta-cli build writes them all.\n"
         "version = " +
         std::to_string(kProjectVersion) + "\n\n[defaults]\n";
}

}  // namespace korvanta
