#pragma once
// The project file (korvanta.toml): every asset of a game, each with its pictures and its
// settings, read and appended to. This layer knows the file's shape (version, [defaults], one
// [[sprite]] table per asset, values that are booleans, integers, text, lists of those, or a
// table of integers) and where each value stands; what the keys mean is the front end's
// business, which checks them against its own option table.
#include <string>
#include <vector>

#include "core/errors.h"

namespace korvanta {

inline constexpr int kProjectVersion = 1;
inline constexpr const char* kProjectFileName = "korvanta.toml";

// A fault in a project file; the message names the file, the line and the key:
// "korvanta.toml:7: mode: 2, 4 vagy 16 kell, nem '5'".
class EProjectError : public KorvantaError {
 public:
  explicit EProjectError(Message message) : KorvantaError("EProjectError", std::move(message)) {}
};

// One value of an asset, as written in the file.
struct ProjectValue {
  enum class Type { Boolean, Integer, Text, List };
  Type type = Type::Text;
  bool boolean = false;
  std::string text;                // Integer and Text: the value as a command line carries it
  std::vector<std::string> items;  // List: each item as text (text or integer items)
};

// One setting of an asset. A table's entries are settings of their own: the key
// "tolerance.red" has the table "tolerance" and the entry "red".
struct ProjectSetting {
  std::string key;    // as the messages name it
  std::string table;  // the table an entry belongs to; empty for a plain key
  std::string entry;  // the entry's own name inside the table
  ProjectValue value;
  int line = 0;
};

struct ProjectAsset {
  std::string kind;  // "sprite"
  int number = 0;    // 1-based among the assets of its kind
  int line = 0;      // the line of its table's header
  // The [defaults] first, each left out where the asset gives the same key, then the asset's
  // own, in the file's order.
  std::vector<ProjectSetting> settings;
};

struct Project {
  std::string path;    // the project file as named
  std::string folder;  // the folder its relative paths start from ("" for the current one)
  std::vector<ProjectAsset> assets;
};

// Reads and checks the file's shape; raises EProjectError naming the file, the line and the key
// (bad TOML, a missing or unknown version, an unknown table, a value of a type no setting has).
Project ReadProject(const std::string& path);
// Reads the text of a project file named path (for the messages).
Project ParseProject(const std::string& text, const std::string& path);

// The message of a fault at a line of the project: "FILE:LINE: KEY: text".
Message ProjectMessage(const std::string& path, int line, const std::string& key,
                       const Message& text);

// A path written in the project, as seen from the current folder.
std::string PathInProject(const Project& project, const std::string& path);
// A path given from the current folder, as the project file at projectPath writes it.
std::string PathForProject(const std::string& projectPath, const std::string& path);

// The text of one asset's table, ready to be appended to a project file.
std::string AssetText(const std::string& kind, const std::vector<ProjectSetting>& settings);
// The text of a new project file holding no asset yet.
std::string NewProjectText();

// A TOML string holding text (quoted, escaped).
std::string TomlString(const std::string& text);

inline constexpr MessageId kProjectVersionMissing = MessageId::ProjectVersionMissing;
inline constexpr MessageId kProjectVersionUnknown = MessageId::ProjectVersionUnknown;
inline constexpr MessageId kProjectBadToml = MessageId::ProjectBadToml;
inline constexpr MessageId kProjectUnknownKey = MessageId::ProjectUnknownKey;
inline constexpr MessageId kProjectUnknownTable = MessageId::ProjectUnknownTable;
inline constexpr MessageId kProjectBadValueType = MessageId::ProjectBadValueType;
inline constexpr MessageId kProjectNoFile = MessageId::ProjectUnreadable;

}  // namespace korvanta
