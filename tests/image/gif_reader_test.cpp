// GIF pictures built with giflib's own encoder: an animation composed frame by frame through
// every disposal method and a transparent index, interlaced rows, and the files refused.
#include "image/gif_reader.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/alloc_counter.h"
#include "image/picture_file.h"

namespace korvanta {
namespace {

struct Frame {
  int left, top, width, height;
  std::vector<std::uint8_t> indices;  // rows from the top
  int disposal = DISPOSAL_UNSPECIFIED;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlaced = false;
};

int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Black, red, green, blue: a 2-bit global colour table.
std::vector<std::uint8_t> EncodeGif(int screenWidth, int screenHeight,
                                    const std::vector<Frame>& frames) {
  std::vector<std::uint8_t> bytes;
  int error = 0;
  GifFileType* gif = EGifOpen(&bytes, AppendBytes, &error);
  EXPECT_NE(gif, nullptr);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, screenWidth, screenHeight, 2, 0, map), GIF_OK);
  GifFreeMapObject(map);
  for (const Frame& frame : frames) {
    const GraphicsControlBlock control{frame.disposal, false, 10, frame.transparent};
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&control, extension);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                               frame.interlaced, nullptr),
              GIF_OK);
    std::vector<int> order;
    if (frame.interlaced) {
      for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
        for (int y = start; y < frame.height; y += step) order.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y) order.push_back(y);
    }
    for (const int y : order) {
      std::vector<GifPixelType> row(frame.indices.begin() + y * frame.width,
                                    frame.indices.begin() + (y + 1) * frame.width);
      EXPECT_EQ(EGifPutLine(gif, row.data(), frame.width), GIF_OK);
    }
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  return bytes;
}

PictureReadResult Read(const std::vector<std::uint8_t>& bytes) {
  return ReadPicture(bytes.data(), bytes.size());
}

// Each pixel as a letter: k r g b for opaque black, red, green, blue, '.' for transparent.
std::string Letters(const Bitmap& bitmap) {
  std::string text;
  for (int y = 0; y < bitmap.Height(); ++y) {
    if (y > 0) text += '/';
    for (int x = 0; x < bitmap.Width(); ++x) {
      const RgbPixel c = bitmap.DisplayColor(x, y);
      const std::uint8_t alpha = bitmap.Alpha(x, y);
      if (alpha == 0) {
        text += '.';
      } else if (alpha != 255) {
        text += '?';
      } else if (c == RgbPixel{0, 0, 0}) {
        text += 'k';
      } else if (c == RgbPixel{0, 0, 255}) {
        text += 'r';
      } else if (c == RgbPixel{0, 255, 0}) {
        text += 'g';
      } else if (c == RgbPixel{255, 0, 0}) {
        text += 'b';
      } else {
        text += '?';
      }
    }
  }
  return text;
}

// A 4 x 2 screen; indices 0 black, 1 red, 2 green, 3 blue.
std::vector<Frame> Animation() {
  return {
      // Covers the screen; kept (1).
      {0, 0, 4, 2, {1, 1, 1, 1, 1, 1, 1, 1}, DISPOSE_DO_NOT},
      // Green over the middle, its index 0 transparent; restored to what was under it (3).
      {1, 0, 2, 2, {0, 2, 2, 2}, DISPOSE_PREVIOUS, 0},
      // Blue corner, cleared to transparent afterwards (2).
      {0, 0, 1, 1, {3}, DISPOSE_BACKGROUND},
      // No disposal given (0): black pixel in the other corner.
      {3, 1, 1, 1, {0}},
  };
}

TEST(GifReader, FramesAreComposedAsAViewerShowsThem) {
  const PictureReadResult r = Read(EncodeGif(4, 2, Animation()));
  ASSERT_EQ(r.status, PictureStatus::Ok);
  EXPECT_EQ(r.container, "GIF");
  EXPECT_EQ(r.depth, "2 bit indexed");
  EXPECT_EQ(r.width, 4);
  EXPECT_EQ(r.height, 2);
  ASSERT_EQ(r.frames.size(), 4u);
  EXPECT_EQ(Letters(r.frames[0]), "rrrr/rrrr");
  EXPECT_EQ(Letters(r.frames[1]), "rrgr/rggr");
  EXPECT_EQ(Letters(r.frames[2]), "brrr/rrrr");
  EXPECT_EQ(Letters(r.frames[3]), ".rrr/rrrk");
  EXPECT_FALSE(r.frames[0].HasAlpha());
  for (const Bitmap& frame : r.frames) {
    EXPECT_EQ(frame.Format(), PixelFormat::TrueColor24);
    EXPECT_EQ(frame.Width(), 4);
    EXPECT_EQ(frame.Height(), 2);
  }
}

