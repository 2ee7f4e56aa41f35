#include "convert/pass/conversion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "convert/chain/classify.h"
#include "convert/chain/classify_block.h"
#include "convert/pass/block_pass.h"
#include "convert/pass/full_palette.h"
#include "convert/match/colour_match.h"
#include "convert/dither/dither.h"
#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "image/pixel_memory.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

using block_pass::kMaxRgbRowPixels;
using block_pass::Pass;

constexpr RgbPixel kWhite{255, 255, 255};

// Paints the preview from a value map.
void PaintPreview(Bitmap& preview, const ValueMap& map) {
  if (preview.Format() == PixelFormat::Indexed4) {
    int index[16];
    for (int v = 0; v < 16; ++v) index[v] = preview.NearestColorIndex(TvcRgb(map.colourOf[v]));
    for (int y = 0; y < map.height; ++y) {
      for (int x = 0; x < map.width; ++x) preview.SetIndex(x, y, index[map.At(x, y)]);
    }
    return;
  }
  RgbPixel shown[16];
  for (int v = 0; v < 16; ++v) shown[v] = TvcRgb(map.colourOf[v]);
  for (int y = 0; y < map.height; ++y) {
    std::uint8_t* out = preview.Row(y);
    const std::uint8_t* values =
        map.values.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(map.width);
    for (int x = 0; x < map.width; ++x, out += 3) {
      const RgbPixel& rgb = shown[values[x] & 15];
      out[0] = rgb.blue;
      out[1] = rgb.green;
      out[2] = rgb.red;
    }
  }
}

// Whether the block-wise pass can take the picture: NeedsValueMap for the same picture without
// its alpha plane. Transparent pixels only take a fixed colour and stay out of the Graphics 4
// palette, which the block-wise pass does as the value map does.
bool TakesBlockPass(const Bitmap& source, const Settings& settings) {
  if (!source.HasAlpha()) return !NeedsValueMap(source, settings);
  if (settings.matchMethod != kMatchChain || settings.dither != kDitherNone) return false;
  if (settings.graphicsMode == kGraphics2) return !HasChosenGraphics2Pair(settings);
  if (settings.graphicsMode == kGraphics4) return !HasChosenGraphics4Palette(settings);
  return true;
}

// The pass for pictures whose pixels are not classified one by one (NeedsValueMap).
void ConvertThroughValueMap(ConverterState& state, const Settings& settings) {
  PaletteSlots slots{-1, 15, 14, 13};
  if (settings.graphicsMode == kGraphics4) {
    slots = HasChosenGraphics4Palette(settings)
                ? settings.graphics4Colors
                : DetectPalette(state.source, settings.matchMethod, state.colorTolerances);
  }
  state.paletteSlots = slots;
  PaintPreview(state.preview, BuildValueMap(state.source, settings, slots, state.colorTolerances));
}

// The preview in the source's shape for a pass that sets every pixel: nothing is painted
// first. Only the nibble after an odd last 4-bit pixel, which is no pixel, is set: it keeps
// what the source has there, as ClearPreview leaves it.
void ShapePreview(ConverterState& state) {
  state.preview.TakeShapeOf(state.source);
  Bitmap& preview = state.preview;
  const int width = preview.Width();
  if (preview.Format() != PixelFormat::Indexed4 || width % 2 == 0) return;
  for (int y = 0; y < preview.Height(); ++y) {
    preview.Row(y)[width / 2] = std::as_const(state.source).Row(y)[width / 2];
  }
}

// The colour plane the pass fills for an opaque 24-bit source: the state's last one when
// nothing else holds it and its size fits (a slider step then allocates nothing), else a new
// one. Null for other pictures: their writers need no classification (4-bit pictures are
// written by index) or take it from a value map (pictures with alpha).
std::shared_ptr<ClassifiedPixels> PlaneFor(ConverterState& state) {
  std::shared_ptr<ClassifiedPixels> plane = std::move(state.classified);
  state.classified.reset();
  const Bitmap& source = state.source;
  if (source.Format() != PixelFormat::TrueColor24 || source.HasAlpha()) return nullptr;
  const std::size_t count =
      static_cast<std::size_t>(source.Width()) * static_cast<std::size_t>(source.Height());
  if (!plane || plane.use_count() != 1 || plane->count != count) {
    plane = std::make_shared<ClassifiedPixels>();
    plane->colours = PixelMemory(count);
    plane->count = count;
  }
  plane->picture = source;
  plane->tolerances = state.colorTolerances;
  plane->rowOf.resize(static_cast<std::size_t>(source.Height()));
  return plane;
}

