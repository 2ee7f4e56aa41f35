// The drawing routines' cost on the emulated TVC, in T-states (exact, the same on every run),
// and what a view pays to redraw the screen with a sprite on it (wall time). Each T-state case
// reports the routine's whole call (T), T-states per video byte all in (T/byte), and the bytes
// of code. Sprites: opaque (every byte stored), masked (every byte partly transparent, the
// transparent pixel moving along the row so the masks vary), skipped (every byte transparent),
// and a disc (a round 16 x 16 sprite: opaque inside, masked at its edge, skipped outside).
// Aims: an opaque byte at most 14 T-states, a masked one at most 30, the 16 x 16 masked
// Graphics 16 disc under 4,000 all in.
#include <benchmark/benchmark.h>

#include <string>

#include "extras/blitter.h"
#include "extras/draw_code.h"
#include "convert/packing/sprite_cells.h"
#include "extras/z80_code.h"
#include "machine/sprite_show.h"
#include "machine/tvc_machine.h"

namespace korvanta {
namespace {

enum class Fill { Opaque, Masked, Skipped, Disc };

SpriteCells Sprite(int mode, int size, Fill fill) {
  SpriteCells cells;
  cells.graphicsMode = mode;
  cells.width = size;
  cells.height = size;
  const int perByte = PixelsPerByte(mode);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      bool transparent = false;
      if (fill == Fill::Masked) transparent = (x + y) % perByte == 0;
      if (fill == Fill::Skipped) transparent = true;
      if (fill == Fill::Disc) {
        const double dx = x - (size - 1) / 2.0;
        const double dy = y - (size - 1) / 2.0;
        transparent = dx * dx + dy * dy > size * size / 4.0;
      }
      const int value = mode == kGraphics16 ? 9 + (x + y) % 6 : mode == kGraphics4 ? 1 + x % 3 : 15;
      cells.values.push_back(transparent ? 0 : value);
      cells.transparent.push_back(transparent ? 1 : 0);
    }
  }
  return cells;
}

struct Cost {
  long tStates = 0;
  int codeBytes = 0;
  int videoBytes = 0;
};

Cost Compiled(const SpriteCells& cells, RoutineLayout layout) {
  const PackedSprite sprite = PackCells(cells);
  TvcMachine machine;
  machine.Write(0x0F00, 0x00);
  machine.Write(0x0F01, 0x80);
  const std::vector<std::uint8_t> code =
      EncodeZ80(DrawRoutine(sprite, "B", layout), 0x1000, {{kSpriteVramPos, 0x0F00}});
  machine.Load(0x1000, code);
  return {machine.Call(0x1000), static_cast<int>(code.size()),
          sprite.bytesPerRow * sprite.height};
}

Cost Blitted(const SpriteCells& cells) {
  TvcMachine machine;
  ShowRequest request;
  request.cells = cells;
  request.routine = RoutineKind::Blitter;
  const ShowResult result = ShowSprite(machine, request);
  const PackedSprite sprite = PackCells(cells);
  return {result.tStates, result.codeBytes, sprite.bytesPerRow * sprite.height};
}

void Report(benchmark::State& state, const Cost& cost) {
  state.counters["T"] = static_cast<double>(cost.tStates);
  state.counters["T/byte"] = static_cast<double>(cost.tStates) / cost.videoBytes;
  state.counters["code"] = cost.codeBytes;
}

const char* ModeName(int mode) {
  return mode == kGraphics2 ? "G2" : mode == kGraphics4 ? "G4" : "G16";
}
const char* FillName(Fill fill) {
  return fill == Fill::Opaque ? "opaque" : fill == Fill::Masked ? "masked" : fill == Fill::Skipped ? "skipped" : "disc";
}

// The emulation is cheap; what a drag in a view costs is the routine's run and the screen's
// picture, measured together.
void BM_ViewRedraw32x32(benchmark::State& state) {
  TvcMachine machine;
  ShowRequest request;
  request.cells = Sprite(kGraphics16, 32, Fill::Disc);
  request.background = PlainBackground(kGraphics16, 1);
  // Every pixel position, as a view's drag gives them: the pre-shifted copies draw them.
  request.preShifted = true;
  int x = 0;
  for (auto _ : state) {
    request.x = x++ % 90;
    request.y = 100;
    ShowSprite(machine, request);
    Bitmap screen = machine.RenderScreen();
    benchmark::DoNotOptimize(screen);
  }
}
BENCHMARK(BM_ViewRedraw32x32)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
  for (const int mode : {kGraphics16, kGraphics4, kGraphics2}) {
    for (const int size : {16, 32}) {
      for (const Fill fill : {Fill::Opaque, Fill::Masked, Fill::Skipped, Fill::Disc}) {
        const std::string name = std::string("TStates/") + ModeName(mode) + "/" +
                                 std::to_string(size) + "x" + std::to_string(size) + "/" +
                                 FillName(fill);
        benchmark::RegisterBenchmark((name + "/compiled").c_str(), [=](benchmark::State& state) {
          const Cost cost = Compiled(Sprite(mode, size, fill), RoutineLayout::Fast);
          for (auto _ : state) benchmark::DoNotOptimize(cost);
          Report(state, cost);
        })->Iterations(1);
        if (mode == kGraphics16) {
          benchmark::RegisterBenchmark((name + "/classic").c_str(), [=](benchmark::State& state) {
            const Cost cost = Compiled(Sprite(mode, size, fill), RoutineLayout::Classic);
            for (auto _ : state) benchmark::DoNotOptimize(cost);
            Report(state, cost);
          })->Iterations(1);
        }
        if (fill == Fill::Opaque || fill == Fill::Masked) {
          benchmark::RegisterBenchmark((name + "/blitter").c_str(), [=](benchmark::State& state) {
            const Cost cost = Blitted(Sprite(mode, size, fill));
            for (auto _ : state) benchmark::DoNotOptimize(cost);
            Report(state, cost);
          })->Iterations(1);
        }
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace korvanta
