#include "core/picture_entry.h"

namespace korvanta {

std::string FrameEntry(const std::string& path, int number) {
  if (number <= 0) return path;
  std::string entry = path;
  entry += '\0';
  entry += std::to_string(number);
  return entry;
}

std::string EntryPath(const std::string& entry) {
  return entry.substr(0, entry.find('\0'));
}

int EntryFrame(const std::string& entry) {
  const std::size_t nul = entry.find('\0');
  if (nul == std::string::npos) return 0;
  int number = 0;
  for (std::size_t i = nul + 1; i < entry.size(); ++i) {
    if (entry[i] < '0' || entry[i] > '9' || number > 100000000) return 0;
    number = number * 10 + (entry[i] - '0');
  }
  return number;
}

std::vector<std::string> EntryPaths(const std::vector<std::string>& entries) {
  std::vector<std::string> paths;
  for (const std::string& entry : entries) {
    std::string path = EntryPath(entry);
    if (paths.empty() || paths.back() != path) paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace korvanta
