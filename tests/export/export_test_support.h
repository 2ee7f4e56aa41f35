#pragma once
// Helpers shared by the sprite export tests and the command-line save tests: pictures written
// as small BMP files, a scratch folder, a scripted user interface that records every call.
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
#include "convert/load_picture.h"
#include "core/settings.h"
#include "core/types.h"
#include "core/user_interface.h"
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

// An uncompressed bottom-up BMP with the common 40-byte header. pixel(x, y) gives the index
// (4 and 8 bits) or 0xRRGGBB (24 bits) of pixel x of row y, row 0 at the top.
inline Bytes EncodeTestBmp(int bitsPerPixel, int width, int height,
                           const std::function<std::uint32_t(int, int)>& pixel) {
  const int tableEntries = bitsPerPixel == 24 ? 0 : (1 << bitsPerPixel);
  const int rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
  const std::uint32_t offset = 14 + 40 + 4 * tableEntries;
  const std::uint32_t size = offset + static_cast<std::uint32_t>(rowBytes * height);
  Bytes out;
  auto put16 = [&](std::uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
  };
  auto put32 = [&](std::uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  out.push_back('B');
  out.push_back('M');
  put32(size);
  put32(0);
  put32(offset);
  put32(40);
  put32(static_cast<std::uint32_t>(width));
  put32(static_cast<std::uint32_t>(height));
  put16(1);
  put16(static_cast<std::uint32_t>(bitsPerPixel));
  put32(0);
  put32(static_cast<std::uint32_t>(rowBytes * height));
  put32(2835);
  put32(2835);
  put32(static_cast<std::uint32_t>(tableEntries));
  put32(0);
  // The colour table: the TVC's colours for the first 16 entries (blue, green, red, 0).
  for (int i = 0; i < tableEntries; ++i) {
    const std::uint8_t bright = (i & 8) ? 255 : 128;
    out.push_back((i & 1) ? bright : 0);
    out.push_back((i & 4) ? bright : 0);
    out.push_back((i & 2) ? bright : 0);
    out.push_back(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    Bytes row(static_cast<std::size_t>(rowBytes), 0);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = pixel(x, y);
      if (bitsPerPixel == 24) {
        row[static_cast<std::size_t>(3 * x)] = v & 0xFF;
        row[static_cast<std::size_t>(3 * x + 1)] = (v >> 8) & 0xFF;
        row[static_cast<std::size_t>(3 * x + 2)] = (v >> 16) & 0xFF;
      } else if (bitsPerPixel == 8) {
        row[static_cast<std::size_t>(x)] = v & 0xFF;
      } else {
        row[static_cast<std::size_t>(x / 2)] |= (x % 2 == 0) ? ((v & 0xF) << 4) : (v & 0xF);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// A 4-bit picture from rows of colour indexes, top row first.
inline Bytes IndexedBmp(const std::vector<std::vector<int>>& rows) {
  return EncodeTestBmp(4, static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                       [&](int x, int y) { return static_cast<std::uint32_t>(rows[y][x]); });
}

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

// One recorded call of the user interface.
struct UiCall {
  std::string kind;  // status, error, question, confirm, message, save-dialog, unreadable
  std::string text;
  friend bool operator==(const UiCall&, const UiCall&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const UiCall& call) {
  return out << call.kind << ": " << call.text;
}

// Answers the dialogs from its fields and records every call in order.
class ScriptedUi : public UserInterface {
 public:
  std::vector<UiCall> calls;
  std::optional<std::string> saveFileName;  // the save dialog's answer; nothing = cancel
  bool confirm = true;

  void ShowStatus(const std::string& text) override { calls.push_back({"status", text}); }
  void ShowError(const std::string& text) override { calls.push_back({"error", text}); }
  bool AskYesNo(const std::string& text) override {
    calls.push_back({"question", text});
    return true;
  }
  bool ConfirmSave(const std::string& text) override {
    calls.push_back({"confirm", text});
    return confirm;
  }
  void ShowMessage(const std::string& text) override { calls.push_back({"message", text}); }
  std::optional<std::string> AskSaveFileName(SaveDialogKind,
                                             const std::string& proposedName) override {
    calls.push_back({"save-dialog", proposedName});
    return saveFileName;
  }
  void PictureUnreadable(const std::string& path) override {
    calls.push_back({"unreadable", path});
  }

  std::vector<std::string> Texts(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const UiCall& call : calls) {
      if (call.kind == kind) texts.push_back(call.text);
    }
    return texts;
  }
};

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
