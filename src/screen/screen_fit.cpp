#include "screen/screen_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "convert/packing/packing.h"
#include "core/errors.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb/stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace korvanta {
namespace {

constexpr double kScreenWidthUnits = 512.0;
constexpr double kScreenHeightUnits = 480.0;

const std::array<double, 256>& LinearTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> values{};
    for (int v = 0; v < 256; ++v) {
      const double c = v / 255.0;
      values[static_cast<std::size_t>(v)] =
          c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return values;
  }();
  return table;
}

// Along one axis: area averaging when the picture shrinks, a cubic when it grows.
stbir_filter FilterFor(double sourceSpan, int outputSpan) {
  return outputSpan < sourceSpan ? STBIR_FILTER_BOX : STBIR_FILTER_CATMULLROM;
}

}  // namespace

double SrgbToLinear(int value) {
  return LinearTable()[static_cast<std::size_t>(std::clamp(value, 0, 255))];
}

int LinearToSrgb(double linear) {
  const double l = std::clamp(linear, 0.0, 1.0);
  const double c = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1.0 / 2.4) - 0.055;
  return static_cast<int>(std::lround(c * 255.0));
}

int ScreenColumns(int graphicsMode) {
  return graphicsMode == kGraphics2 ? 512 : graphicsMode == kGraphics4 ? 256 : 128;
}

FittedScreen FitToScreen(const Bitmap& picture, int graphicsMode, ScreenFit fit,
                         RgbPixel border) {
  if (picture.Empty() || picture.Width() <= 0 || picture.Height() <= 0) throw ERangeError();
  const int columns = ScreenColumns(graphicsMode);
  const double pixelWidth = kScreenWidthUnits / columns;  // 4, 2 or 1 units of the grid
  const double pixelHeight = kScreenHeightUnits / kScreenLines;
  const int sourceWidth = picture.Width();
  const int sourceHeight = picture.Height();

  FittedScreen fitted;
  // The part of the picture used (in its own pixels, from the top left) and the area it
  // covers on the screen (in pixels of the mode).
  double s0 = 0, t0 = 0, s1 = 1, t1 = 1;
  fitted.width = columns;
  fitted.height = kScreenLines;
  if (fit == ScreenFit::Contain) {
    const double scale =
        std::min(kScreenWidthUnits / sourceWidth, kScreenHeightUnits / sourceHeight);
    fitted.width = std::clamp(static_cast<int>(std::lround(sourceWidth * scale / pixelWidth)), 1,
                              columns);
    fitted.height = std::clamp(
        static_cast<int>(std::lround(sourceHeight * scale / pixelHeight)), 1, kScreenLines);
    // Centred, the left edge on a byte boundary so that the picture's bytes stay whole.
    const int perByte = PixelsPerByte(graphicsMode);
    fitted.left = (columns - fitted.width) / 2 / perByte * perByte;
    fitted.top = (kScreenLines - fitted.height) / 2;
  } else if (fit == ScreenFit::Cover) {
    const double scale =
        std::max(kScreenWidthUnits / sourceWidth, kScreenHeightUnits / sourceHeight);
    const double usedWidth = kScreenWidthUnits / scale / sourceWidth;    // share of the width
    const double usedHeight = kScreenHeightUnits / scale / sourceHeight;
    s0 = (1.0 - usedWidth) / 2;
    s1 = s0 + usedWidth;
    t0 = (1.0 - usedHeight) / 2;
    t1 = t0 + usedHeight;
  }

  // stb takes the 24-bit rows as they are (blue, green, red: each channel is filtered alike);
  // a picture with alpha goes as four channels so that the colours are weighted by it.
  const bool alpha = picture.HasAlpha();
  const int channels = alpha ? 4 : 3;
  std::vector<std::uint8_t> withAlpha;
  const std::uint8_t* input = picture.Row(0);
  int inputStride = static_cast<int>(picture.Stride());
  if (alpha) {
    withAlpha.resize(static_cast<std::size_t>(sourceWidth) * sourceHeight * 4);
    for (int y = 0; y < sourceHeight; ++y) {
      const std::uint8_t* row = picture.Row(y);
      const std::uint8_t* a = picture.AlphaRow(y);
      std::uint8_t* out = withAlpha.data() + static_cast<std::size_t>(y) * sourceWidth * 4;
      for (int x = 0; x < sourceWidth; ++x) {
        out[4 * x] = row[3 * x];
        out[4 * x + 1] = row[3 * x + 1];
        out[4 * x + 2] = row[3 * x + 2];
        out[4 * x + 3] = a ? a[x] : 255;
      }
    }
    input = withAlpha.data();
    inputStride = sourceWidth * 4;
  }
  std::vector<std::uint8_t> output(static_cast<std::size_t>(fitted.width) * fitted.height *
                                   static_cast<std::size_t>(channels));
  const int done = stbir_resize_region(
      input, sourceWidth, sourceHeight, inputStride, output.data(), fitted.width, fitted.height,
      fitted.width * channels, STBIR_TYPE_UINT8, channels,
      alpha ? 3 : STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP,
      FilterFor(sourceWidth * (s1 - s0), fitted.width),
      FilterFor(sourceHeight * (t1 - t0), fitted.height), STBIR_COLORSPACE_SRGB, nullptr,
      static_cast<float>(s0), static_cast<float>(t0), static_cast<float>(s1),
      static_cast<float>(t1));
  if (!done) throw KorvantaError("EScreenError", MessageId::ResizeFailed);

  fitted.pixels = Bitmap::ForOverwrite(columns, kScreenLines, PixelFormat::TrueColor24);
  for (int y = 0; y < kScreenLines; ++y) {
    std::uint8_t* row = fitted.pixels.Row(y);
    for (int x = 0; x < columns; ++x) {
      row[3 * x] = border.blue;
      row[3 * x + 1] = border.green;
      row[3 * x + 2] = border.red;
    }
  }
  const std::array<double, 3> under{SrgbToLinear(border.blue), SrgbToLinear(border.green),
                                    SrgbToLinear(border.red)};
  for (int y = 0; y < fitted.height; ++y) {
    std::uint8_t* row = fitted.pixels.Row(fitted.top + y) + 3 * fitted.left;
    const std::uint8_t* in = output.data() + static_cast<std::size_t>(y) * fitted.width * channels;
    for (int x = 0; x < fitted.width; ++x, in += channels) {
      if (!alpha || in[3] == 255) {
        std::copy(in, in + 3, row + 3 * x);
        continue;
      }
      const double a = in[3] / 255.0;
      for (int c = 0; c < 3; ++c) {
        row[3 * x + c] = static_cast<std::uint8_t>(
            LinearToSrgb(SrgbToLinear(in[c]) * a + under[static_cast<std::size_t>(c)] * (1 - a)));
      }
    }
  }
  return fitted;
}

}  // namespace korvanta
