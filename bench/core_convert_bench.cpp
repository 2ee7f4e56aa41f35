// The conversion pass runs on every slider step. Its baseline here is the straightforward
// pass: a bare loop that classifies every pixel with the plain chain and stores its RGB. That
// is what the pass would cost without its own work-saving, not the least it can cost: the pass
// beats it by a few times on stripes and noise (vector classification) and by tens of times on
// the few-colours picture, there mostly because a row equal to the one above, and a run of one
// colour, are not classified again. The stripes picture (no row repeats the one above) and the
// noise picture (no repeats, no runs) are the fair comparison of the classification itself;
// they are registered first, each baseline next to the pass on the same picture. The
// few-colours figures show the shortcut, and are labelled so.
#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>

#include "convert/chain/classify.h"
#include "convert/chain/classify_block.h"
#include "convert/pass/conversion.h"
#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"
#include "core/settings.h"

namespace korvanta {
namespace {

enum PictureKind { kFewColours, kStripes, kNoise };

RgbPixel Rgb(int r, int g, int b) {
  return RgbPixel{static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g),
                  static_cast<std::uint8_t>(r)};
}

// 512 x 480, the largest picture the loader accepts: large areas of six colours (as drawn
// sprites are); the same colours in diagonal stripes, so that no row repeats the one above;
// or every byte random.
const Bitmap& Picture(PictureKind kind) {
  static const std::array<Bitmap, 3> pictures = [] {
    Bitmap few(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
    Bitmap stripes(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
    Bitmap noise(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
    const RgbPixel areas[] = {Rgb(0, 0, 0),     Rgb(250, 250, 250), Rgb(230, 20, 10),
                              Rgb(20, 200, 30), Rgb(40, 40, 160),   Rgb(150, 140, 145)};
    std::mt19937 random(1);
    for (int y = 0; y < kMaxPictureHeight; ++y) {
      for (int x = 0; x < kMaxPictureWidth; ++x) {
        few.SetPixel(x, y, areas[(x / 40 + y / 48 * 3) % 6]);
        stripes.SetPixel(x, y, areas[(x + y) / 24 % 6]);
        noise.SetPixel(
            x, y,
            RgbPixel{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                     static_cast<std::uint8_t>(random())});
      }
    }
    return std::array<Bitmap, 3>{few, stripes, noise};
  }();
  return pictures[kind];
}

void BM_BareClassifyLoop(benchmark::State& run, PictureKind kind) {
  const Bitmap& source = Picture(kind);
  Bitmap out(source.Width(), source.Height(), PixelFormat::TrueColor24);
  for (auto _ : run) {
    for (int y = 0; y < source.Height(); ++y) {
      const std::uint8_t* in = source.Row(y);
      std::uint8_t* to = out.Row(y);
      for (int x = 0; x < source.Width(); ++x, in += 3, to += 3) {
        const TvcColor c = ClassifyColor(RgbPixel{in[0], in[1], in[2]}, kDefaultColorTolerances);
        const RgbPixel& rgb = TvcRgbTable[static_cast<std::size_t>(c)];
        to[0] = rgb.blue;
        to[1] = rgb.green;
        to[2] = rgb.red;
      }
    }
    benchmark::DoNotOptimize(out.Row(0));
    benchmark::ClobberMemory();
  }
}

void BM_ConvertImage(benchmark::State& run, PictureKind kind, int mode,
                     PassThreads threads = PassThreads::BySize) {
  ConverterState state;
  state.source = Picture(kind);
  state.sourcePixelFormat = PixelFormat::TrueColor24;
  Settings settings;
  settings.graphicsMode = mode;
  for (auto _ : run) {
    benchmark::DoNotOptimize(ConvertImage(state, settings, threads));
    benchmark::ClobberMemory();
  }
}

// The classifier alone on the noise picture, in the 256-bit form the pass takes where the
// processor has it and in the 128-bit form every x86-64 processor has.
void BM_ClassifyPixels(benchmark::State& run, bool wideLanes) {
  const Bitmap& source = Picture(kNoise);
  std::vector<RgbPixel> pixels;
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) pixels.push_back(source.DisplayColor(x, y));
  }
  std::vector<std::uint8_t> colors(pixels.size());
  for (auto _ : run) {
    ClassifyPixels(pixels.data(), pixels.size(), kDefaultColorTolerances, colors.data(), wideLanes);
    benchmark::DoNotOptimize(colors.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_ClassifyPixels, noise_wide, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ClassifyPixels, noise_narrow, false)->Unit(benchmark::kMillisecond);
// The fair comparison: nothing repeats, so the pass classifies (nearly) every pixel.
BENCHMARK_CAPTURE(BM_BareClassifyLoop, stripes_baseline, kStripes)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g2_stripes, kStripes, kGraphics2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g4_stripes, kStripes, kGraphics4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g16_stripes, kStripes, kGraphics16)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BareClassifyLoop, noise_baseline, kNoise)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g2_noise, kNoise, kGraphics2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g4_noise, kNoise, kGraphics4)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g16_noise, kNoise, kGraphics16)->Unit(benchmark::kMillisecond);
// A full-screen picture in Graphics 16 goes through two threads: wall time against one thread.
BENCHMARK_CAPTURE(BM_ConvertImage, g16_noise_two_threads_wall, kNoise, kGraphics16)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ConvertImage, g16_noise_one_thread_wall, kNoise, kGraphics16, PassThreads::One)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Large areas of one colour: the pass mostly copies the row above and skips runs, so the gap to
// the baseline measures that shortcut, not the classification.
BENCHMARK_CAPTURE(BM_BareClassifyLoop, few_colours_baseline, kFewColours)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g2_few_colours_shortcut, kFewColours, kGraphics2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g4_few_colours_shortcut, kFewColours, kGraphics4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertImage, g16_few_colours_shortcut, kFewColours, kGraphics16)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvanta
