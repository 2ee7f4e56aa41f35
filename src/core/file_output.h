#pragma once
// The one way output files are written. Failures raise EInOutError with the system's
// description of the failure ("File access denied", "Disk full", ...).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace korvanta {

// Text lines ended by CR LF, encoded as Windows-1250.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();  // closes without raising
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  void Open(const std::string& path);  // created, or emptied when it exists
  void WriteLine(std::string_view utf8Text);
  void Close();  // raises when the last buffered lines cannot be written
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

// Binary output, a byte at a time.
class BinFile {
 public:
  BinFile() = default;
  ~BinFile();
  BinFile(const BinFile&) = delete;
  BinFile& operator=(const BinFile&) = delete;

  void Open(const std::string& path);
  void WriteByte(std::uint8_t value);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

// The EInOutError message for an errno value.
std::string IoErrorMessage(int errnoValue);

// Whole-file helpers for tests and small outputs.
std::string ReadWholeFile(const std::string& path);  // raises EInOutError

}  // namespace korvanta
