#pragma once
// An entry of the selection: a picture file's path, or one picture of a file that holds
// several (a frame of an animated GIF, a frame of a sprite sheet). The frame number follows
// the path after a NUL byte, which no path can hold, so an entry is still the path wherever
// the file itself is meant.
#include <string>
#include <vector>

namespace korvanta {

// path alone for number 0; otherwise path + NUL + the number (1-based).
std::string FrameEntry(const std::string& path, int number);
// The file of an entry.
std::string EntryPath(const std::string& entry);
// The frame number of an entry, 0 for a whole file.
int EntryFrame(const std::string& entry);
// The files of a selection, each once.
std::vector<std::string> EntryPaths(const std::vector<std::string>& entries);

}  // namespace korvanta
