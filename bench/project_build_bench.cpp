// Building a project of 500 sprites of 32 x 32 (each its own picture, its own include file, in
// Graphics 4 with corrections of its own): from scratch (no output, no record of a build) and
// again with nothing changed, with 1 and 2 jobs. Each run is the whole `korvanta-cli build`
// after start-up, in this process: the project read and checked, every asset's command line
// parsed, the pictures opened and converted, the files staged and put in place, the record
// written. Goals: from scratch at most 2 s, nothing changed at most 0.2 s.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/png_writer.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

constexpr int kSprites = 500;

// Sprite-like pictures: a figure of a few colours on black, different in every picture.
const fs::path& ProjectFolder() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / ("korvanta-project-bench-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path / "gfx");
    std::string toml = "version = 1\n\n[defaults]\nmode = 4\nsize = true\n\n";
    for (int i = 0; i < kSprites; ++i) {
      Bitmap picture(32, 32, PixelFormat::TrueColor24);
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
          const int dx = x - 16, dy = y - 16;
          const bool inside = dx * dx + dy * dy < 100 + (i % 50) * 3;
          const int band = (x + y + i) / 6 % 3;
          const std::uint8_t red = inside ? (band == 0 ? 255 : 0) : 0;
          const std::uint8_t green = inside ? (band == 1 ? 255 : 0) : 0;
          const std::uint8_t blue = inside && band == 2 ? 255 : 0;
          picture.SetPixel(x, y, RgbPixel{.blue = blue, .green = green, .red = red});
        }
      }
      const std::string name = "s" + std::to_string(i);
      WritePngFile((path / "gfx" / (name + ".png")).string(), picture);
      toml += "[[sprite]]\nname = \"" + name + "\"\npictures = [\"gfx/" + name +
              ".png\"]\noutput = \"out/" + name + ".inc\"\ntolerance = { red = " +
              std::to_string(150 + i % 60) + " }\n\n";
    }
    fs::create_directories(path / "out");
    WriteWholeFile((path / "korvanta.toml").string(), toml);
    static const std::string* removeAtExit = new std::string(path.string());  // outlives statics
    std::atexit([] { fs::remove_all(*removeAtExit); });
    return path;
  }();
  return folder;
}

int Build(int jobs) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = cli::RunCli({"build", (ProjectFolder() / "korvanta.toml").string(), "--jobs",
                                  std::to_string(jobs), "--quiet"},
                                 out, err);
  if (status != 0) throw std::runtime_error(err.str());
  return status;
}

void ProjectBuildFromScratch(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(ProjectFolder() / "out");
    fs::create_directories(ProjectFolder() / "out");
    fs::remove(ProjectFolder() / ".korvanta.toml.built");
    state.ResumeTiming();
    benchmark::DoNotOptimize(Build(jobs));
  }
  state.counters["sprites"] = kSprites;
}
BENCHMARK(ProjectBuildFromScratch)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void ProjectRebuildNothingChanged(benchmark::State& state) {
  const int jobs = static_cast<int>(state.range(0));
  Build(jobs);
  for (auto _ : state) benchmark::DoNotOptimize(Build(jobs));
  state.counters["sprites"] = kSprites;
}
BENCHMARK(ProjectRebuildNothingChanged)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
}  // namespace korvanta

BENCHMARK_MAIN();
