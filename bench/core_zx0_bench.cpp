// ZX0 packing: the one-pass optimal parse against the plain dynamic programme over every state,
// which gives the same size (the tests hold them to that) and is the straightforward way to
// get it. Each input is registered twice, plain then fast, so the two figures come from the
// same run; the plain one only on inputs it can hold (its memory grows with the square of the
// size). Counters: the input and packed sizes, and the in-place margin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "compress/zx0.h"
#include "compress/zx0_inputs.h"

namespace korvanta::zx0 {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sprite-sized pieces of the made-up screen: 32 x 32 pixels of Graphics 16 (16 bytes by 32
// rows, 512 bytes) and 64 x 64 (32 by 64, 2 KB), taken from its drawn middle.
Bytes Piece(int columns, int rows) {
  const Bytes screen = test::ScreenBytes();
  Bytes piece;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      piece.push_back(screen[static_cast<std::size_t>((60 + row) * 64 + 20 + column)]);
  return piece;
}

void Run(benchmark::State& state, const Bytes& input, bool fast) {
  Packed packed;
  for (auto _ : state) {
    packed = fast ? Compress(input) : CompressReference(input);
    benchmark::DoNotOptimize(packed.bytes.data());
  }
  state.counters["input"] = static_cast<double>(input.size());
  state.counters["packed"] = static_cast<double>(packed.bytes.size());
  state.counters["delta"] = packed.delta;
}

// Sprite-sized pieces of every screen of the round-trip table (the made-up one and the
// converted ones): 64 x 64 pixels of Graphics 16 (32 bytes by 64 rows, 2 KB) every 16 rows
// and 8 bytes across. Each piece's time is the least of the iterations; the counters give their
// mean and the slowest piece (a sprite's own packing time, which one figure for one piece hides).
void RunPieces(benchmark::State& state) {
  std::vector<Bytes> pieces;
  for (const auto& [name, input] : test::RoundTripInputs(KORVANTA_TEST_DATA_DIR)) {
    if (input.size() != 15360) continue;
    for (int row = 0; row + 64 <= 240; row += 16)
      for (int column = 0; column + 32 <= 64; column += 8) {
        Bytes piece;
        for (int r = 0; r < 64; ++r)
          for (int c = 0; c < 32; ++c) piece.push_back(input[static_cast<std::size_t>((row + r) * 64 + column + c)]);
        pieces.push_back(piece);
      }
  }
  std::vector<double> least(pieces.size(), 1e9);
  for (auto _ : state) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const auto start = std::chrono::steady_clock::now();
      const Packed packed = Compress(pieces[i]);
      benchmark::DoNotOptimize(packed.bytes.data());
      least[i] = std::min(least[i], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
  }
  double sum = 0;
  for (const double ms : least) sum += ms;
  state.counters["pieces"] = static_cast<double>(pieces.size());
  state.counters["mean_ms"] = sum / static_cast<double>(pieces.size());
  state.counters["slowest_ms"] = *std::max_element(least.begin(), least.end());
}

void Register() {
  static const Bytes sprite512 = Piece(16, 32);
  static const Bytes sprite2k = Piece(32, 64);
  static const Bytes screen = test::ScreenBytes();
  // The hardest kind of input for the parse: two byte values at random (dithering between two
  // colours), where every offset matches half the time in short runs.
  static const Bytes dither2k = [] {
    std::mt19937 random(9);
    Bytes bytes(2048);
    for (auto& b : bytes) b = (random() & 1) ? 0x55 : 0xAA;
    return bytes;
  }();
  // A 2 KB sprite cut from a converted Floyd-Steinberg screen (64 x 64 pixels from its middle).
  static const Bytes ditheredSprite2k = [] {
    Bytes piece;
    for (const auto& [name, input] : test::RoundTripInputs(KORVANTA_TEST_DATA_DIR)) {
      if (name != "screen scene_floyd_steinberg") continue;
      for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 32; ++column)
          piece.push_back(input[static_cast<std::size_t>((88 + row) * 64 + 16 + column)]);
    }
    return piece;
  }();
  for (const auto& [name, input] : {std::pair<const char*, const Bytes*>{"sprite_512", &sprite512},
                                    {"sprite_2k", &sprite2k}, {"dither_2k", &dither2k},
                                    {"floyd_steinberg_sprite_2k", &ditheredSprite2k}}) {
    benchmark::RegisterBenchmark((std::string("Zx0Plain/") + name).c_str(),
                                 [input](benchmark::State& s) { Run(s, *input, false); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Zx0Fast/") + name).c_str(),
                                 [input](benchmark::State& s) { Run(s, *input, true); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Zx0Fast/screen_15360", [](benchmark::State& s) { Run(s, screen, true); })
      ->Unit(benchmark::kMillisecond);
  const Bytes ditherScreen = [] {
    std::mt19937 random(9);
    Bytes bytes(15360);
    for (auto& b : bytes) b = (random() & 1) ? 0x55 : 0xAA;
    return bytes;
  }();
  benchmark::RegisterBenchmark("Zx0Fast/dither_screen_15360", [ditherScreen](benchmark::State& s) { Run(s, ditherScreen, true); })
      ->Unit(benchmark::kMillisecond);
  for (const auto& [name, input] : test::RoundTripInputs(KORVANTA_TEST_DATA_DIR)) {
    if (!name.starts_with("screen ")) continue;
    const Bytes bytes = input;
    benchmark::RegisterBenchmark(("Zx0Fast/" + name).c_str(), [bytes](benchmark::State& s) { Run(s, bytes, true); })
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("Zx0Fast/pieces_2k_of_screens", RunPieces)->Unit(benchmark::kMillisecond)->Iterations(3);
  const Bytes blank(15360, 0);
  benchmark::RegisterBenchmark("Zx0Fast/blank_screen_15360", [blank](benchmark::State& s) { Run(s, blank, true); })
      ->Unit(benchmark::kMillisecond);
}

const int kRegistered = (Register(), 0);

}  // namespace
}  // namespace korvanta::zx0
