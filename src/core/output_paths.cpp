#include "core/output_paths.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/picture_entry.h"

namespace korvanta {
namespace {

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string NormalisedAbsolute(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  return absolute.lexically_normal().string();
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name == "." || name == "..") return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || IsControl(c)) return false;
  }
  return true;
}

std::string VisibleName(const std::string& name) {
  std::string shown = name;
  for (char& c : shown) {
    if (IsControl(c)) c = '?';
  }
  return shown;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat statA {};
  struct stat statB {};
  if (::stat(a.c_str(), &statA) == 0 && ::stat(b.c_str(), &statB) == 0) {
    return statA.st_dev == statB.st_dev && statA.st_ino == statB.st_ino;
  }
  return NormalisedAbsolute(a) == NormalisedAbsolute(b);
}

std::optional<std::string> OutputOverPicture(const std::vector<std::string>& outputs,
                                             const std::vector<std::string>& pictures) {
  for (const std::string& output : outputs) {
    for (const std::string& picture : pictures) {
      if (SameFile(output, EntryPath(picture))) return output;
    }
  }
  return std::nullopt;
}

}  // namespace korvanta
