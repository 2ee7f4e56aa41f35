// Pictures of any size onto the whole screen of a mode: the screen's size, the picture's place
// and shape on it, and the light of its pixels (averaged in linear light, alpha weighted).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "core/types.h"
#include "image/bitmap.h"
#include "screen/screen_fit.h"

namespace korvanta {
namespace {

// The sRGB curve, written out here rather than taken from the code under test.
double Linear(int srgb) {
  const double c = srgb / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
int Srgb(double linear) {
  const double c = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
  return static_cast<int>(std::lround(c * 255));
}

Bitmap Picture(int width, int height, const std::function<RgbPixel(int, int)>& colour) {
  Bitmap picture(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, colour(x, y));
  return picture;
}

RgbPixel Grey(int v) {
  const auto g = static_cast<std::uint8_t>(v);
  return RgbPixel{g, g, g};
}

RgbPixel At(const Bitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.Row(y) + 3 * x;
  return RgbPixel{p[0], p[1], p[2]};
}

// Each picture in contain fit: the screen is always the mode's, and the picture keeps its
// aspect on the screen's square grid (a mode pixel is 4, 2 or 1 units wide and 2 high).
TEST(ScreenFit, SizeAndShapeOnEveryMode) {
  struct Case {
    const char* what;
    int width, height;
    int mode;
    int fittedWidth, fittedHeight;  // in pixels of the mode
  };
  const Case cases[] = {
      {"checkerboard", 64, 64, kGraphics4, 240, 240},       // 480 x 480 units: square
      {"checkerboard", 64, 64, kGraphics16, 120, 240},
      {"gradient", 1024, 960, kGraphics2, 512, 240},        // pixels of 1 x 2 units
      {"photo shape", 1920, 1080, kGraphics4, 256, 144},    // 512 x 288 units
      {"alpha", 300, 200, kGraphics4, 256, 171},            // 512 x 341.3 units
      {"1 x 1", 1, 1, kGraphics2, 480, 240},
      {"8192 x 1", 8192, 1, kGraphics16, 128, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " in mode " + std::to_string(c.mode));
    Bitmap picture = Picture(c.width, c.height, [](int x, int y) { return Grey((x + y) % 2 ? 255 : 0); });
    if (std::string(c.what) == "alpha") picture.SetAlpha(0, 0, 0);
    const FittedScreen fitted = FitToScreen(picture, c.mode, ScreenFit::Contain, RgbPixel{});
    EXPECT_EQ(fitted.pixels.Width(), ScreenColumns(c.mode));
    EXPECT_EQ(fitted.pixels.Height(), kScreenLines);
    EXPECT_FALSE(fitted.pixels.HasAlpha());
    EXPECT_EQ(fitted.width, c.fittedWidth);
    EXPECT_EQ(fitted.height, c.fittedHeight);
    EXPECT_EQ(fitted.top, (kScreenLines - c.fittedHeight) / 2);
    EXPECT_LE(fitted.left + fitted.width, ScreenColumns(c.mode));
  }
  // Cover and stretch fill the screen.
  const Bitmap wide = Picture(1920, 1080, [](int x, int) { return Grey(x % 256); });
  for (const ScreenFit fit : {ScreenFit::Cover, ScreenFit::Stretch}) {
    const FittedScreen fitted = FitToScreen(wide, kGraphics4, fit, RgbPixel{});
    EXPECT_EQ(fitted.width, 256);
    EXPECT_EQ(fitted.height, 240);
  }
}

// Cover keeps the middle and cuts both sides; stretch keeps everything.
TEST(ScreenFit, CoverCutsTheSidesStretchKeepsThem) {
  const RgbPixel thirds[] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
  const Bitmap banner = Picture(3000, 480, [&](int x, int) { return thirds[x / 1000]; });
  const FittedScreen cover = FitToScreen(banner, kGraphics4, ScreenFit::Cover, RgbPixel{});
  for (int y = 0; y < kScreenLines; ++y)
    for (int x = 0; x < 256; ++x) ASSERT_EQ(At(cover.pixels, x, y), thirds[1]) << x << "," << y;
  const FittedScreen stretch = FitToScreen(banner, kGraphics4, ScreenFit::Stretch, RgbPixel{});
  EXPECT_EQ(At(stretch.pixels, 0, 0), thirds[0]);
  EXPECT_EQ(At(stretch.pixels, 128, 120), thirds[1]);
  EXPECT_EQ(At(stretch.pixels, 255, 239), thirds[2]);
}

TEST(ScreenFit, AFlatColourStaysFlatAndTheFreePartIsTheBorder) {
  const RgbPixel colour{37, 180, 90};
  const RgbPixel border{146, 0, 0};
  for (const ScreenFit fit : {ScreenFit::Contain, ScreenFit::Cover, ScreenFit::Stretch}) {
    const FittedScreen fitted =
        FitToScreen(Picture(700, 300, [&](int, int) { return colour; }), kGraphics16, fit, border);
    for (int y = 0; y < kScreenLines; ++y) {
      for (int x = 0; x < 128; ++x) {
        const bool inside = x >= fitted.left && x < fitted.left + fitted.width &&
                            y >= fitted.top && y < fitted.top + fitted.height;
        ASSERT_EQ(At(fitted.pixels, x, y), inside ? colour : border) << x << "," << y;
      }
    }
  }
}

// Shrinking averages light, not sRGB numbers: a one-pixel checkerboard of black and white is
// the grey of half the light (188), and each pixel of a shrunk gradient is the mean of the
// light of the pixels it covers.
TEST(ScreenFit, AveragesInLinearLight) {
  const Bitmap checkerboard =
      Picture(2048, 1920, [](int x, int y) { return Grey((x + y) % 2 ? 255 : 0); });
  const FittedScreen grey = FitToScreen(checkerboard, kGraphics4, ScreenFit::Contain, RgbPixel{});
  ASSERT_EQ(grey.width, 256);
  const int half = Srgb(0.5);
  EXPECT_EQ(half, 188);
  for (int y = 1; y < 239; ++y)
    for (int x = 1; x < 255; ++x) ASSERT_NEAR(At(grey.pixels, x, y).green, half, 1) << x << "," << y;

  // 2048 columns onto 128: sixteen columns a pixel.
  const auto value = [](int x) { return x * 255 / 2047; };
  const Bitmap gradient = Picture(2048, 1920, [&](int x, int) { return Grey(value(x)); });
  const FittedScreen shrunk = FitToScreen(gradient, kGraphics16, ScreenFit::Contain, RgbPixel{});
  ASSERT_EQ(shrunk.width, 128);
  for (int column = 1; column < 127; ++column) {
    double light = 0;
    for (int x = 16 * column; x < 16 * column + 16; ++x) light += Linear(value(x));
    ASSERT_NEAR(At(shrunk.pixels, column, 120).red, Srgb(light / 16), 1) << column;
  }
}

// Transparent pixels lend nothing of their colour: over black, a red that is fully transparent
// leaves no red anywhere, and half-covered pixels are the green's light scaled by its share.
TEST(ScreenFit, AlphaIsPremultiplied) {
  Bitmap picture = Picture(512, 480, [](int x, int) {
    return x < 256 ? RgbPixel{0, 0, 255} : RgbPixel{0, 200, 0};
  });
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 256; ++x) picture.SetAlpha(x, y, 0);
  const FittedScreen fitted = FitToScreen(picture, kGraphics16, ScreenFit::Contain, RgbPixel{});
  for (int y = 0; y < kScreenLines; ++y) {
    for (int x = 0; x < 128; ++x) {
      const RgbPixel p = At(fitted.pixels, x, y);
      ASSERT_EQ(p.red, 0) << x << "," << y;
      if (x < 63) {
        ASSERT_EQ(p, RgbPixel{}) << x;
      }
      if (x > 64) {
        ASSERT_EQ(p, (RgbPixel{0, 200, 0})) << x;
      }
    }
  }
}

}  // namespace
}  // namespace korvanta