// From this many pixels on, a second thread pays for its start (a tenth of a millisecond or
// two) by taking part of the pass.
constexpr std::size_t kTwoThreadPixels = 192 * 1024;
// Rows a thread takes at a time when the pass runs in two.
constexpr int kChunkRows = 32;

// Whether the pass may run in two threads. Graphics 4 fills its palette in the order colours
// appear, so it stays in one; so does a picture whose rows are too wide to read whole (the
// pass stops at the first of them).
bool InTwoThreads(const Bitmap& source, const Settings& settings, PassThreads threads) {
  if (threads == PassThreads::One || settings.graphicsMode == kGraphics4) return false;
  if (source.Height() < 2) return false;
  if (source.Format() == PixelFormat::TrueColor24 && source.Width() > kMaxRgbRowPixels) return false;
  if (threads == PassThreads::Two) return true;
  static const unsigned cores = std::thread::hardware_concurrency();
  return cores >= 2 && static_cast<std::size_t>(source.Width()) *
                               static_cast<std::size_t>(source.Height()) >= kTwoThreadPixels;
}

// The rows in chunks that two threads take in turn, each chunk converted without the row above
// it. The helper thread runs on its own: started late (a busy machine), it finds no chunk left
// and ends without touching the state, this thread having done them all; while it converts a
// chunk, this thread waits for it.
struct SharedRows {
  int height = 0;
  int chunks = 0;
  std::atomic<int> next{0};
  std::atomic<int> done{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;  // the first, set by the thread that set failed

  // Converts chunks until none is left. After a failure the thread takes the rest without
  // converting them, so that every chunk is counted and the waiting ends.
  // pass() gives the thread's own pass (the helper makes its own on its first chunk, on its
  // stack: the loop allocates nothing).
  template <typename OwnPass>
  void Work(OwnPass&& pass, int chunk) {
    for (; chunk < chunks; chunk = next.fetch_add(1, std::memory_order_relaxed)) {
      if (!failed.load(std::memory_order_relaxed)) {
        try {
          Pass& rows = pass();
          const int first = chunk * kChunkRows;
          rows.StartAt(first);
          for (int y = first; y < std::min(height, first + kChunkRows); ++y) rows.ConvertRow(y);
        } catch (...) {
          if (!failed.exchange(true)) failure = std::current_exception();
        }
      }
      if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks) done.notify_all();
    }
  }

  void WaitForAll() {
    for (int seen = done.load(std::memory_order_acquire); seen < chunks;
         seen = done.load(std::memory_order_acquire)) {
      done.wait(seen, std::memory_order_acquire);
    }
    if (failed.load()) std::rethrow_exception(failure);
  }
};

// helperFirst: this thread starts only once the helper has its first chunk, so that both
// surely take part (for the tests).
void ConvertInTwoThreads(Pass& pass, ConverterState& state, const Settings& settings,
                         ClassifiedPixels* plane, bool helperFirst) {
  auto rows = std::make_shared<SharedRows>();
  rows->height = state.source.Height();
  rows->chunks = (rows->height + kChunkRows - 1) / kChunkRows;
  try {
    std::thread([rows, &state, &settings, plane] {
      const int chunk = rows->next.fetch_add(1, std::memory_order_relaxed);
      rows->next.notify_all();
      if (chunk >= rows->chunks) return;  // all taken: the state may be gone already
      std::optional<Pass> own;
      rows->Work([&]() -> Pass& { return own ? *own : own.emplace(state, settings, plane); }, chunk);
    }).detach();
    while (helperFirst && rows->next.load() == 0) rows->next.wait(0);
  } catch (const std::system_error&) {
    // No thread to be had: this one takes every chunk.
  }
  rows->Work([&]() -> Pass& { return pass; }, rows->next.fetch_add(1, std::memory_order_relaxed));
  rows->WaitForAll();
}

}  // namespace

