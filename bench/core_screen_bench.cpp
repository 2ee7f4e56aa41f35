// A title screen from a 1920 x 1080 photo-like PNG to Graphics 4 with Floyd-Steinberg and the
// best palette (what `korvanta-cli screen --mode 4 --dither floyd-steinberg --palette-auto`
// does before it writes its files), and its parts in the same run: reading the PNG, fitting the
// picture to the screen (stb's resize in linear light), converting the fitted screen.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "image/picture_file.h"
#include "image/png_writer.h"
#include "screen/screen.h"

namespace korvanta {
namespace {

// Smooth colour fields with fine noise, as a photo has: the PNG is 1920 x 1080, 24 bit.
const std::string& PhotoPng() {
  static const std::string path = [] {
    Bitmap photo(1920, 1080, PixelFormat::TrueColor24);
    std::mt19937 random(5);
    for (int y = 0; y < 1080; ++y) {
      for (int x = 0; x < 1920; ++x) {
        const double u = x / 1920.0;
        const double v = y / 1080.0;
        const auto channel = [&](double wave) {
          const int noise = static_cast<int>(random() % 17) - 8;
          return static_cast<std::uint8_t>(
              std::clamp(static_cast<int>(127 + 110 * wave) + noise, 0, 255));
        };
        photo.SetPixel(x, y, RgbPixel{channel(std::sin(6 * u + 2 * v)),
                                      channel(std::cos(4 * v - 3 * u * v)),
                                      channel(std::sin(9 * u * v + 1))});
      }
    }
    const std::string file = "/tmp/korvanta-screen-bench.png";
    WritePngFile(file, photo);
    return file;
  }();
  return path;
}

ScreenRequest Request() {
  ScreenRequest request;
  request.graphicsMode = kGraphics4;
  request.bestPalette = true;
  return request;
}

Settings FloydSteinberg() {
  Settings settings;
  settings.dither = kDitherFloydSteinberg;
  return settings;
}

const PictureLimits kScreenLimits{kMaxScreenSourceSide, kMaxScreenSourceSide};

void BM_ScreenFromPng(benchmark::State& run) {
  const std::string& png = PhotoPng();
  const Settings settings = FloydSteinberg();
  for (auto _ : run) {
    const PictureReadResult read = ReadPictureFile(png, kScreenLimits);
    benchmark::DoNotOptimize(
        MakeTitleScreen(read.frames.front(), Request(), ConverterState{}, settings).video.data());
  }
}

void BM_ScreenPartReadPng(benchmark::State& run) {
  const std::string& png = PhotoPng();
  for (auto _ : run) benchmark::DoNotOptimize(ReadPictureFile(png, kScreenLimits).frames.data());
}

void BM_ScreenPartFit(benchmark::State& run) {
  const Bitmap photo = ReadPictureFile(PhotoPng(), kScreenLimits).frames.front();
  for (auto _ : run) {
    benchmark::DoNotOptimize(
        FitToScreen(photo, kGraphics4, ScreenFit::Contain, RgbPixel{}).pixels.Row(0));
  }
}

// The conversion of an already fitted screen: a picture of the screen's size goes through
// the fit unscaled, so this is the colour engine's share plus a copy.
void BM_ScreenPartConvert(benchmark::State& run) {
  const Bitmap photo = ReadPictureFile(PhotoPng(), kScreenLimits).frames.front();
  const Bitmap fitted = FitToScreen(photo, kGraphics4, ScreenFit::Stretch, RgbPixel{}).pixels;
  const Settings settings = FloydSteinberg();
  ScreenRequest request = Request();
  request.fit = ScreenFit::Stretch;
  for (auto _ : run) {
    benchmark::DoNotOptimize(
        MakeTitleScreen(fitted, request, ConverterState{}, settings).video.data());
  }
}

BENCHMARK(BM_ScreenFromPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenPartReadPng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenPartFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenPartConvert)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanta
