#pragma once
// What the project commands share: an asset's keys as options, and the build's texts as
// messages. The asset read as a command line and back is in project_assets.cpp, changes to the
// project file in project_edit.cpp, the build in project_build.cpp.
#include <filesystem>
#include <string>

#include "core/messages.h"

namespace korvanta::cli {

namespace fs = std::filesystem;

// The build's own texts are Hungarian phrases that the phrase table puts into English; the
// core's arrive as messages.
inline Message AsMessage(const Message& text) {
  return text;
}
inline Message AsMessage(MessageId id) {
  return id;
}
inline Message AsMessage(const std::string& text) {
  return Message::Verbatim(text);
}
inline Message AsMessage(const char* text) {
  return Message::Verbatim(text);
}

// Keys that hold a path: written from the project's folder, read from the current one.
inline bool IsPathKey(const std::string& key) {
  return key == "output" || key == "out-dir" || key == "palette-file" || key == "palette-out";
}

// Options that concern one run of the tool, not an asset.
inline bool IsRunOption(const std::string& key) {
  return key == "quiet" || key == "deps" || key == "help" || key == "version" ||
         key == "add-to-project" || key == "o" || key == "h";
}

inline std::string OptionOf(const std::string& key) { return key == "output" ? "-o" : "--" + key; }

// A [[screen]] asset is a title screen (screen, or the cassette that shows it); a [[sprite]]
// asset is saved or made into drawing routines.
inline bool IsScreenCommand(const std::string& command) {
  return command == "screen" || command == "cas";
}


}  // namespace korvanta::cli
