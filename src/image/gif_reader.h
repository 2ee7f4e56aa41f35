#pragma once
// GIF pictures through giflib. Every image of the file becomes one frame, in file order,
// composed on the logical screen the way a viewer shows the animation: the screen starts
// fully transparent; before a frame is drawn, the previous one is disposed of as it asks
// (0 and 1 leave it, 2 clears its rectangle to fully transparent, 3 puts back what was under
// it); pixels of the transparent index of the Graphics Control Extension are not drawn.
// Each frame is 24-bit with an alpha plane wherever the screen is not fully covered.
//
// The depth text is "{bits} bit indexed", bits being those of the global colour table (of
// the first frame's own table when there is no global one), e.g. "8 bit indexed".
#include <cstddef>
#include <cstdint>

#include "image/picture_file.h"

namespace korvanta {

// Reads a whole GIF held in memory. The size limit is decided from the logical screen before
// any pixel memory is taken. A frame reaching outside the screen, an empty frame, a file cut
// short or without a colour table is Unreadable, and so is an animation that would need more
// than kMaxGifFramePixels pixels in all its frames together. An animation of more than
// kMaxPictures frames is TooManyFrames, with its number of frames.
PictureReadResult ReadGif(const std::uint8_t* data, std::size_t size,
                          const PictureLimits& limits = {});

// About 256 frames of the largest picture (64 Mi pixels, some 256 MiB as bitmaps).
inline constexpr std::size_t kMaxGifFramePixels = std::size_t{1} << 26;

}  // namespace korvanta
