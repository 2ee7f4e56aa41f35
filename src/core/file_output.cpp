#include "core/file_output.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "core/errors.h"
#include "core/text_encoding.h"

namespace korvanta {
namespace {

std::FILE* OpenForWriting(const std::string& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw EInOutError(IoErrorMessage(errno));
  // Our own buffer gathers the bytes; a second one in the C library would only copy them again.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

// Writes a whole block; the errno of the failure, or 0.
int WriteBlock(std::FILE* file, const void* data, std::size_t size) {
  if (size == 0) return 0;
  errno = 0;
  if (std::fwrite(data, 1, size, file) == size) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace

std::string IoErrorMessage(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
      return "Path not found";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return "File access denied";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "Disk full";
    case ENAMETOOLONG:
      return "Invalid filename";
    case EMFILE:
    case ENFILE:
      return "Too many open files";
    case 0:
      return "I/O error";
    default:
      return std::strerror(errnoValue);
  }
}

OutputFile::~OutputFile() {
  // What was written so far is kept, as after a failure that leaves a command early; a
  // failure here has nobody to go to.
  if (file_ == nullptr) return;
  WriteBlock(file_, buffer_.get(), used_);
  std::fclose(file_);
}

void OutputFile::Open(const std::string& path) {
  // The previous file's last bytes are written now; their failure must not go unseen.
  Close();
  file_ = OpenForWriting(path);
  if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferSize);
  used_ = 0;
}

void OutputFile::Flush() {
  const std::size_t size = used_;
  used_ = 0;  // bytes that failed once are not tried again
  if (const int error = WriteBlock(file_, buffer_.get(), size); error != 0) {
    throw EInOutError(IoErrorMessage(error));
  }
}

void OutputFile::PutSlow(const void* data, std::size_t size) {
  if (file_ == nullptr) throw EInOutError("File not open");
  Flush();
  if (size < kBufferSize) {
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
  } else if (const int error = WriteBlock(file_, data, size); error != 0) {
    throw EInOutError(IoErrorMessage(error));
  }
}

// Closes and reports the failure of the final write, which is where a full disk shows.
void OutputFile::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  const std::size_t size = used_;
  used_ = 0;
  const int writeError = WriteBlock(file, buffer_.get(), size);
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  const int closeErrno = errno;
  if (writeError != 0) throw EInOutError(IoErrorMessage(writeError));
  if (!closed) throw EInOutError(IoErrorMessage(closeErrno));
}

void TextFile::WriteLine(std::string_view utf8Text) {
  std::string line = Utf8ToCp1250(utf8Text);
  line += "\r\n";
  Put(line.data(), line.size());
}

std::string ReadWholeFile(const std::string& path) {
  // errno is taken right after the call that failed: a value left over from earlier work
  // would name the wrong failure.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) throw EInOutError(IoErrorMessage(errno));
  std::string text;
  char block[16 * 1024];
  int error = 0;
  for (;;) {
    errno = 0;
    const std::size_t got = std::fread(block, 1, sizeof block, file);
    text.append(block, got);
    if (got < sizeof block) {
      if (std::ferror(file)) error = errno != 0 ? errno : EIO;
      break;
    }
  }
  std::fclose(file);
  if (error != 0) throw EInOutError(IoErrorMessage(error));
  return text;
}

}  // namespace korvanta
