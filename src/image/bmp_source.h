#pragma once
// Where the BMP reader takes its bytes from: a file, read only where the picture lies and
// straight into the picture's rows, or a block of memory; and the RLE stream read in order
// through a small window. Only the BMP reader's own files include this.
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korvanta::bmp {

// Random access to the bytes of a file or of a memory block, so that one parser serves both
// and a file is read only where the picture lies.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint64_t Size() const = 0;
  // False when the range does not lie wholly inside the source.
  bool ReadAt(std::uint64_t offset, std::uint8_t* dst, std::size_t count) {
    if (offset > Size() || count > Size() - offset) return false;
    if (count == 0) return true;
    bytesRead_ += count;
    return Fetch(offset, dst, count);
  }
  std::uint64_t BytesRead() const { return bytesRead_; }

  // Consecutive ranges from offset on, each into its own place (rows straight into the
  // picture); false when they do not lie wholly inside the source.
  struct Piece {
    std::uint8_t* dst;
    std::size_t count;
  };
  bool ReadPieces(std::uint64_t offset, const std::vector<Piece>& pieces) {
    std::uint64_t total = 0;
    for (const Piece& piece : pieces) total += piece.count;
    if (offset > Size() || total > Size() - offset) return false;
    bytesRead_ += total;
    return FetchPieces(offset, pieces);
  }

 protected:
  // A range already known to lie inside the source, of at least one byte.
  virtual bool Fetch(std::uint64_t offset, std::uint8_t* dst, std::size_t count) = 0;
  virtual bool FetchPieces(std::uint64_t offset, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
      if (piece.count > 0 && !Fetch(offset, piece.dst, piece.count)) return false;
      offset += piece.count;
    }
    return true;
  }

 private:
  std::uint64_t bytesRead_ = 0;
};

class MemorySource : public ByteSource {
 public:
  MemorySource(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint64_t Size() const override { return size_; }

 protected:
  bool Fetch(std::uint64_t offset, std::uint8_t* dst, std::size_t count) override {
    std::memcpy(dst, data_ + offset, count);
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::uint64_t size_;
};

// A file read where the picture lies, with no buffer of its own between the file and the
// picture: rows go from the kernel straight into the bitmap, all of them in one call.
class FileSource : public ByteSource {
 public:
  FileSource(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  std::uint64_t Size() const override { return size_; }

 protected:
  bool Fetch(std::uint64_t offset, std::uint8_t* dst, std::size_t count) override {
    while (count > 0) {
      const ssize_t got = ::pread(descriptor_, dst, count, static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      dst += got;
      offset += static_cast<std::uint64_t>(got);
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }

  bool FetchPieces(std::uint64_t offset, const std::vector<Piece>& pieces) override {
    constexpr std::size_t kBatch = 1024;  // IOV_MAX on Linux
    std::array<iovec, kBatch> vectors;
    for (std::size_t first = 0; first < pieces.size(); first += kBatch) {
      const std::size_t count = std::min(kBatch, pieces.size() - first);
      std::uint64_t total = 0;
      for (std::size_t i = 0; i < count; ++i) {
        vectors[i] = {pieces[first + i].dst, pieces[first + i].count};
        total += pieces[first + i].count;
      }
      const ssize_t got = ::preadv(descriptor_, vectors.data(), static_cast<int>(count),
                                   static_cast<off_t>(offset));
      if (got < 0 || static_cast<std::uint64_t>(got) != total) {
        // Interrupted or short: the same pieces one at a time, which resumes where needed.
        const std::vector<Piece> batch(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                                       pieces.begin() + static_cast<std::ptrdiff_t>(first + count));
        if (!ByteSource::FetchPieces(offset, batch)) return false;
      }
      offset += total;
    }
    return true;
  }

 private:
  int descriptor_;
  std::uint64_t size_;
};

// Reads the RLE stream sequentially through a small fixed window, so a long stream costs no
// picture-sized buffer.
class SequentialReader {
 public:
  SequentialReader(ByteSource& source, std::uint64_t start) : source_(source), next_(start) {}

  bool Next(std::uint8_t& value) {
    if (pos_ == len_ && !Refill()) return false;
    value = window_[pos_++];
    return true;
  }

 private:
  bool Refill() {
    const std::uint64_t size = source_.Size();
    if (next_ >= size) return false;
    len_ = static_cast<std::size_t>(std::min<std::uint64_t>(window_.size(), size - next_));
    if (!source_.ReadAt(next_, window_.data(), len_)) return false;
    next_ += len_;
    pos_ = 0;
    return true;
  }

  ByteSource& source_;
  std::uint64_t next_;
  std::array<std::uint8_t, 4096> window_{};
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

}  // namespace korvanta::bmp
