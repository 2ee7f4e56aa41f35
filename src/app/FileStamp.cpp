#include "app/FileStamp.h"

#include <sys/stat.h>

namespace korvanta::app {

FileStamp StampOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  FileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
  return stamp;
}

std::vector<FileStamp> StampsOf(const std::vector<std::string>& paths) {
  std::vector<FileStamp> stamps;
  stamps.reserve(paths.size());
  for (const std::string& path : paths) stamps.push_back(StampOf(path));
  return stamps;
}

std::optional<std::string> ChangedFile(const std::vector<std::string>& paths,
                                       const std::vector<FileStamp>& stamps) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i >= stamps.size() || StampOf(paths[i]) != stamps[i]) return paths[i];
  }
  return std::nullopt;
}

}  // namespace korvanta::app
