#pragma once
#include "core/types.h"

namespace korvanta {

// The largest picture a reader decodes; anything larger is TooLarge, judged from its header
// before any pixel memory is taken. Sprites keep the TVC's 512 x 480; a title screen takes
// larger pictures, which it scales down.
struct PictureLimits {
  int width = kMaxPictureWidth;
  int height = kMaxPictureHeight;
};

}  // namespace korvanta
