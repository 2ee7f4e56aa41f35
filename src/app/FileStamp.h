#pragma once
// What the window remembers of each picture file it opened, to notice a file replaced or
// rewritten on disk before it saves what it shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvanta::app {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = -1;
  std::int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at path; a file that cannot be examined gets an empty stamp.
FileStamp StampOf(const std::string& path);
std::vector<FileStamp> StampsOf(const std::vector<std::string>& paths);
// The first of paths whose stamp differs from the one taken at the open, if any.
std::optional<std::string> ChangedFile(const std::vector<std::string>& paths,
                                       const std::vector<FileStamp>& stamps);

}  // namespace korvanta::app
