#include "image/png_reader.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace korvanta {
namespace {

constexpr std::size_t kSignatureSize = 8;
// Ancillary chunks (text, profiles) may not make libpng hold more than this at once.
constexpr png_alloc_size_t kMaxChunkMemory = 8u << 20;

// Everything the libpng calls touch, as plain C data: a libpng error leaves through longjmp,
// which must never jump over a C++ object with a destructor. The rows go to the caller's sink
// one at a time, from a frame of their own: the longjmp never passes through the sink, and the
// sink reports its own failures by returning false instead of throwing through libpng. The
// buffers are malloc'd and freed by the caller, whichever way the decoding ended.
struct PngDecoding {
  // The file comes from memory (data, size, position) or from an open file read as libpng
  // asks for it, so that nothing but the rows in hand is held.
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
  std::FILE* file;
  png_uint_32 maxWidth;  // the limits the caller decodes up to
  png_uint_32 maxHeight;
  bool headerRead;
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  int colorType;
  bool hasAlpha;         // alpha channel or tRNS
  std::size_t rowBytes;  // after the transformations: BGR, RGBA (8 bits) or BGRA (16 bits)
  std::uint8_t* pixels;  // one row, or height rows for an interlaced file
  // Called once the layout is known (false refuses the file), then with every row in order.
  bool (*start)(void* sink, const PngDecoding& d);
  bool (*row)(void* sink, png_uint_32 y, const std::uint8_t* bytes);
  void* sink;
  // Why the decoding stopped, when it did: one of picture_file.h's reasons.
  std::optional<MessageId> reason;
};

// The next length bytes of the file; false when it ends before them.
bool TakeBytes(PngDecoding* d, std::uint8_t* out, std::size_t length) {
  if (d->file != nullptr) return std::fread(out, 1, length, d->file) == length;
  if (length > d->size - d->position) return false;
  std::memcpy(out, d->data + d->position, length);
  d->position += length;
  return true;
}

void ReadInput(png_structp png, png_bytep out, png_size_t length) {
  auto* d = static_cast<PngDecoding*>(png_get_io_ptr(png));
  if (!TakeBytes(d, out, length)) {
    d->reason = kReasonCutShort;
    png_error(png, "unexpected end of data");
  }
}

bool IsChunkLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What follows the image data, read once libpng has delivered every row and checked the last
// image data chunk: the file must go on with a chunk, and if that is the end chunk, the end
// chunk must be whole. Nothing after it is read: ancillary chunks there (text, however
// large) and trailing junk cost nothing, while a file cut after its image data stays refused.
bool WellEndedAfterImageData(PngDecoding* d) {
  std::uint8_t header[8];
  if (!TakeBytes(d, header, sizeof header)) return false;
  if (!std::all_of(header + 4, header + 8, IsChunkLetter)) return false;
  if (std::memcmp(header + 4, "IEND", 4) != 0) return true;
  static const std::uint8_t kEndChunk[8] = {0, 0, 0, 0, 'I', 'E', 'N', 'D'};
  static const std::uint8_t kEndCrc[4] = {0xAE, 0x42, 0x60, 0x82};
  std::uint8_t crc[4];
  return std::memcmp(header, kEndChunk, 8) == 0 && TakeBytes(d, crc, sizeof crc) &&
         std::memcmp(crc, kEndCrc, 4) == 0;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  // libpng's own words are English; the user gets the kind of damage in theirs.
  if (auto* d = static_cast<PngDecoding*>(png_get_io_ptr(png));
      d != nullptr && !d->reason.has_value()) {
    d->reason = message != nullptr && std::strstr(message, "CRC") ? kReasonBadCrc : kReasonDamaged;
  }
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// The whole libpng session: header, transformations, every row (all interlace passes), then
// the look at what follows the image data. Returns false for anything libpng or the sink
// refuses.
// A plain file is decoded row by row into one row buffer; an interlaced one needs the whole
// picture at once, its passes filling the rows in turn.
bool DecodeWithLibpng(PngDecoding* d) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, d, ReadInput);
  // The caller has already refused larger pictures; this keeps libpng itself within them.
  png_set_user_limits(png, d->maxWidth, d->maxHeight);
  png_set_chunk_malloc_max(png, kMaxChunkMemory);
  // Every chunk's CRC is still checked (a bad one refuses the file) and inflate still refuses
  // broken deflate data; only zlib's Adler-32 over the inflated bytes is skipped, a sum that
  // the CRC over the same bytes compressed makes redundant against damage in the file.
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  // Stored values are the pixel values, and nothing but the pixels is used: every ancillary
  // chunk except tRNS (gamma, profiles, text of any size, unknown ones) is skipped unread,
  // never inflated or kept, so nothing in it can change a sample, refuse a file or take
  // memory. The cache limit keeps none even if a chunk slipped through.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_chunk_cache_max(png, 1);

  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &d->width, &d->height, &d->bitDepth, &d->colorType, &interlace, nullptr,
               nullptr);
  d->headerRead = true;
  d->hasAlpha =
      (d->colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  // Always RGB or RGBA at 8 or 16 bits: palette and low-depth grey expanded, tRNS made alpha.
  // Rows without alpha come in the Bitmap's blue-green-red order, ready to copy; 8-bit RGBA
  // rows are reordered in the same step that splits off the alpha.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  if (d->bitDepth == 16 || !d->hasAlpha) png_set_bgr(png);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const std::size_t sampleBytes = d->bitDepth == 16 ? 2 : 1;
  d->rowBytes = png_get_rowbytes(png, info);
  if (d->rowBytes != std::size_t{d->width} * (d->hasAlpha ? 4 : 3) * sampleBytes) {
    png_error(png, "unexpected row layout");
  }
  if (!d->start(d->sink, *d)) png_error(png, "out of memory");
  if (passes == 1) {
    d->pixels = static_cast<std::uint8_t*>(std::malloc(d->rowBytes));
    if (d->pixels == nullptr) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < d->height; ++y) {
      png_read_row(png, d->pixels, nullptr);
      if (!d->row(d->sink, y, d->pixels)) png_error(png, "out of memory");
    }
  } else {
    d->pixels = static_cast<std::uint8_t*>(std::malloc(d->rowBytes * d->height));
    if (d->pixels == nullptr) png_error(png, "out of memory");
    for (int pass = 0; pass < passes; ++pass) {
      for (png_uint_32 y = 0; y < d->height; ++y) {
        png_read_row(png, d->pixels + y * d->rowBytes, nullptr);
      }
    }
    for (png_uint_32 y = 0; y < d->height; ++y) {
      if (!d->row(d->sink, y, d->pixels + y * d->rowBytes)) png_error(png, "out of memory");
    }
  }
  // The last row has finished the image data (its checksum checked); what follows is not
  // handed to libpng, which would read every chunk up to the end chunk.
  png_destroy_read_struct(&png, &info, nullptr);
  if (WellEndedAfterImageData(d)) return true;
  if (!d->reason) d->reason = kReasonCutShort;
  return false;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// 16 bits to 8 with rounding: (v * 255 + 32767) / 65535 equals v / 257 rounded to nearest,
