#include "image/png_reader.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace korvanta {
namespace {

constexpr std::size_t kSignatureSize = 8;
// Ancillary chunks (text, profiles) may not make libpng hold more than this at once.
constexpr png_alloc_size_t kMaxChunkMemory = 8u << 20;

// Everything the libpng calls touch, as plain C data: a libpng error leaves through longjmp,
// which must never jump over a C++ object with a destructor. The buffers are malloc'd and
// freed by the caller, whichever way the decoding ended.
struct PngDecoding {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
  bool headerRead;
  png_uint_32 width;
  png_uint_32 height;
  int bitDepth;
  int colorType;
  bool hasAlpha;         // alpha channel or tRNS
  std::size_t rowBytes;  // after the transformations: RGBA, 8 or 16 bits a sample
  std::uint8_t* pixels;  // height * rowBytes
  png_bytep* rows;       // height row pointers into pixels
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* decoding = static_cast<PngDecoding*>(png_get_io_ptr(png));
  if (length > decoding->size - decoding->position) png_error(png, "unexpected end of data");
  std::memcpy(out, decoding->data + decoding->position, length);
  decoding->position += length;
}

[[noreturn]] void OnPngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

// The whole libpng session: header, transformations, every row (all interlace passes), the
// chunks after the image data. Returns false for anything libpng refuses.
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
  png_set_read_fn(png, d, ReadFromMemory);
  // The caller has already refused larger pictures; this keeps libpng itself within them.
  png_set_user_limits(png, kMaxPictureWidth, kMaxPictureHeight);
  png_set_chunk_malloc_max(png, kMaxChunkMemory);
  // Stored values are the pixel values: these chunks are skipped unread, so nothing in them
  // can change a sample (libpng would only apply them on request anyway) or refuse a file.
  static const png_byte kIgnoredChunks[] = {'g',  'A',  'M', 'A', '\0', 'c',  'H', 'R', 'M',
                                            '\0', 'i',  'C', 'C', 'P',  '\0', 's', 'R', 'G',
                                            'B',  '\0', 's', 'B', 'I',  'T',  '\0'};
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, 5);

  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &d->width, &d->height, &d->bitDepth, &d->colorType, &interlace, nullptr,
               nullptr);
  d->headerRead = true;
  d->hasAlpha =
      (d->colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

  // Always RGBA at 8 or 16 bits: palette and low-depth grey expanded, tRNS made alpha.
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  if (!d->hasAlpha) png_set_add_alpha(png, 0xFFFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);

  const int sampleBytes = d->bitDepth == 16 ? 2 : 1;
  d->rowBytes = png_get_rowbytes(png, info);
  if (d->rowBytes != static_cast<std::size_t>(d->width) * 4 * sampleBytes) {
    png_error(png, "unexpected row layout");
  }
  d->pixels = static_cast<std::uint8_t*>(std::malloc(d->rowBytes * d->height));
  d->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * d->height));
  if (d->pixels == nullptr || d->rows == nullptr) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < d->height; ++y) d->rows[y] = d->pixels + y * d->rowBytes;
  png_read_image(png, d->rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
         (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// 16 bits to 8 with rounding: (v * 255 + 32767) / 65535 equals v / 257 rounded to nearest,
// since v mod 257 is an integer and so v / 257 never ends in exactly one half.
std::uint8_t Sample(const std::uint8_t* at, bool sixteen) {
  if (!sixteen) return *at;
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

}  // namespace

PictureReadResult ReadPng(const std::uint8_t* data, std::size_t size) {
  PictureReadResult result;
  result.container = "PNG";
  // IHDR must come first, at a fixed place: the size is judged from it before libpng starts,
  // so a picture too large for us is never decoded (and libpng, capped at our limits, could
  // not take memory for it anyway).
  static const std::uint8_t kIhdrStart[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  if (size >= kSignatureSize + 8 + 13 &&
      std::memcmp(data + kSignatureSize, kIhdrStart, sizeof kIhdrStart) == 0) {
    const std::uint32_t width = BigEndian32(data + 16);
    const std::uint32_t height = BigEndian32(data + 20);
    if (width > 0 && height > 0 && width <= PNG_UINT_31_MAX && height <= PNG_UINT_31_MAX &&
        (width > kMaxPictureWidth || height > kMaxPictureHeight)) {
      result.status = PictureStatus::TooLarge;
      result.width = static_cast<int>(width);
      result.height = static_cast<int>(height);
      return result;
    }
  }

  PngDecoding decoding{};
  decoding.data = data;
  decoding.size = size;
  const bool decoded = DecodeWithLibpng(&decoding);
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> pixels(decoding.pixels, std::free);
  const std::unique_ptr<png_bytep, decltype(&std::free)> rows(decoding.rows, std::free);
  if (decoding.headerRead) {
    result.width = static_cast<int>(decoding.width);
    result.height = static_cast<int>(decoding.height);
    result.depth = DepthText(decoding.bitDepth, decoding.colorType);
  }
  if (!decoded) return result;

  const bool sixteen = decoding.bitDepth == 16;
  const int step = sixteen ? 2 : 1;
  Bitmap bitmap(result.width, result.height, PixelFormat::TrueColor24);
  for (int y = 0; y < result.height; ++y) {
    const std::uint8_t* in = decoding.rows[y];
    std::uint8_t* out = bitmap.Row(y);
    for (int x = 0; x < result.width; ++x, in += 4 * step, out += 3) {
      out[0] = Sample(in + 2 * step, sixteen);
      out[1] = Sample(in + step, sixteen);
      out[2] = Sample(in, sixteen);
      if (decoding.hasAlpha) bitmap.SetAlpha(x, y, Sample(in + 3 * step, sixteen));
    }
  }
  result.status = PictureStatus::Ok;
  result.frames.push_back(std::move(bitmap));
  return result;
}

}  // namespace korvanta
