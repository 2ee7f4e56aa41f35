#include "convert/chain/classify_block.h"

#include <algorithm>

#include "convert/chain/classify.h"
#include "convert/chain/lanes.h"

namespace korvanta {
namespace {

// Tolerances outside this range would not survive the 16-bit lanes (nor t - 1 below).
constexpr int kLaneLimit = 32000;

#if defined(KORVANTA_LANES)
using namespace lane;

// 16-bit lanes: every product below stays within 16 bits, because the ratio tests are scaled
// down or rearranged so that no term exceeds 25,500 in magnitude.

template <typename V>
struct ToleranceLanes {
  V t[14];
  V darkMagentaBelow;  // R >= t  <=>  R > t - 1
  V darkYellowHalf;
};

template <typename V>
KORVANTA_ALWAYS_INLINE ToleranceLanes<V> MakeToleranceLanes(const ColorTolerances& tolerances) {
  ToleranceLanes<V> lanes;
  for (std::size_t k = 0; k < tolerances.size(); ++k) lanes.t[k] = Splat<V>(tolerances[k]);
  lanes.darkMagentaBelow = Splat<V>(tolerances[3] - 1);
  lanes.darkYellowHalf = Splat<V>(tolerances[6] >> 1);
  return lanes;
}

// The chain of ClassifyColor with every test evaluated; the results are applied from the last
// test to the first so that the earliest test that applies is the one that remains. |x| < k
// is written as x < k and -x < k.
template <typename V>
KORVANTA_ALWAYS_INLINE V ClassifyLanes(V r, V g, V b, const ToleranceLanes<V>& tol) {
  const V* t = tol.t;
  const V rLtG = r < g;
  const V rLtB = r < b;
  const V gLtB = g < b;
  const V gLtR = g < r;
  const V bLtR = b < r;
  const V bLtG = b < g;
  const V rMinusG = r - g;
  const V gMinusR = g - r;
  const V rMinusB = r - b;
  const V bMinusR = b - r;
  const V gMinusB = g - b;
  const V bMinusG = b - g;

  const V grey = (r > 100) & (r < 190) & (g > 100) & (g < 190) & (b > 100) & (b < 190) &
                 (rMinusG < 20) & (gMinusR < 20) & (rMinusB < 20) & (bMinusR < 20) &
                 (gMinusB < 20) & (bMinusG < 20);

  const V darkBlue = rLtB & gLtB & (r < 85) & (g < 75) & (b < t[1]);
  const V darkBlueColor = rMinusG > 14 ? Splat<V>(3) : Splat<V>(1);

  const V darkRed = gLtR & bLtR & (r < t[2]) & (g < 80) & (b < 80);
  const V darkRedColor = ((g > 20) | (b < 50)) ? Splat<V>(2) : Splat<V>(3);

  // R <= B is "not B < R".
  const V darkMagenta = (gLtR & ~bLtR) & (r < 170) & (g < 100) & (b < 150) &
                        (r > tol.darkMagentaBelow) & (b > tol.darkMagentaBelow) & (bMinusR < 100);
  const V darkMagentaColor = b * 5 > g * 9 ? Splat<V>(3) : Splat<V>(2);

  const V darkGreen = rLtG & bLtG & (r < 140) & (g < t[4]) & (b < 140);
  const V darkGreenColor =
      ((b > 120) & ((gMinusB < 20) | (r < (b >> 1)))) ? Splat<V>(5) : Splat<V>(4);

  const V darkCyan = rLtG & rLtB & (r < 100) & (g < 185) & (b < 175) & (g > t[5]);

  const V darkYellow = bLtR & bLtG & (r < t[6]) & (g < t[6]) & (b < tol.darkYellowHalf) & (g > 70);

  // 100 R < 134 G  <=>  50 R < 67 G
  const V blue = rLtB & gLtB & (r < 135) & (g < 140) & (b > t[7]);
  const V blueColor = ((g == 0) | (r * 50 < g * 67)) ? Splat<V>(9)
                      : b > 170                      ? Splat<V>(11)
                                                     : Splat<V>(3);

  // 100 B < 137 G  <=>  100 (B - G) < 37 G
  const V red = gLtR & bLtR & (r > 182) & (g < t[8]) & (b < 150);
  const V redColor = ((g == 0) | (bMinusG * 100 < g * 37)) ? Splat<V>(10) : Splat<V>(11);

  const V magenta =
      gLtR & gLtB & (r > t[9]) & (b > t[9]) & (g < 100) & (rMinusG > 22) & (bMinusG > 22);

  const V green = rLtG & bLtG & (g > t[10]) & (r < 140) & (b < 160);

  // 100 G <= 184 B  <=>  not 25 G > 46 B
  const V cyan = rLtG & rLtB & (r < 140) & (g > t[11]) & (b > t[11]);
  const V cyanColor = g * 25 > b * 46 ? Splat<V>(12) : Splat<V>(13);

  const V yellow = bLtR & bLtG & (r > t[12]) & (g > t[12]) & (b < t[12]);

  const V white = (r > t[13]) & (g > t[13]) & (b > t[13]);
  const V r10 = r * 10;
  const V g10 = g * 10;
  const V b10 = b * 10;
  const V redOverGreen = r10 > g * 11;
  const V whiteColor = ((b10 > g * 13) & (redOverGreen | (b10 > r * 12))) ? Splat<V>(11)
                       : (redOverGreen & (r10 > b * 11))                  ? Splat<V>(10)
                       : ((g10 > r * 11) & (g10 > b * 11))                ? Splat<V>(12)
                                                                          : Splat<V>(15);

  const V black = (r < t[0]) & (g < t[0]) & (b < t[0]) & (rMinusG < 50) & (gMinusR < 50) &
                  (gMinusB < 50) & (bMinusG < 50) & (rMinusB < 50) & (bMinusR < 50);

  V c = white ? whiteColor : Splat<V>(7);
  c = yellow ? Splat<V>(14) : c;
  c = cyan ? cyanColor : c;
  c = green ? Splat<V>(12) : c;
  c = magenta ? Splat<V>(11) : c;
  c = red ? redColor : c;
  c = blue ? blueColor : c;
  c = darkYellow ? Splat<V>(6) : c;
  c = darkCyan ? Splat<V>(5) : c;
  c = darkGreen ? darkGreenColor : c;
  c = darkMagenta ? darkMagentaColor : c;
  c = darkRed ? darkRedColor : c;
  c = darkBlue ? darkBlueColor : c;
  c = grey ? Splat<V>(7) : c;
  return black ? Splat<V>(0) : c;
}

template <typename V>
KORVANTA_ALWAYS_INLINE void ClassifyBlockLanes(const PixelBlock& block, int count,
                                               const ColorTolerances& tolerances,
                                               std::int16_t* colors) {
  constexpr int n = kLaneCount<V>;
  const ToleranceLanes<V> lanes = MakeToleranceLanes<V>(tolerances);
  // The last pixel classified: a vector of nothing but copies of it takes its colour. No
  // pixel is -1, so the first vector is always classified.
  V lastRed = Splat<V>(-1);
  V lastGreen = lastRed;
  V lastBlue = lastRed;
  V lastColor = Splat<V>(0);
  int i = 0;
  for (; i + n <= count; i += n) {
    const V r = Load<V>(block.red + i);
    const V g = Load<V>(block.green + i);
    const V b = Load<V>(block.blue + i);
    if (AllSet((r == lastRed) & (g == lastGreen) & (b == lastBlue))) {
      Store(colors + i, lastColor);
      continue;
    }
    const V c = ClassifyLanes(r, g, b, lanes);
    Store(colors + i, c);
    lastRed = Splat<V>(block.red[i + n - 1]);
    lastGreen = Splat<V>(block.green[i + n - 1]);
    lastBlue = Splat<V>(block.blue[i + n - 1]);
    lastColor = Splat<V>(c[n - 1]);
  }
  if (i < count) {
    // The lanes beyond count are computed on zeros and not stored.
    alignas(sizeof(V)) std::int16_t r[n] = {}, g[n] = {}, b[n] = {}, c[n];
    const int rest = count - i;
    std::copy_n(block.red + i, rest, r);
    std::copy_n(block.green + i, rest, g);
    std::copy_n(block.blue + i, rest, b);
    Store(c, ClassifyLanes(Load<V>(r), Load<V>(g), Load<V>(b), lanes));
    std::copy_n(c, rest, colors + i);
  }
}

void ClassifyBlockNarrow(const PixelBlock& block, int count, const ColorTolerances& tolerances,
                         std::int16_t* colors) {
  ClassifyBlockLanes<Lanes128>(block, count, tolerances, colors);
}

#if defined(KORVANTA_WIDE_LANES)
__attribute__((target("avx2"))) void ClassifyBlockWide(const PixelBlock& block, int count,
                                                       const ColorTolerances& tolerances,
                                                       std::int16_t* colors) {
  ClassifyBlockLanes<Lanes256>(block, count, tolerances, colors);
}

#endif

#endif  // KORVANTA_LANES

}  // namespace

BlockClassifier::BlockClassifier(const ColorTolerances& tolerances, bool wideLanes)
    : tolerances_(tolerances) {
  lanesExact_ = std::all_of(tolerances.begin(), tolerances.end(),
                            [](int value) { return value >= -kLaneLimit && value <= kLaneLimit; });
#if defined(KORVANTA_WIDE_LANES)
  wide_ = wideLanes && WideLanesAvailable();
#else
  (void)wideLanes;
#endif
}

void BlockClassifier::Classify(const PixelBlock& block, int count, std::int16_t* colors) const {
#if defined(KORVANTA_LANES)
  if (lanesExact_) {
#if defined(KORVANTA_WIDE_LANES)
    if (wide_) {
      ClassifyBlockWide(block, count, tolerances_, colors);
      return;
    }
#endif
    ClassifyBlockNarrow(block, count, tolerances_, colors);
    return;
  }
#endif
  for (int i = 0; i < count; ++i) {
    const RgbPixel pixel{static_cast<std::uint8_t>(block.blue[i]),
                         static_cast<std::uint8_t>(block.green[i]),
                         static_cast<std::uint8_t>(block.red[i])};
    colors[i] = static_cast<std::int16_t>(ClassifyColor(pixel, tolerances_));
  }
}

void ClassifyPixels(const RgbPixel* pixels, std::size_t count, const ColorTolerances& tolerances,
                    std::uint8_t* colors, bool wideLanes) {
  const BlockClassifier classifier(tolerances, wideLanes);
  PixelBlock block;
  std::int16_t classified[kPixelBlockSize];
  for (std::size_t start = 0; start < count; start += kPixelBlockSize) {
    const int n = static_cast<int>(std::min<std::size_t>(kPixelBlockSize, count - start));
    for (int i = 0; i < n; ++i) {
      const RgbPixel& pixel = pixels[start + static_cast<std::size_t>(i)];
      block.red[i] = pixel.red;
      block.green[i] = pixel.green;
      block.blue[i] = pixel.blue;
    }
    classifier.Classify(block, n, classified);
    for (int i = 0; i < n; ++i) {
      colors[start + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(classified[i]);
    }
  }
}

}  // namespace korvanta