void ClearPreview(ConverterState& state) {
  // The source's shape without its pixels, which are painted over: the preview keeps its
  // buffers when their size fits, so a pass over a picture of the same size allocates nothing.
  state.preview.TakeShapeOf(state.source);
  Bitmap& preview = state.preview;
  if (preview.Empty()) return;
  const int width = preview.Width();
  if (preview.Format() == PixelFormat::TrueColor24) {
    for (int y = 0; y < preview.Height(); ++y) {
      std::memset(preview.Row(y), 0xFF, 3 * static_cast<std::size_t>(width));
    }
    return;
  }
  const int white = preview.NearestColorIndex(kWhite);
  for (int y = 0; y < preview.Height(); ++y) {
    std::uint8_t* row = preview.Row(y);
    std::memset(row, white * 0x11, static_cast<std::size_t>(width / 2));
    // The nibble after an odd last pixel is no pixel: it stays as the source has it.
    if (width % 2 != 0) {
      row[width / 2] = static_cast<std::uint8_t>((std::as_const(state.source).Row(y)[width / 2] & 0x0F) |
                                                 (white << 4));
    }
  }
}

bool ConvertImage(ConverterState& state, const Settings& settings, PassThreads threads) {
  state.paletteSlots = {-1, -1, -1, -1};
  const Bitmap& source = state.source;
  const bool blockPass = source.Width() > 0 && TakesBlockPass(source, settings);
  // The block pass writes every pixel of rows it can read whole; only a row it would refuse
  // half way needs the white background.
  if (blockPass && (source.Format() == PixelFormat::Indexed4 || source.Width() <= kMaxRgbRowPixels)) {
    ShapePreview(state);
  } else {
    ClearPreview(state);
  }
  if (source.Width() <= 0) {
    state.classified.reset();
    state.preview.Clear();
    return false;
  }
  if (!blockPass) {
    state.classified.reset();
    ConvertThroughValueMap(state, settings);
    return true;
  }
  std::shared_ptr<ClassifiedPixels> plane = PlaneFor(state);
  Pass pass(state, settings, plane.get());
  if (InTwoThreads(source, settings, threads)) {
    ConvertInTwoThreads(pass, state, settings, plane.get(), threads == PassThreads::Two);
  } else {
    for (int y = 0; y < source.Height(); ++y) pass.ConvertRow(y);
  }
  state.classified = std::move(plane);
  if (pass.NoOpaquePixel()) state.paletteSlots[0] = 0;
  // Slots the picture left empty get white, yellow and cyan, without regard to the colours
  // already in the palette.
  for (int k = 1; k <= 3; ++k) {
    if (state.paletteSlots[static_cast<std::size_t>(k)] == -1) {
      state.paletteSlots[static_cast<std::size_t>(k)] = 16 - k;
    }
  }
  return true;
}

bool ApplyChosenPalette(ConverterState& state, Settings& settings,
                        const std::array<int, 4>& colours) {
  for (const int c : colours) TvcColorName(c);  // range check before anything changes
  settings.graphics4Colors = colours;
  if (!ConvertImage(state, settings)) return false;
  FillPaletteCombos(state, settings);
  return true;
}

bool ApplyChosenPair(ConverterState& state, Settings& settings, const std::array<int, 2>& colours) {
  for (const int c : colours) TvcColorName(c);
  settings.graphics2Colors = colours;
  return ConvertImage(state, settings);
}

bool RefreshConversion(ConverterState& state, Settings& settings, UserInterface& ui) {
  if (!ConvertImage(state, settings)) return false;
  FillPaletteCombos(state, settings);
  ui.ConversionRefreshed();
  return true;
}

}  // namespace korvanta
