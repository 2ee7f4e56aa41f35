#include "image/gif_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace korvanta {
namespace {

struct MemoryInput {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
  bool ranOut;  // a read asked for bytes past the end: the file is cut short
};

// giflib's read callback; a short count tells giflib the data ended early.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  if (length <= 0) return 0;
  const std::size_t count =
      std::min(static_cast<std::size_t>(length), input->size - input->position);
  std::memcpy(out, input->data + input->position, count);
  input->position += count;
  if (count < static_cast<std::size_t>(length)) input->ranOut = true;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// The logical screen as RGBA bytes, row 0 at the top.
class Canvas {
 public:
  Canvas(int width, int height)
      : width_(width), height_(height), rgba_(std::size_t(width) * std::size_t(height) * 4, 0) {}

  void Clear(const Rect& rect) {
    for (int y = rect.top; y < rect.top + rect.height; ++y) {
      std::fill_n(&rgba_[Index(rect.left, y)], std::size_t(rect.width) * 4, 0);
    }
  }
  std::uint8_t* Pixel(int x, int y) { return &rgba_[Index(x, y)]; }

  Bitmap ToBitmap() const {
    Bitmap bitmap = Bitmap::ForOverwrite(width_, height_, PixelFormat::TrueColor24);
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width_));
    for (int y = 0; y < height_; ++y) {
      std::uint8_t* out = bitmap.Row(y);
      const std::uint8_t* in = &rgba_[Index(0, y)];
      for (int x = 0; x < width_; ++x, in += 4, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        alpha[static_cast<std::size_t>(x)] = in[3];
      }
      bitmap.SetAlphaRow(y, alpha.data());
    }
    return bitmap;
  }

 private:
  std::size_t Index(int x, int y) const {
    return (std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4;
  }
  int width_;
  int height_;
  std::vector<std::uint8_t> rgba_;
};

// The frame's colour indices, rows from the top whatever the order in the file.
bool ReadIndices(GifFileType* gif, const Rect& frame, bool interlaced,
                 std::vector<GifPixelType>& indices) {
  indices.assign(std::size_t(frame.width) * std::size_t(frame.height), 0);
  auto readRow = [&](int y) {
    return DGifGetLine(gif, &indices[std::size_t(y) * std::size_t(frame.width)], frame.width) ==
           GIF_OK;
  };
  if (!interlaced) {
    for (int y = 0; y < frame.height; ++y) {
      if (!readRow(y)) return false;
    }
    return true;
  }
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kPassStart[pass]; y < frame.height; y += kPassStep[pass]) {
      if (!readRow(y)) return false;
    }
  }
  return true;
}

}  // namespace

PictureReadResult ReadGif(const std::uint8_t* data, std::size_t size,
                          const PictureLimits& limits) {
  PictureReadResult result;
  result.container = "GIF";
  MemoryInput input{data, size, 0, false};
  int error = 0;
  const std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadFromMemory, &error));
  if (gif == nullptr) {
    result.reason = input.ranOut                      ? kReasonCutShort
                    : error == D_GIF_ERR_NOT_GIF_FILE ? kReasonNotAPicture
                                                      : kReasonDamaged;
    return result;
  }
  // A giflib call that failed: the file ended early, or its data is damaged.
  const auto failed = [&] {
    result.reason = input.ranOut ? kReasonCutShort : kReasonDamaged;
    return result;
  };
  const int screenWidth = gif->SWidth;
  const int screenHeight = gif->SHeight;
  result.width = screenWidth;
  result.height = screenHeight;
  if (gif->SColorMap != nullptr) {
    result.depth = std::to_string(gif->SColorMap->BitsPerPixel) + " bit indexed";
  }
  if (screenWidth <= 0 || screenHeight <= 0) {
    result.reason = kReasonNoSize;
    return result;
  }
  if (screenWidth > limits.width || screenHeight > limits.height) {
    result.status = PictureStatus::TooLarge;
    return result;
  }

  Canvas canvas(screenWidth, screenHeight);
  std::vector<Bitmap> frames;
  std::vector<GifPixelType> indices;
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  int previousDisposal = DISPOSAL_UNSPECIFIED;
  Rect previousRect;
  Canvas underPrevious(0, 0);
  const std::size_t screenPixels = std::size_t(screenWidth) * std::size_t(screenHeight);

  std::size_t framesBeyond = 0;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return failed();
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return failed();
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
          DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR) {
        return failed();
      }
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return failed();
      }
    } else if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return failed();
      // giflib keeps a record of every image read, its array grown by one each time (a copy
      // of the whole array per frame where realloc cannot grow it in place); nothing here uses
      // the records, so each goes at once and an animation's frames cost no more than one.
      GifFreeSavedImages(gif.get());
      gif->ImageCount = 0;  // the next record then starts a fresh array of one
      if (frames.size() >= kMaxPictures) {
        // Past the limit the frames are only counted, their data skipped undecoded, so that
        // the refusal can say how many there are.
        int codeSize = 0;
        GifByteType* block = nullptr;
        if (DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR) return failed();
        while (block != nullptr) {
          if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR) return failed();
        }
        ++framesBeyond;
        continue;
      }
      const GifImageDesc& desc = gif->Image;
      const Rect rect{desc.Left, desc.Top, desc.Width, desc.Height};
      if (rect.width <= 0 || rect.height <= 0 || rect.left < 0 || rect.top < 0 ||
          rect.left + rect.width > screenWidth || rect.top + rect.height > screenHeight) {
        result.reason = kReasonFrameOutside;
        return result;
      }
      if ((frames.size() + 1) * screenPixels > kMaxGifFramePixels) {
        result.reason = kReasonFramesTooLarge;
        return result;
      }
      const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
      if (colors == nullptr) {
        result.reason = kReasonNoColourTable;
        return result;
      }
      if (result.depth.empty())
        result.depth = std::to_string(colors->BitsPerPixel) + " bit indexed";
      if (!ReadIndices(gif.get(), rect, desc.Interlace, indices)) return failed();

      if (previousDisposal == DISPOSE_BACKGROUND) canvas.Clear(previousRect);
      if (previousDisposal == DISPOSE_PREVIOUS) canvas = underPrevious;
      if (control.DisposalMode == DISPOSE_PREVIOUS) underPrevious = canvas;

      const GifPixelType* index = indices.data();
      for (int y = rect.top; y < rect.top + rect.height; ++y) {
        for (int x = rect.left; x < rect.left + rect.width; ++x, ++index) {
          if (*index == control.TransparentColor) continue;
          std::uint8_t* pixel = canvas.Pixel(x, y);
          // An index beyond the table shows black, as viewers do.
          const GifColorType color =
              *index < colors->ColorCount ? colors->Colors[*index] : GifColorType{0, 0, 0};
          pixel[0] = color.Red;
          pixel[1] = color.Green;
          pixel[2] = color.Blue;
          pixel[3] = 255;
        }
      }
      frames.push_back(canvas.ToBitmap());
      previousDisposal = control.DisposalMode;
      previousRect = rect;
      control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
  } while (record != TERMINATE_RECORD_TYPE);

  if (frames.empty()) {
    result.reason = kReasonNoFrames;
    return result;
  }
  if (framesBeyond > 0) {
    result.status = PictureStatus::TooManyFrames;
    result.frameCount = frames.size() + framesBeyond;
    return result;
  }
  result.status = PictureStatus::Ok;
  result.frames = std::move(frames);
  return result;
}

}  // namespace korvanta
