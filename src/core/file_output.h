#pragma once
// The one way output files are written. Failures raise EInOutError with the system's
// description of the failure ("File access denied", "Disk full", ...).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvanta {

// An output file created (or emptied) on Open and closed on Close or destruction; the
// system's failures become EInOutError. Bytes gather in one buffer per file and reach the
// system a buffer at a time, so a failure may show at a later write or only at Close.
class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  OutputFile() = default;
  ~OutputFile();  // writes what is buffered and closes, without raising
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Closes a file still open first, raising its failure (then no new file is opened).
  void Open(const std::string& path);
  void Close();  // raises when the last buffered bytes cannot be written
  bool IsOpen() const { return file_ != nullptr; }

 protected:
  void Put(const void* data, std::size_t size) {
    if (file_ != nullptr && size <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
      return;
    }
    PutSlow(data, size);
  }

 private:
  void PutSlow(const void* data, std::size_t size);
  void Flush();  // raises

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// Text lines ended by CR LF, encoded as Windows-1250.
class TextFile : public OutputFile {
 public:
  void WriteLine(std::string_view utf8Text);
};

// Binary output, a byte at a time.
class BinFile : public OutputFile {
 public:
  void WriteByte(std::uint8_t value) { Put(&value, 1); }
  void WriteBytes(const std::vector<std::uint8_t>& bytes) { Put(bytes.data(), bytes.size()); }
};

// The EInOutError message for an errno value.
std::string IoErrorMessage(int errnoValue);

// Whole-file helpers for tests and small outputs.
std::string ReadWholeFile(const std::string& path);  // raises EInOutError

}  // namespace korvanta
