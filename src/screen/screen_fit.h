#pragma once
// A picture of any size made into the whole TVC screen of a graphics mode: 128, 256 or 512
// pixels by 240 lines, each pixel 4 x 2, 2 x 2 or 1 x 2 on the screen's square grid of
// 512 x 480. Resampled by stb's resizer in linear light (sRGB decoded, filtered, encoded
// again), alpha premultiplied: area averaging (stb's box filter) along an axis that shrinks,
// Catmull-Rom along one that grows.
#include "core/types.h"
#include "image/bitmap.h"

namespace korvanta {

enum class ScreenFit {
  Contain,  // the whole picture, its aspect kept; the rest of the screen is the border colour
  Cover,    // the screen filled, its aspect kept; the middle of the picture, the rest cut off
  Stretch,  // the whole picture on the whole screen, its aspect ignored
};

inline constexpr int kScreenLines = 240;
// The largest picture a screen takes (sprites keep kMaxPictureWidth x kMaxPictureHeight).
inline constexpr int kMaxScreenSourceSide = 8192;

// Pixels in a line of the mode: 128, 256 or 512.
int ScreenColumns(int graphicsMode);

struct FittedScreen {
  // ScreenColumns x 240, 24-bit and opaque: transparent parts of the picture are laid over the
  // border colour (in linear light), and what the picture does not cover is that colour.
  Bitmap pixels;
  // Where the picture lies, in pixels of the mode; left starts a video byte.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Raises ERangeError for an empty picture.
FittedScreen FitToScreen(const Bitmap& picture, int graphicsMode, ScreenFit fit,
                         RgbPixel border);

// sRGB value 0..255 to linear light 0..1, and back (rounded).
double SrgbToLinear(int value);
int LinearToSrgb(double linear);

}  // namespace korvanta