TEST(GifReader, ScreenOutsideTheFramesIsTransparent) {
  const PictureReadResult r = Read(EncodeGif(3, 2, {{1, 1, 2, 1, {2, 3}}}));
  ASSERT_EQ(r.status, PictureStatus::Ok);
  ASSERT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(Letters(r.frames[0]), ".../.gb");
}

TEST(GifReader, InterlacedRowsLandInPlace) {
  Frame column{0, 0, 1, 10, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1}};
  column.interlaced = true;
  const PictureReadResult r = Read(EncodeGif(1, 10, {column}));
  ASSERT_EQ(r.status, PictureStatus::Ok);
  EXPECT_EQ(Letters(r.frames.at(0)), "k/r/g/b/k/r/g/b/k/r");
}

TEST(GifReader, RefusesFramesOutsideTheScreenAndOversizedScreens) {
  struct Case {
    const char* name;
    int screenWidth, screenHeight;
    Frame frame;
    PictureStatus expected;
  };
  const Case cases[] = {
      {"reaches past the right edge", 4, 2, {3, 0, 2, 1, {1, 1}}, PictureStatus::Unreadable},
      {"reaches past the bottom", 4, 2, {0, 1, 1, 2, {1, 1}}, PictureStatus::Unreadable},
      {"starts outside", 4, 2, {4, 2, 1, 1, {1}}, PictureStatus::Unreadable},
      {"fills the largest screen", 512, 480, {511, 479, 1, 1, {1}}, PictureStatus::Ok},
      {"screen too wide", 513, 1, {0, 0, 1, 1, {1}}, PictureStatus::TooLarge},
      {"screen too tall", 1, 481, {0, 0, 1, 1, {1}}, PictureStatus::TooLarge},
      {"largest possible screen", 65535, 65535, {0, 0, 1, 1, {1}}, PictureStatus::TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::uint8_t> bytes = EncodeGif(c.screenWidth, c.screenHeight, {c.frame});
    testing::ResetAllocationPeak();
    const PictureReadResult r = Read(bytes);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_EQ(r.frames.empty(), c.expected != PictureStatus::Ok);
    if (c.expected == PictureStatus::Unreadable) {
      EXPECT_EQ(r.reason, kReasonFrameOutside);
    }
    if (c.expected == PictureStatus::TooLarge) {
      EXPECT_LT(testing::AllocationPeakSinceReset(), 1024u);
      EXPECT_EQ(r.width, c.screenWidth);
      EXPECT_EQ(r.height, c.screenHeight);
    }
  }
}

// An animation of more frames than a command takes is refused with their number: the frames
// beyond the limit are counted, never decoded, so memory stays that of the limit's frames.
TEST(GifReader, AnimationBeyondThePictureLimitIsCountedNotDecoded) {
  const Frame dot{0, 0, 1, 1, {1}};
  for (const std::size_t count : {kMaxPictures, kMaxPictures + 3, 2 * kMaxPictures}) {
    SCOPED_TRACE(count);
    const std::vector<std::uint8_t> bytes = EncodeGif(1, 1, std::vector<Frame>(count, dot));
    testing::ResetAllocationPeak();
    const PictureReadResult r = Read(bytes);
    if (count == kMaxPictures) {
      EXPECT_EQ(r.status, PictureStatus::Ok);
      EXPECT_EQ(r.frames.size(), count);
      continue;
    }
    EXPECT_EQ(r.status, PictureStatus::TooManyFrames);
    EXPECT_EQ(r.frameCount, count);
    EXPECT_TRUE(r.frames.empty());
    // The limit's frames (a small bitmap each), nothing for the ones beyond it.
    EXPECT_LT(testing::AllocationPeakSinceReset(), kMaxPictures * 400);
  }
}

TEST(GifReader, EveryCutOfAnAnimationIsRefused) {
  const std::vector<std::uint8_t> bytes = EncodeGif(4, 2, Animation());
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const PictureReadResult r = ReadPicture(bytes.data(), size);
    EXPECT_EQ(r.status, PictureStatus::Unreadable) << "cut at " << size;
    // Short of "GIF89a" it is no GIF at all; after it, the file is cut short.
    EXPECT_EQ(r.reason, size < 6 ? kReasonNotAPicture : kReasonCutShort) << "cut at " << size;
    EXPECT_TRUE(r.frames.empty());
  }
}

}  // namespace
}  // namespace korvanta
