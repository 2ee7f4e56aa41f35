#include "core/file_output.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/errors.h"
#include "core/text_encoding.h"

namespace korvanta {
namespace {

std::FILE* OpenForWriting(const std::string& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw EInOutError(IoErrorMessage(errno));
  return file;
}

// Closes and reports the failure of the final flush, which is where a full disk shows.
void CloseChecked(std::FILE*& file) {
  if (file == nullptr) return;
  errno = 0;
  const bool flushed = std::fflush(file) == 0;
  const int flushErrno = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeErrno = errno;
  file = nullptr;
  if (!flushed) throw EInOutError(IoErrorMessage(flushErrno));
  if (!closed) throw EInOutError(IoErrorMessage(closeErrno));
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
  if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::Open(const std::string& path) {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  file_ = OpenForWriting(path);
}

void OutputFile::Put(const void* data, std::size_t size) {
  if (file_ == nullptr) throw EInOutError("File not open");
  errno = 0;
  if (std::fwrite(data, 1, size, file_) != size) throw EInOutError(IoErrorMessage(errno));
}

void OutputFile::Close() { CloseChecked(file_); }

void TextFile::WriteLine(std::string_view utf8Text) {
  std::string line = Utf8ToCp1250(utf8Text);
  line += "\r\n";
  Put(line.data(), line.size());
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError(IoErrorMessage(errno));
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace korvanta