// since v mod 257 is an integer and so v / 257 never ends in exactly one half.
std::uint8_t Sample16(const std::uint8_t* at) {
  const std::uint32_t v = (std::uint32_t{at[0]} << 8) | at[1];
  return static_cast<std::uint8_t>((v * 255 + 32767) / 65535);
}

std::string DepthText(int bitDepth, int colorType) {
  const char* kind = "RGB";
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
      kind = "grey";
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      kind = "grey + alpha";
      break;
    case PNG_COLOR_TYPE_PALETTE:
      kind = "indexed";
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      kind = "RGBA";
      break;
    default:
      break;
  }
  return std::to_string(bitDepth) + " bit " + kind;
}

// 8-bit RGBA pixels to blue-green-red bytes and an alpha row, four pixels a step as whole
// words: this runs over every pixel of every RGBA file.
void SplitRgba(const std::uint8_t* in, std::uint8_t* bgr, std::uint8_t* alpha, int width) {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    const auto load = [](const std::uint8_t* at) {
      std::uint32_t word;
      std::memcpy(&word, at, 4);
      return word;
    };
    const auto store = [](std::uint8_t* at, std::uint32_t word) { std::memcpy(at, &word, 4); };
    // A pixel word holds R, G, B, A from its low byte up; byte-swapped and shifted it holds
    // B, G, R in its low three bytes.
    const auto blueGreenRed = [](std::uint32_t pixel) { return __builtin_bswap32(pixel) >> 8; };
    for (; x + 4 <= width; x += 4, in += 16, bgr += 12, alpha += 4) {
      const std::uint32_t p0 = load(in), p1 = load(in + 4), p2 = load(in + 8), p3 = load(in + 12);
      const std::uint32_t c0 = blueGreenRed(p0), c1 = blueGreenRed(p1), c2 = blueGreenRed(p2),
                          c3 = blueGreenRed(p3);
      store(bgr, c0 | c1 << 24);
      store(bgr + 4, c1 >> 8 | c2 << 16);
      store(bgr + 8, c2 >> 16 | c3 << 8);
      store(alpha, p0 >> 24 | (p1 >> 24) << 8 | (p2 >> 24) << 16 | (p3 >> 24) << 24);
    }
  }
  for (; x < width; ++x, in += 4, bgr += 3, ++alpha) {
    bgr[0] = in[2];
    bgr[1] = in[1];
    bgr[2] = in[0];
    *alpha = in[3];
  }
}

// Takes the decoded rows into the Bitmap: colour bytes straight into its rows, alpha a row
// at a time. Nothing here may throw into libpng, so failures become false.
struct PngSink {
  Bitmap bitmap;
  std::vector<std::uint8_t> alpha;  // one row
  bool sixteen = false;
  bool hasAlpha = false;

