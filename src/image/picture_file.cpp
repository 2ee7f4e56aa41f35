#include "image/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image/bmp_reader.h"
#include "image/gif_reader.h"
#include "image/png_reader.h"

namespace korvanta {
namespace {

// No picture we accept comes near this; a larger file is refused unread.
constexpr long kMaxPictureFileSize = 64L << 20;

enum class Container { Bmp, Png, Gif, Unknown };

Container Identify(const std::uint8_t* data, std::size_t size) {
  static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Container::Bmp;
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) return Container::Png;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)) {
    return Container::Gif;
  }
  return Container::Unknown;
}

// The depth text of a BMP, as its reader names the file's storage.
std::string BmpDepthText(const BmpReadResult& bmp) {
  if (bmp.status != BmpStatus::Ok) return "";
  return bmp.depth;
}

PictureStatus ToPictureStatus(BmpStatus status) {
  switch (status) {
    case BmpStatus::Ok:
      return PictureStatus::Ok;
    case BmpStatus::OtherFormat:
      return PictureStatus::OtherFormat;
    case BmpStatus::TooLarge:
      return PictureStatus::TooLarge;
    case BmpStatus::Unreadable:
      break;
  }
  return PictureStatus::Unreadable;
}

PictureReadResult FromBmp(BmpReadResult bmp) {
  PictureReadResult result;
  result.status = ToPictureStatus(bmp.status);
  result.width = bmp.width;
  result.height = bmp.height;
  result.container = "BMP";
  result.depth = BmpDepthText(bmp);
  if (bmp.status == BmpStatus::Ok) result.frames.push_back(std::move(bmp.bitmap));
  if (result.status == PictureStatus::Unreadable) result.reason = kReasonDamagedBmp;
  return result;
}

PictureReadResult Refused(Message reason) {
  PictureReadResult result;
  result.reason = std::move(reason);
  return result;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

PictureReadResult ReadPicture(const std::uint8_t* data, std::size_t size,
                              const PictureLimits& limits) {
  switch (Identify(data, size)) {
    case Container::Bmp:
      return FromBmp(ReadBmp(data, size, limits));
    case Container::Png:
      return ReadPng(data, size, limits);
    case Container::Gif:
      return ReadGif(data, size, limits);
    case Container::Unknown:
      break;
  }
  return Refused(kReasonNotAPicture);
}

PictureReadResult ReadPictureFile(const std::string& path, const PictureLimits& limits) {
  // Only a regular file is a picture. Opened without waiting, so that a FIFO or a device
  // under a picture's name is refused at once instead of blocking the command or the window.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return Refused(errno == ENOENT   ? Message(kReasonMissing)
                   : errno == EACCES ? Message(kReasonNoAccess)
                                     : Message());
  }
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return Refused(kReasonNotRegular);
  }
  const std::unique_ptr<std::FILE, FileCloser> file(::fdopen(descriptor, "rb"));
  if (file == nullptr) {
    ::close(descriptor);
    return Refused(Message());
  }
  std::uint8_t start[8] = {};
  const std::size_t startSize = std::fread(start, 1, sizeof start, file.get());
  // A BMP is read by its own file reader, which takes only the bytes the picture needs.
  const Container container = Identify(start, startSize);
  if (container == Container::Bmp) return FromBmp(ReadBmpFile(path, limits));
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return PictureReadResult{};
  const long size = std::ftell(file.get());
  if (size < 0 || size > kMaxPictureFileSize || std::fseek(file.get(), 0, SEEK_SET) != 0) {
    return Refused(size > kMaxPictureFileSize ? Message(kReasonFileTooLarge) : Message());
  }
  // A PNG is streamed: only the rows being decoded are in memory.
  if (container == Container::Png) return ReadPngFile(file.get(), limits);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
    return Refused(kReasonCutShort);
  }
  return ReadPicture(bytes.data(), bytes.size(), limits);
}

}  // namespace korvanta
