#include "convert/pass/full_palette.h"

#include <algorithm>
#include <cstdlib>

#include "convert/chain/lanes.h"
#include "convert/colours/tvc_colors.h"

namespace korvanta {
namespace {

#if defined(KORVANTA_LANES)
using namespace lane;

template <typename V>
KORVANTA_ALWAYS_INLINE V AbsLanes(V x) {
  return x < 0 ? -x : x;
}

template <typename V>
KORVANTA_ALWAYS_INLINE V NearestSlotLanes(V c, V r, V g, V b, const V* slotColor, const V* slotRed,
                                          const V* slotGreen, const V* slotBlue) {
  V distance[4];
  for (int k = 0; k < 4; ++k) {
    distance[k] = AbsLanes(b - slotBlue[k]) + AbsLanes(g - slotGreen[k]) + AbsLanes(r - slotRed[k]);
  }
  V best = slotColor[0];
  V bestDistance = distance[0];
  V inPalette = c == slotColor[0];
  for (int k = 1; k < 4; ++k) {
    const V nearer = distance[k] < bestDistance;
    best = nearer ? slotColor[k] : best;
    bestDistance = nearer ? distance[k] : bestDistance;
    inPalette |= c == slotColor[k];
  }
  return inPalette ? c : best;
}

template <typename V>
KORVANTA_ALWAYS_INLINE void MapBlockLanes(const PixelBlock& block, int count,
                                          const PaletteSlots& slots, std::int16_t* colors) {
  constexpr int n = kLaneCount<V>;
  V slotColor[4], slotRed[4], slotGreen[4], slotBlue[4];
  for (std::size_t k = 0; k < 4; ++k) {
    const RgbPixel& rgb = TvcRgb(slots[k]);
    slotColor[k] = Splat<V>(slots[k]);
    slotRed[k] = Splat<V>(rgb.red);
    slotGreen[k] = Splat<V>(rgb.green);
    slotBlue[k] = Splat<V>(rgb.blue);
  }
  int i = 0;
  for (; i + n <= count; i += n) {
    Store(colors + i,
          NearestSlotLanes(Load<V>(colors + i), Load<V>(block.red + i), Load<V>(block.green + i),
                           Load<V>(block.blue + i), slotColor, slotRed, slotGreen, slotBlue));
  }
  if (i < count) {
    alignas(sizeof(V)) std::int16_t c[n] = {}, r[n] = {}, g[n] = {}, b[n] = {};
    const int rest = count - i;
    std::copy_n(colors + i, rest, c);
    std::copy_n(block.red + i, rest, r);
    std::copy_n(block.green + i, rest, g);
    std::copy_n(block.blue + i, rest, b);
    Store(c, NearestSlotLanes(Load<V>(c), Load<V>(r), Load<V>(g), Load<V>(b), slotColor, slotRed,
                              slotGreen, slotBlue));
    std::copy_n(c, rest, colors + i);
  }
}

void MapBlockNarrow(const PixelBlock& block, int count, const PaletteSlots& slots,
                    std::int16_t* colors) {
  MapBlockLanes<Lanes128>(block, count, slots, colors);
}

#if defined(KORVANTA_WIDE_LANES)
__attribute__((target("avx2"))) void MapBlockWide(const PixelBlock& block, int count,
                                                  const PaletteSlots& slots, std::int16_t* colors) {
  MapBlockLanes<Lanes256>(block, count, slots, colors);
}
#endif
#endif  // KORVANTA_LANES

}  // namespace

void MapBlockToFullPalette(const PixelBlock& block, int count, const PaletteSlots& slots,
                           std::int16_t* colors, bool wideLanes) {
#if defined(KORVANTA_LANES)
#if defined(KORVANTA_WIDE_LANES)
  if (wideLanes && WideLanesAvailable()) {
    MapBlockWide(block, count, slots, colors);
    return;
  }
#endif
  MapBlockNarrow(block, count, slots, colors);
  (void)wideLanes;
#else
  (void)wideLanes;
  RgbPixel rgb[4];
  for (std::size_t k = 0; k < 4; ++k) rgb[k] = TvcRgb(slots[k]);
  for (int i = 0; i < count; ++i) {
    const int c = colors[i];
    if (c == slots[0] || c == slots[1] || c == slots[2] || c == slots[3]) continue;
    std::size_t best = 0;
    int bestDistance = -1;
    for (std::size_t k = 0; k < 4; ++k) {
      const int distance = std::abs(block.blue[i] - rgb[k].blue) +
                           std::abs(block.green[i] - rgb[k].green) +
                           std::abs(block.red[i] - rgb[k].red);
      if (bestDistance < 0 || distance < bestDistance) {
        best = k;
        bestDistance = distance;
      }
    }
    colors[i] = static_cast<std::int16_t>(slots[best]);
  }
#endif
}

}  // namespace korvanta
