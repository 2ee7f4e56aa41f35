// Opening a picture: reading the file and the conversion pass, as the open command does, for
// the same 512 x 480 picture stored as an RGBA PNG and as a 24-bit BMP. The PNG is decoded by
// libpng (inflate, filters, alpha plane); the goal is at most twice the BMP's cost.
// Two pictures: sprite-like art (large areas of a few colours, with transparent background),
// which is what sprite sheets hold, and noise, where PNG compression has nothing to find.
// The floor: libpng alone decoding the same bytes (held in memory) row by row into one row
// buffer, with the reader's options, and nothing done with the rows.
#include <benchmark/benchmark.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "convert/pass/conversion.h"
#include "convert/converter_state.h"
#include "convert/colours/tvc_colors.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "image/bmp_writer.h"
#include "image/picture_file.h"
#include "image/png_writer.h"

namespace korvanta {
namespace {

class QuietUi : public UserInterface {
 public:
  void ShowStatus(const Message&) override {}
  void ShowError(const Message&) override {}
  bool AskYesNo(const Message&) override { return true; }
  bool ConfirmSave(const Message&) override { return true; }
  void ShowMessage(const Message&) override {}
  std::optional<std::string> AskSaveFileName(SaveDialogKind, const std::string&) override {
    return std::nullopt;
  }
};

Bitmap MakePicture(bool noise) {
  Bitmap picture(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
  std::mt19937 random(7);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (noise) {
        const auto value = random();
        picture.SetPixel(
            x, y,
            RgbPixel{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value >> 16)});
      } else {
        const int cell = (x / 32 + y / 24) % 6;
        picture.SetPixel(x, y, TvcRgb(cell + 9));
        if (cell == 0) picture.SetAlpha(x, y, 0);
      }
    }
  }
  // An alpha plane in both, so that the PNG is RGBA.
  picture.SetAlpha(0, 0, 0);
  return picture;
}

// The two files of a picture, written once into the temporary folder.
const std::string& PictureFile(bool noise, bool png) {
  static const auto files = [] {
    std::array<std::string, 4> paths;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (int n = 0; n < 2; ++n) {
      const Bitmap picture = MakePicture(n == 1);
      const std::string stem = (folder / ("korvanta-bench-" + std::to_string(n))).string();
      paths[static_cast<std::size_t>(2 * n)] = stem + ".bmp";
      paths[static_cast<std::size_t>(2 * n + 1)] = stem + ".png";
      WriteBmpFile(paths[static_cast<std::size_t>(2 * n)], picture);  // 24-bit, no alpha
      WritePngFile(paths[static_cast<std::size_t>(2 * n + 1)], picture);
    }
    return paths;
  }();
  return files[static_cast<std::size_t>((noise ? 2 : 0) + (png ? 1 : 0))];
}

void OpenAndConvert(benchmark::State& run, bool noise, bool png) {
  const std::string& path = PictureFile(noise, png);
  Settings settings;
  settings.graphicsMode = kGraphics16;
  QuietUi ui;
  for (auto _ : run) {
    ConverterState state;
    PictureReadResult read = ReadPictureFile(path);
    state.source = std::move(read.frames.front());
    RefreshConversion(state, settings, ui);
    benchmark::DoNotOptimize(state.preview.Row(0));
  }
}

void ReadOnly(benchmark::State& run, bool noise, bool png) {
  const std::string& path = PictureFile(noise, png);
  for (auto _ : run) {
    PictureReadResult read = ReadPictureFile(path);
    benchmark::DoNotOptimize(read.frames.front().Row(0));
  }
}
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (length > reader->size - reader->position) png_error(png, "unexpected end of data");
  std::memcpy(out, reader->data + reader->position, length);
  reader->position += length;
}

// C data only between setjmp and longjmp. Returns the last row's first byte, 0 on failure.
int DecodeOnly(MemoryReader* reader, std::uint8_t* row, std::size_t rowCapacity) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return 0;
  }
  png_set_read_fn(png, reader, ReadFromMemory);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) > rowCapacity) png_error(png, "row too long");
  for (png_uint_32 y = 0; y < png_get_image_height(png, info); ++y) {
    png_read_row(png, row, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return row[0] + 1;
}

void LibpngOnly(benchmark::State& run, bool noise) {
  std::ifstream file(PictureFile(noise, true), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  std::vector<std::uint8_t> row(static_cast<std::size_t>(kMaxPictureWidth) * 8);
  for (auto _ : run) {
    MemoryReader reader{bytes.data(), bytes.size(), 0};
    const int decoded = DecodeOnly(&reader, row.data(), row.size());
    if (decoded == 0) run.SkipWithError("libpng refused the file");
    benchmark::DoNotOptimize(decoded);
  }
}
void BM_DecodeSpriteArtPngLibpngOnly(benchmark::State& run) {
  LibpngOnly(run, false);
}
void BM_DecodeNoisePngLibpngOnly(benchmark::State& run) {
  LibpngOnly(run, true);
}
BENCHMARK(BM_DecodeSpriteArtPngLibpngOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeNoisePngLibpngOnly)->Unit(benchmark::kMillisecond);

void BM_ReadSpriteArtPngRgba(benchmark::State& run) {
  ReadOnly(run, false, true);
}
void BM_ReadNoisePngRgba(benchmark::State& run) {
  ReadOnly(run, true, true);
}
BENCHMARK(BM_ReadSpriteArtPngRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadNoisePngRgba)->Unit(benchmark::kMillisecond);

void BM_OpenSpriteArtBmp24(benchmark::State& run) {
  OpenAndConvert(run, false, false);
}
void BM_OpenSpriteArtPngRgba(benchmark::State& run) {
  OpenAndConvert(run, false, true);
}
void BM_OpenNoiseBmp24(benchmark::State& run) {
  OpenAndConvert(run, true, false);
}
void BM_OpenNoisePngRgba(benchmark::State& run) {
  OpenAndConvert(run, true, true);
}

// A slider step on the opened RGBA picture: the conversion pass alone, in each mode.
void BM_ConvertNoisePngRgba(benchmark::State& run) {
  ConverterState state;
  state.source = std::move(ReadPictureFile(PictureFile(true, true)).frames.front());
  Settings settings;
  settings.graphicsMode = static_cast<int>(run.range(0));
  for (auto _ : run) {
    ConvertImage(state, settings);
    benchmark::DoNotOptimize(state.preview.Row(0));
  }
}
BENCHMARK(BM_ConvertNoisePngRgba)
    ->Arg(kGraphics2)
    ->Arg(kGraphics4)
    ->Arg(kGraphics16)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OpenSpriteArtBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSpriteArtPngRgba)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNoiseBmp24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenNoisePngRgba)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanta
