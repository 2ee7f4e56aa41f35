#include "image/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/errors.h"
#include "core/file_output.h"

namespace korvanta {
namespace {

// Everything the libpng calls touch, as plain C data: a libpng error leaves through longjmp,
// which must never jump over a C++ object with a destructor. bytes is malloc'd and freed by
// the caller, whichever way the encoding ended.
struct PngEncoding {
  png_bytep* rows;  // height rows of width pixels, 3 or 4 bytes each
  png_uint_32 width;
  png_uint_32 height;
  bool alpha;
  std::uint8_t* bytes;
  std::size_t size;
  std::size_t capacity;
  char message[128];
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* e = static_cast<PngEncoding*>(png_get_io_ptr(png));
  if (length > e->capacity - e->size) {
    std::size_t capacity = e->capacity == 0 ? 4096 : e->capacity;
    while (length > capacity - e->size) capacity *= 2;
    auto* grown = static_cast<std::uint8_t*>(std::realloc(e->bytes, capacity));
    if (grown == nullptr) png_error(png, "out of memory");
    e->bytes = grown;
    e->capacity = capacity;
  }
  std::memcpy(e->bytes + e->size, data, length);
  e->size += length;
}

void FlushMemory(png_structp) {}

[[noreturn]] void OnPngError(png_structp png, png_const_charp message) {
  auto* e = static_cast<PngEncoding*>(png_get_error_ptr(png));
  std::snprintf(e->message, sizeof e->message, "%s", message);
  png_longjmp(png, 1);
}
void OnPngWarning(png_structp, png_const_charp) {}

bool EncodeWithLibpng(PngEncoding* e) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, e, OnPngError, OnPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, e, WriteToMemory, FlushMemory);
  png_set_IHDR(png, info, e->width, e->height, 8,
               e->alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, e->rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap) {
  const bool alpha = bitmap.HasAlpha();
  const int channels = alpha ? 4 : 3;
  const std::size_t rowBytes = std::size_t(bitmap.Width()) * std::size_t(channels);
  std::vector<std::uint8_t> pixels(rowBytes * std::size_t(bitmap.Height()));
  std::vector<png_bytep> rows(std::size_t(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) {
    std::uint8_t* out = pixels.data() + std::size_t(y) * rowBytes;
    rows[std::size_t(y)] = out;
    for (int x = 0; x < bitmap.Width(); ++x, out += channels) {
      const RgbPixel color = bitmap.DisplayColor(x, y);
      out[0] = color.red;
      out[1] = color.green;
      out[2] = color.blue;
      if (alpha) out[3] = bitmap.Alpha(x, y);
    }
  }
  PngEncoding encoding{};
  encoding.rows = rows.data();
  encoding.width = static_cast<png_uint_32>(bitmap.Width());
  encoding.height = static_cast<png_uint_32>(bitmap.Height());
  encoding.alpha = alpha;
  std::snprintf(encoding.message, sizeof encoding.message, "%s", "libpng could not start");
  const bool encoded = EncodeWithLibpng(&encoding);
  const std::unique_ptr<std::uint8_t, decltype(&std::free)> bytes(encoding.bytes, std::free);
  if (!encoded) throw EInOutError(Message(MessageId::PngUnwritable, std::string(encoding.message)));
  return std::vector<std::uint8_t>(encoding.bytes, encoding.bytes + encoding.size);
}

void WritePngFile(const std::string& path, const Bitmap& bitmap) {
  const std::vector<std::uint8_t> bytes = EncodePng(bitmap);
  BinFile file;
  file.Open(path);
  file.WriteBytes(bytes);
  file.Close();
}

}  // namespace korvanta