  static bool Start(void* self, const PngDecoding& d) noexcept {
    auto& sink = *static_cast<PngSink*>(self);
    try {
      // Every row is written, so the pixel memory is not cleared first.
      sink.bitmap = Bitmap::ForOverwrite(static_cast<int>(d.width), static_cast<int>(d.height),
                                         PixelFormat::TrueColor24);
      sink.sixteen = d.bitDepth == 16;
      sink.hasAlpha = d.hasAlpha;
      if (sink.hasAlpha) sink.alpha.resize(d.width);
      return true;
    } catch (...) {
      return false;
    }
  }

  static bool Row(void* self, png_uint_32 y, const std::uint8_t* in) noexcept {
    auto& sink = *static_cast<PngSink*>(self);
    try {
      const int width = sink.bitmap.Width();
      std::uint8_t* out = sink.bitmap.Row(static_cast<int>(y));
      if (!sink.sixteen && !sink.hasAlpha) {
        std::memcpy(out, in, 3 * static_cast<std::size_t>(width));
        return true;
      }
      const int channels = sink.hasAlpha ? 4 : 3;
      if (sink.sixteen) {
        for (int x = 0; x < width; ++x, in += 2 * channels, out += 3) {
          out[0] = Sample16(in);
          out[1] = Sample16(in + 2);
          out[2] = Sample16(in + 4);
          if (sink.hasAlpha) sink.alpha[static_cast<std::size_t>(x)] = Sample16(in + 6);
        }
      } else {
        SplitRgba(in, out, sink.alpha.data(), width);
      }
      if (sink.hasAlpha) sink.bitmap.SetAlphaRow(static_cast<int>(y), sink.alpha.data());
      return true;
    } catch (...) {
      return false;
    }
  }
};

}  // namespace

namespace {

// IHDR must come first, at a fixed place: the size is judged from it before libpng starts,
// so a picture too large for us is never decoded (and libpng, capped at our limits, could
// not take memory for it anyway). start holds the file's first bytes.
bool DeclaresTooLarge(const std::uint8_t* start, std::size_t size, const PictureLimits& limits,
                      PictureReadResult& result) {
  static const std::uint8_t kIhdrStart[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (size < kSignatureSize + 8 + 13 ||
      std::memcmp(start + kSignatureSize, kIhdrStart, sizeof kIhdrStart) != 0) {
    return false;
  }
  const std::uint32_t width = BigEndian32(start + 16);
  const std::uint32_t height = BigEndian32(start + 20);
  if (width > 0 && height > 0 && width <= PNG_UINT_31_MAX && height <= PNG_UINT_31_MAX &&
      (width > static_cast<std::uint32_t>(limits.width) ||
       height > static_cast<std::uint32_t>(limits.height))) {
    result.status = PictureStatus::TooLarge;
    result.width = static_cast<int>(width);
    result.height = static_cast<int>(height);
    return true;
  }
  return false;
}

PictureReadResult Decode(PngDecoding& decoding) {
  PictureReadResult result;
  result.container = "PNG";
  PngSink sink;
  decoding.start = PngSink::Start;
  decoding.row = PngSink::Row;
  decoding.sink = &sink;
  const bool decoded = DecodeWithLibpng(&decoding);
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> pixels(decoding.pixels, std::free);
  if (decoding.headerRead) {
    result.width = static_cast<int>(decoding.width);
    result.height = static_cast<int>(decoding.height);
    result.depth = DepthText(decoding.bitDepth, decoding.colorType);
  }
  if (!decoded) {
    result.reason = decoding.reason.value_or(kReasonDamaged);
    return result;
  }
  result.status = PictureStatus::Ok;
  result.frames.push_back(std::move(sink.bitmap));
  return result;
}

}  // namespace

PictureReadResult ReadPng(const std::uint8_t* data, std::size_t size,
                          const PictureLimits& limits) {
  PictureReadResult result;
  result.container = "PNG";
  if (DeclaresTooLarge(data, size, limits, result)) return result;
  PngDecoding decoding{};
  decoding.maxWidth = static_cast<png_uint_32>(limits.width);
  decoding.maxHeight = static_cast<png_uint_32>(limits.height);
  decoding.data = data;
  decoding.size = size;
  return Decode(decoding);
}

PictureReadResult ReadPngFile(std::FILE* file, const PictureLimits& limits) {
  PictureReadResult result;
  result.container = "PNG";
  std::uint8_t start[kSignatureSize + 8 + 13];
  const std::size_t startSize = std::fread(start, 1, sizeof start, file);
  if (DeclaresTooLarge(start, startSize, limits, result)) return result;
  if (std::fseek(file, 0, SEEK_SET) != 0) return result;
  PngDecoding decoding{};
  decoding.maxWidth = static_cast<png_uint_32>(limits.width);
  decoding.maxHeight = static_cast<png_uint_32>(limits.height);
  decoding.file = file;
  return Decode(decoding);
}

}  // namespace korvanta
