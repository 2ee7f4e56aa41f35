#pragma once
// The one way output files are written. Failures raise EInOutError naming the file and the
// system's reason ("Megtelt a lemez: out/hero.inc").
//
// A file is written whole or not at all: the bytes go to a temporary file beside the target,
// which replaces the target only when it is closed without a failure. Inside an OutputBatch
// the replacement waits for the batch's Commit, so a command that fails half way leaves every
// earlier file of the run as it was. Targets that are not regular files (a terminal, /dev/null,
// a FIFO) are written directly: there is nothing to replace.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages.h"

namespace korvanta {

class OutputBatch;

// Bytes that lie elsewhere, written as they are (the rows of a picture).
struct ByteSpan {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

// An output file staged on Open and put in place on Close (or, inside a batch, on the
// batch's Commit); the system's failures become EInOutError. Bytes gather in one buffer per
// file and reach the system a buffer at a time, so a failure may show at a later write or only
// at Close. A file destroyed without Close is abandoned: its target stays as it was.
class OutputFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  OutputFile() = default;
  ~OutputFile();  // abandons a file still open, without raising
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Closes a file still open first, raising its failure (then no new file is opened).
  void Open(const std::string& path);
  void Close();  // raises when the last bytes cannot be written or the file not put in place
  bool IsOpen() const { return file_ != nullptr; }
  // The file being written (the target as named on Open).
  const std::string& Target() const { return target_; }

 protected:
  void Put(const void* data, std::size_t size) {
    if (file_ != nullptr && size <= kBufferSize - used_) {
      std::memcpy(buffer_.get() + used_, data, size);
      used_ += size;
      return;
    }
    PutSlow(data, size);
  }
  // Writes the spans in order. Large amounts go from where they lie to the system in one call
  // for many spans (after the bytes gathered before them), without a copy into the buffer.
  void PutSpans(const ByteSpan* spans, std::size_t count);

 private:
  void PutSlow(const void* data, std::size_t size);
  void Flush();  // raises
  [[noreturn]] void Fail(int error);  // abandons the file, raises EInOutError

  void Abandon() noexcept;

  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string target_;     // as named on Open, for messages
  std::string placeAt_;    // where the finished file goes (a symbolic link followed)
  std::string temporary_;  // the staged file, or empty when written directly
};

// The outputs of one command, put in place together. While a batch lives, files closed in this
// thread wait for its Commit; a batch destroyed without Commit deletes them, so a failed run
// writes nothing. Batches nest: an inner one hands its files to the outer one on Commit, and
// only the outermost puts them in place.
//
// A batch also knows the files the command reads: opening an output that is one of them, or
// that is an output already opened in the batch, is refused before a byte is written.
class OutputBatch {
 public:
  OutputBatch();
  explicit OutputBatch(const std::vector<std::string>& inputs);
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  void AddInput(const std::string& path);
  // Puts every file in place (outermost batch), or hands them to the outer batch. When one
  // cannot be put in place, the files put in place that did not exist before are deleted
  // again, and the error names the file and those that remain replaced.
  void Commit();
  // The batch of this thread, or null.
  static OutputBatch* Current();
  // True while files wait for Commit.
  bool HasStaged() const { return !staged_.empty(); }
  // The files waiting for Commit, as named when opened, and their size in bytes together.
  std::vector<std::string> StagedTargets() const;
  std::uintmax_t StagedBytes() const;
  // Stops being this thread's batch, so that another thread may commit or drop it (a build
  // runs each asset in a worker thread and puts their files in place only once all are done).
  void Detach();

 private:
  friend class OutputFile;
  struct Staged {
    std::string temporary;
    std::string placeAt;
    std::string target;
  };
  OutputBatch& Root();
  void CheckTarget(const std::string& target);
  void Stage(Staged staged) { staged_.push_back(std::move(staged)); }

  OutputBatch* outer_ = nullptr;
  bool done_ = false;
  std::vector<std::string> inputs_;
  std::vector<std::string> targets_;
  std::vector<Staged> staged_;
};

// The text of a refusal to write over a file the command reads (or writes twice).
inline constexpr MessageId kOutputIsInputWarning = MessageId::OutputIsInput;
inline constexpr MessageId kOutputTwiceWarning = MessageId::OutputTwice;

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
  void WriteSpans(const std::vector<ByteSpan>& spans) { PutSpans(spans.data(), spans.size()); }
};

// The EInOutError message for an errno value and the file it concerns (a missing folder is
// named as the folder).
Message IoErrorMessage(int errnoValue, const std::string& path);

// Reads a whole regular file of at most limit bytes; raises EInOutError naming the file for
// anything else (a missing file, a folder, a FIFO or device, a larger file). A FIFO is never
// opened, so a name that is one cannot block the command.
std::string ReadWholeFile(const std::string& path,
                          std::size_t limit = std::size_t{512} * 1024 * 1024);

// Writes bytes to a file through the layer (staged, checked, in the current batch).
void WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace korvanta
