#include "core/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "core/errors.h"
#include "core/output_paths.h"
#include "core/text_encoding.h"

namespace korvanta {
namespace {

thread_local OutputBatch* currentBatch = nullptr;

std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The permissions a file created by the user gets: 0666 less the umask. Read once; the umask
// is set back at once.
mode_t NewFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// Where a finished file goes: a symbolic link is followed, so that writing through a link
// replaces the file it names (as writing into it always did) and keeps the link.
std::string PlaceFor(const std::string& target) {
  std::error_code error;
  if (!std::filesystem::is_symlink(target, error)) return target;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(target, error);
  return error ? target : resolved.string();
}

struct Opened {
  std::FILE* file = nullptr;
  std::string temporary;  // empty when the target itself was opened
};

Opened OpenForWriting(const std::string& target, const std::string& placeAt) {
  struct stat existing {};
  const bool exists = ::stat(placeAt.c_str(), &existing) == 0;
  Opened opened;
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device, a FIFO or a terminal: written in place. A folder fails here with its reason.
    errno = 0;
    opened.file = std::fopen(placeAt.c_str(), "wb");
    if (opened.file == nullptr) throw EInOutError(IoErrorMessage(errno, target));
  } else {
    const std::string folder = FolderOfPath(placeAt);
    const std::string name = placeAt.substr(placeAt.find_last_of('/') + 1);
    std::string pattern = folder + "/." + name + ".korvanta-XXXXXX";
    errno = 0;
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) throw EInOutError(IoErrorMessage(errno, target));
    // A replaced file keeps its permissions; a new one gets what the user's umask allows.
    ::fchmod(descriptor, exists ? (existing.st_mode & 07777) : NewFileMode());
    opened.file = ::fdopen(descriptor, "wb");
    if (opened.file == nullptr) {
      const int error = errno;
      ::close(descriptor);
      ::unlink(pattern.c_str());
      throw EInOutError(IoErrorMessage(error, target));
    }
    opened.temporary = pattern;
  }
  // Our own buffer gathers the bytes; a second one in the C library would only copy them again.
  std::setvbuf(opened.file, nullptr, _IONBF, 0);
  return opened;
}

// Writes a whole block; the errno of the failure, or 0.
int WriteBlock(std::FILE* file, const void* data, std::size_t size) {
  if (size == 0) return 0;
  errno = 0;
  if (std::fwrite(data, 1, size, file) == size) return 0;
  return errno != 0 ? errno : EIO;
}

// Renames a staged file over its place; the errno of the failure, or 0.
int PutInPlace(const std::string& temporary, const std::string& placeAt) {
  errno = 0;
  if (std::rename(temporary.c_str(), placeAt.c_str()) == 0) return 0;
  return errno != 0 ? errno : EIO;
}

Message ReadErrorMessage(int errnoValue, const std::string& path) {
  switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
      return Message(MessageId::FileMissing, VisibleName(path));
    case EACCES:
    case EPERM:
      return Message(MessageId::NoReadPermission, VisibleName(path));
    default:
      return Message(MessageId::FileUnreadable, VisibleName(path));
  }
}

}  // namespace

Message IoErrorMessage(int errnoValue, const std::string& path) {
  const std::string shown = VisibleName(path);
  switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
      return Message(MessageId::FolderMissing, VisibleName(FolderOfPath(path)));
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
      return Message(MessageId::NoWritePermission, shown);
    case EISDIR:
      return Message(MessageId::IsAFolder, shown);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return Message(MessageId::DiskFull, shown);
    case ENAMETOOLONG:
      return Message(MessageId::BadFileName, shown);
    case EMFILE:
    case ENFILE:
      return Message(MessageId::TooManyOpenFiles, shown);
    default:
      return Message(MessageId::FileUnwritable, shown);
  }
}

// ---- OutputFile ---------------------------------------------------------------------------

OutputFile::~OutputFile() {
  // A file never closed is one whose writing was interrupted: its target stays as it was.
  Abandon();
}

void OutputFile::Abandon() noexcept {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  used_ = 0;
}

void OutputFile::Open(const std::string& path) {
  // The previous file's last bytes are written now; their failure must not go unseen.
  Close();
  if (OutputBatch* batch = OutputBatch::Current()) batch->CheckTarget(path);
  const std::string placeAt = PlaceFor(path);
  Opened opened = OpenForWriting(path, placeAt);
  file_ = opened.file;
  temporary_ = std::move(opened.temporary);
  target_ = path;
  placeAt_ = placeAt;
  // Only the bytes put in are ever written out: the buffer needs no clearing.
  if (!buffer_) buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
  used_ = 0;
}

