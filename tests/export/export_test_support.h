#pragma once
// Helpers shared by the sprite export tests and the command-line save tests: pictures written
// as small BMP files, a scratch folder, the user interface of support/.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "convert/converter_state.h"
#include "convert/pictures/load_picture.h"
#include "core/settings.h"
#include "core/types.h"
#include "core/user_interface.h"
#include "support/bmp_builder.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace korvanta::testing {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::filesystem::path& path) {
  const Bytes bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

using TempDir = korvanta::testing_support::TempFolder;

using testing_support::EncodeTestBmp;
using testing_support::IndexedBmp;

inline std::string WriteIndexedBmp(const TempDir& dir, const std::string& name,
                                   const std::vector<std::vector<int>>& rows) {
  const std::string path = dir / name;
  WriteBytes(path, IndexedBmp(rows));
  return path;
}

// A BMP that holds a JPEG: a valid file of a kind the converter does not decode.
inline std::string WriteJpegInBmp(const TempDir& dir, const std::string& name, int width = 4,
                                  int height = 4) {
  Bytes bytes = EncodeTestBmp(24, width, height, [](int, int) { return 0u; });
  bytes[28] = 0;  // bits per pixel: given by the JPEG
  bytes[29] = 0;
  bytes[30] = 4;  // BI_JPEG
  const std::string path = dir / name;
  WriteBytes(path, bytes);
  return path;
}

// A picture of any size whose colour indexes follow a simple pattern.
inline std::string WritePatternBmp(const TempDir& dir, const std::string& name, int width,
                                   int height, int bitsPerPixel = 4) {
  const std::string path = dir / name;
  WriteBytes(path, EncodeTestBmp(bitsPerPixel, width, height, [](int x, int y) {
               return static_cast<std::uint32_t>((x * 7 + y * 3) % 16);
             }));
  return path;
}

using testing_support::ScriptedUi;
using testing_support::UiCall;

// The open command: the selection, the first file loaded and converted, then the sprite name
// field as the user types it afterwards (when given).
inline bool OpenPictures(ConverterState& state, Settings& settings, UserInterface& ui,
                         const std::vector<std::string>& paths,
                         const std::optional<std::string>& typedName = std::nullopt) {
  state.selection = paths;
  if (!LoadBmpFile(state, settings, ui, paths.front(), 0)) return false;
  if (typedName) settings.spriteName = *typedName;
  return true;
}

// How many descriptors of this process are open on path.
inline int OpenDescriptorsOn(const std::filesystem::path& path) {
  std::error_code error;
  const auto target = std::filesystem::weakly_canonical(path, error);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code linkError;
    const auto link = std::filesystem::read_symlink(entry.path(), linkError);
    if (!linkError && link == target) ++count;
  }
  return count;
}

}  // namespace korvanta::testing
