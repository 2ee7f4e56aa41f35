// The colour engine against the chain's pass on the same 512 x 480 pictures, in one run:
// nearest colours without dithering (goal: at most 1.5 times the chain), error diffusion (4
// times), Bayer (2 times), and the best palette on a photo-like picture (under 50 ms). Nearest
// colours come from tables kept between passes; the first-pass cases show the cost of
// filling them for a new picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "convert/palette/best_palette.h"
#include "convert/pass/conversion.h"
#include "convert/nearest/nearest_table.h"
#include "core/settings.h"

namespace korvanta {
namespace {

enum Kind { kPhoto, kSprite };

// Photo-like: smooth waves of colour with a little noise. Sprite-like: large areas of a few
// colours, rows repeating.
const Bitmap& Picture(Kind kind) {
  static const Bitmap photo = [] {
    Bitmap b(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
    std::mt19937 random(3);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) {
        auto wave = [&](double f, double p) {
          return static_cast<std::uint8_t>(std::clamp(
              static_cast<int>(128 + 100 * std::sin(f * x + p) * std::cos(f * 0.8 * y - p) +
                               20 * std::sin(0.013 * (x + y))) +
                  noise(random),
              0, 255));
        };
        b.SetPixel(x, y, RgbPixel{wave(0.021, 0.3), wave(0.013, 1.9), wave(0.017, 4.1)});
      }
    }
    return b;
  }();
  static const Bitmap sprite = [] {
    Bitmap b(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
    const RgbPixel areas[] = {{0, 0, 0},     {250, 250, 250}, {10, 20, 230},
                              {30, 200, 20}, {160, 40, 40},   {145, 140, 150}};
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, areas[(x / 40 + y / 48 * 3) % 6]);
    }
    return b;
  }();
  return kind == kPhoto ? photo : sprite;
}

// firstPass: each pass over the picture with the nearest-colour tables kept from earlier
// passes dropped, as for a newly opened picture.
void ConvertPasses(benchmark::State& run, Kind kind, int mode, int method, int dither,
                   bool firstPass) {
  ConverterState state;
  state.source = Picture(kind);
  state.sourcePixelFormat = PixelFormat::TrueColor24;
  Settings settings;
  settings.graphicsMode = mode;
  settings.matchMethod = method;
  settings.dither = dither;
  for (auto _ : run) {
    if (firstPass) NearestTableLease::DropKeptTables();
    benchmark::DoNotOptimize(ConvertImage(state, settings));
    benchmark::ClobberMemory();
  }
}

void BM_Convert(benchmark::State& run, Kind kind, int mode, int method, int dither) {
  ConvertPasses(run, kind, mode, method, dither, false);
}

void BM_ConvertFirstPass(benchmark::State& run, Kind kind, int mode, int method, int dither) {
  ConvertPasses(run, kind, mode, method, dither, true);
}

void BM_BestPalette4(benchmark::State& run, Kind kind) {
  for (auto _ : run) benchmark::DoNotOptimize(BestPalette4(Picture(kind)));
}

#define KORVANTA_CONVERT(name, kind, mode, method, dither) \
  BENCHMARK_CAPTURE(BM_Convert, name, kind, mode, method, dither)->Unit(benchmark::kMillisecond)

KORVANTA_CONVERT(photo_g16_chain, kPhoto, kGraphics16, kMatchChain, kDitherNone);
KORVANTA_CONVERT(photo_g16_nearest, kPhoto, kGraphics16, kMatchNearest, kDitherNone);
KORVANTA_CONVERT(photo_g16_nearest_floyd_steinberg, kPhoto, kGraphics16, kMatchNearest,
                 kDitherFloydSteinberg);
KORVANTA_CONVERT(photo_g16_nearest_atkinson, kPhoto, kGraphics16, kMatchNearest, kDitherAtkinson);
KORVANTA_CONVERT(photo_g16_nearest_bayer8, kPhoto, kGraphics16, kMatchNearest, kDitherBayer8);
KORVANTA_CONVERT(photo_g16_chain_floyd_steinberg, kPhoto, kGraphics16, kMatchChain,
                 kDitherFloydSteinberg);
KORVANTA_CONVERT(photo_g4_chain, kPhoto, kGraphics4, kMatchChain, kDitherNone);
KORVANTA_CONVERT(photo_g4_nearest, kPhoto, kGraphics4, kMatchNearest, kDitherNone);
KORVANTA_CONVERT(sprite_g16_chain, kSprite, kGraphics16, kMatchChain, kDitherNone);
KORVANTA_CONVERT(sprite_g16_nearest, kSprite, kGraphics16, kMatchNearest, kDitherNone);
KORVANTA_CONVERT(sprite_g16_nearest_floyd_steinberg, kSprite, kGraphics16, kMatchNearest,
                 kDitherFloydSteinberg);
KORVANTA_CONVERT(sprite_g16_nearest_bayer4, kSprite, kGraphics16, kMatchNearest, kDitherBayer4);
BENCHMARK_CAPTURE(BM_ConvertFirstPass, photo_g16_nearest, kPhoto, kGraphics16, kMatchNearest,
                  kDitherNone)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertFirstPass, photo_g16_nearest_floyd_steinberg, kPhoto, kGraphics16,
                  kMatchNearest, kDitherFloydSteinberg)
    ->Unit(benchmark::kMillisecond);
// The search runs on every core, so what counts is the time the user waits.
BENCHMARK_CAPTURE(BM_BestPalette4, photo, kPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korvanta