void OutputFile::Fail(int error) {
  const std::string target = target_;
  Abandon();
  throw EInOutError(IoErrorMessage(error, target));
}

void OutputFile::Flush() {
  const std::size_t size = used_;
  used_ = 0;  // bytes that failed once are not tried again
  if (const int error = WriteBlock(file_, buffer_.get(), size); error != 0) Fail(error);
}

void OutputFile::PutSlow(const void* data, std::size_t size) {
  if (file_ == nullptr) throw EInOutError(MessageId::FileNotOpen);
  Flush();
  if (size < kBufferSize) {
    std::memcpy(buffer_.get(), data, size);
    used_ = size;
  } else if (const int error = WriteBlock(file_, data, size); error != 0) {
    Fail(error);
  }
}

void OutputFile::PutSpans(const ByteSpan* spans, std::size_t count) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < count; ++i) total += spans[i].size;
  if (file_ == nullptr || total <= kBufferSize - used_) {
    for (std::size_t i = 0; i < count; ++i) Put(spans[i].data, spans[i].size);
    return;
  }
  // The stream is unbuffered (OpenForWriting), so its descriptor may be written directly once
  // the gathered bytes are out.
  Flush();
  const int descriptor = ::fileno(file_);
  constexpr std::size_t kBatch = 1024;  // IOV_MAX on Linux
  iovec vectors[kBatch];
  std::size_t next = 0;
  std::size_t skip = 0;  // bytes of spans[next] already written
  while (next < count) {
    int n = 0;
    for (std::size_t i = next; i < count && n < static_cast<int>(kBatch); ++i) {
      const std::size_t from = i == next ? skip : 0;
      if (spans[i].size == from) continue;
      vectors[n++] = {const_cast<std::uint8_t*>(spans[i].data) + from, spans[i].size - from};
    }
    if (n == 0) break;
    const ssize_t written = ::writev(descriptor, vectors, n);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail(written < 0 && errno != 0 ? errno : EIO);
    // On past what went out: a short write resumes inside its span.
    auto left = static_cast<std::size_t>(written);
    while (next < count && left >= spans[next].size - skip) {
      left -= spans[next].size - skip;
      skip = 0;
      ++next;
    }
    skip += left;
  }
}

// Writes the last bytes, closes, and puts the file in place (or stages it in the batch). A full
// disk shows here at the latest; then the staged file is deleted and the target kept.
void OutputFile::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  const std::size_t size = used_;
  used_ = 0;
  const std::string temporary = std::move(temporary_);
  temporary_.clear();
  int error = WriteBlock(file, buffer_.get(), size);
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  if (error == 0 && !closed) error = errno != 0 ? errno : EIO;
  if (error != 0) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    throw EInOutError(IoErrorMessage(error, target_));
  }
  if (temporary.empty()) return;
  if (OutputBatch* batch = OutputBatch::Current()) {
    batch->Stage({temporary, placeAt_, target_});
    return;
  }
  if (const int renameError = PutInPlace(temporary, placeAt_); renameError != 0) {
    ::unlink(temporary.c_str());
    throw EInOutError(IoErrorMessage(renameError, target_));
  }
}

void TextFile::WriteLine(std::string_view utf8Text) {
  std::string line = Utf8ToCp1250(utf8Text);
  line += "\r\n";
  Put(line.data(), line.size());
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  BinFile out;
  out.Open(path);
  for (const char c : bytes) out.WriteByte(static_cast<std::uint8_t>(c));
  out.Close();
}

// ---- OutputBatch --------------------------------------------------------------------------

OutputBatch::OutputBatch() : outer_(currentBatch) { currentBatch = this; }

OutputBatch::OutputBatch(const std::vector<std::string>& inputs) : OutputBatch() {
  for (const std::string& input : inputs) AddInput(input);
}

OutputBatch::~OutputBatch() {
  for (const Staged& staged : staged_) ::unlink(staged.temporary.c_str());
  if (currentBatch == this) currentBatch = outer_;
}

void OutputBatch::Detach() {
  if (currentBatch == this) currentBatch = outer_;
}

std::vector<std::string> OutputBatch::StagedTargets() const {
  std::vector<std::string> targets;
  for (const Staged& staged : staged_) targets.push_back(staged.target);
  return targets;
}

std::uintmax_t OutputBatch::StagedBytes() const {
  std::uintmax_t bytes = 0;
  for (const Staged& staged : staged_) {
    struct stat file {};
    if (::stat(staged.temporary.c_str(), &file) == 0) bytes += static_cast<std::uintmax_t>(file.st_size);
  }
  return bytes;
}

OutputBatch* OutputBatch::Current() { return currentBatch; }

OutputBatch& OutputBatch::Root() {
  OutputBatch* batch = this;
  while (batch->outer_ != nullptr) batch = batch->outer_;
  return *batch;
}

void OutputBatch::AddInput(const std::string& path) { Root().inputs_.push_back(path); }

void OutputBatch::CheckTarget(const std::string& target) {
  OutputBatch& root = Root();
  for (const std::string& input : root.inputs_) {
    if (SameFile(target, input))
      throw EInOutError(Message(kOutputIsInputWarning, VisibleName(target)));
  }
  for (const std::string& earlier : root.targets_) {
    if (SameFile(target, earlier))
      throw EInOutError(Message(kOutputTwiceWarning, VisibleName(target)));
  }
  root.targets_.push_back(target);
}

void OutputBatch::Commit() {
  if (done_) return;
  done_ = true;
  if (outer_ != nullptr) {
    for (Staged& staged : staged_) outer_->Stage(std::move(staged));
    staged_.clear();
    return;
  }
  std::vector<Staged> staged = std::move(staged_);
  staged_.clear();
  std::vector<const Staged*> created;   // put in place where no file was
  std::vector<const Staged*> replaced;  // put in place over an earlier file
  for (std::size_t i = 0; i < staged.size(); ++i) {
    struct stat existing {};
    const bool existed = ::lstat(staged[i].placeAt.c_str(), &existing) == 0;
    const int error = PutInPlace(staged[i].temporary, staged[i].placeAt);
    if (error == 0) {
      (existed ? replaced : created).push_back(&staged[i]);
      continue;
    }
    // Undo what can be undone: the staged files left and the files that are new.
    for (std::size_t k = i; k < staged.size(); ++k) ::unlink(staged[k].temporary.c_str());
    for (const Staged* file : created) ::unlink(file->placeAt.c_str());
    Message message = IoErrorMessage(error, staged[i].target);
    if (!replaced.empty()) {
      std::string names;
      for (const Staged* file : replaced) names += " " + VisibleName(file->target);
      message = Message(MessageId::AlreadyReplaced, message, names);
    }
    throw EInOutError(message);
  }
}

// ---- reading ------------------------------------------------------------------------------

std::string ReadWholeFile(const std::string& path, std::size_t limit) {
  // O_NONBLOCK: a FIFO opens at once instead of waiting for a writer, and is then refused
  // below as not a regular file. errno is taken right after the call that failed.
  errno = 0;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) throw EInOutError(ReadErrorMessage(errno, path));
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    throw EInOutError(Message(MessageId::NotRegularFile, VisibleName(path)));
  }
  if (static_cast<std::uint64_t>(info.st_size) > limit) {
    ::close(descriptor);
    throw EInOutError(Message(MessageId::FileTooLargeSized, static_cast<long long>(info.st_size),
                              std::to_string(limit), VisibleName(path)));
  }
  std::string text;
  text.resize(static_cast<std::size_t>(info.st_size));
  std::size_t got = 0;
  int error = 0;
  // The size was read before; a file that grows meanwhile is read on, up to the limit.
  bool tooLarge = false;
  for (;;) {
    if (got == text.size()) {
      if (text.size() >= limit) {
        char probe = 0;
        tooLarge = ::read(descriptor, &probe, 1) > 0;
        break;
      }
      text.resize(std::min(limit, text.size() + 64 * 1024));
    }
    const ssize_t n = ::read(descriptor, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno != 0 ? errno : EIO;
      break;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(descriptor);
  if (error != 0) throw EInOutError(ReadErrorMessage(error, path));
  if (tooLarge) {
    throw EInOutError(Message(MessageId::FileTooLarge, limit, VisibleName(path)));
  }
  text.resize(got);
  return text;
}

}  // namespace korvanta
