#pragma once
// The block-wise conversion pass over the rows of one picture (ConvertImage's own, for this
// folder's conversion.cpp only): each pixel classified into the preview and, for an opaque 24-bit
// source, into the kept colour plane.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "convert/chain/classify.h"
#include "convert/chain/classify_block.h"
#include "convert/colours/tvc_colors.h"
#include "convert/converter_state.h"
#include "convert/pass/full_palette.h"
#include "core/errors.h"
#include "core/settings.h"
#include "image/pixel_source.h"

namespace korvanta::block_pass {

// A 24-bit row is read as an array of at most this many pixels.
inline constexpr int kMaxRgbRowPixels = 4096;

// The block's colours into the colour plane, sixteen an instruction: the pointers are declared
// apart (a byte store could otherwise change any colour) and the inner loop has a fixed length,
// which the compiler packs into vector instructions even at its cautious optimisation level.
inline void Keep(std::uint8_t* __restrict plane, const std::int16_t* __restrict colours, int count) {
  int i = 0;
  for (; i + 16 <= count; i += 16) {
    for (int k = 0; k < 16; ++k) plane[i + k] = static_cast<std::uint8_t>(colours[i + k]);
  }
  for (; i < count; ++i) plane[i] = static_cast<std::uint8_t>(colours[i]);
}

// Everything a pass needs besides the current row, set up once so that the pixel loop only
// reads tables and allocates nothing.
class Pass {
 public:
  // plane, when not null, receives the chain's colour of every pixel.
  Pass(ConverterState& state, const Settings& settings, ClassifiedPixels* plane)
      : source_(state.source),
        preview_(state.preview),
        slots_(state.paletteSlots),
        mode_(settings.graphicsMode),
        indexed_(state.source.Format() == PixelFormat::Indexed4),
        alpha_(state.source.HasAlpha()),
        classifier_(state.colorTolerances),
        plane_(plane) {
    std::fill(std::begin(slotOf_), std::end(slotOf_), -1);
    for (std::size_t c = 0; c < 16; ++c) {
      rgbBytes_[c][0] = TvcRgbTable[c].blue;
      rgbBytes_[c][1] = TvcRgbTable[c].green;
      rgbBytes_[c][2] = TvcRgbTable[c].red;
      rgbBytes_[c][3] = 0;
    }
    if (indexed_) {
      // Every nibble's colour as the pixel source reads it (at most 255 table entries,
      // grey beyond them).
      const SourcePalette palette = TakeSourcePalette(source_);
      for (int n = 0; n < 16; ++n) indexedColors_[n] = ReadIndexedPixel(palette, n);
      for (int c = 0; c < 16; ++c) previewIndex_[c] = preview_.NearestColorIndex(TvcRgbTable[c]);
    }
    if (alpha_) transparent_ = TransparentColour(state.colorTolerances);
  }

  // Slot 0 when the picture had no opaque pixel at all: black, as the palette detection of the
  // value map gives it.
  bool NoOpaquePixel() const { return alpha_ && mode_ == kGraphics4 && filled_ == 0; }

  // The rows from first on are this pass's part of the picture: the row above the first is
  // another thread's, so nothing is taken from it.
  void StartAt(int first) { first_ = first; }

  void ConvertRow(int y) {
    const int width = source_.Width();
    const int readable = indexed_ ? width : std::min(width, kMaxRgbRowPixels);
    const std::uint8_t* in = source_.Row(y);
    std::uint8_t* out = preview_.Row(y);
    const bool above = y > first_;
    const std::uint8_t* inAbove = above ? source_.Row(y - 1) : nullptr;
    const std::uint8_t* outAbove = above ? preview_.Row(y - 1) : nullptr;
    const std::uint8_t* alpha = alpha_ ? source_.AlphaRow(y) : nullptr;
    const std::uint8_t* alphaAbove = alpha_ && above ? source_.AlphaRow(y - 1) : nullptr;
    if (inAbove && SameBytes(in, inAbove, 0, readable) &&
        (!alpha_ || std::memcmp(alpha, alphaAbove, static_cast<std::size_t>(readable)) == 0)) {
      // The whole row repeats the one above: its colours too, without a copy of them.
      CopyConverted(out, outAbove, 0, readable);
      if (plane_) plane_->rowOf[static_cast<std::size_t>(y)] = plane_->rowOf[static_cast<std::size_t>(y - 1)];
      if (readable < width) throw ERangeError();
      return;
    }
    std::uint8_t* plane = nullptr;
    const std::uint8_t* planeAbove = nullptr;
    if (plane_) {
      plane_->rowOf[static_cast<std::size_t>(y)] = static_cast<std::uint32_t>(y);
      plane = plane_->colours.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
      if (above) planeAbove = plane_->Row(y - 1);
    }
    for (int x0 = 0; x0 < readable; x0 += kPixelBlockSize) {
      const int count = std::min(kPixelBlockSize, readable - x0);
      if (inAbove && SameBytes(in, inAbove, x0, count) &&
          (!alpha_ ||
           std::memcmp(alpha + x0, alphaAbove + x0, static_cast<std::size_t>(count)) == 0)) {
        CopyConverted(out, outAbove, x0, count);
        if (plane) std::memcpy(plane + x0, planeAbove + x0, static_cast<std::size_t>(count));
        continue;
      }
      Read(in, x0, count);
      classifier_.Classify(block_, count, colors_);
      if (plane) Keep(plane + x0, colors_, count);
      const bool anyClear = alpha_ && MarkClear(alpha + x0, count);
      if (mode_ == kGraphics2) {
        // Colours 0..5 become black, the others white (a table: noise would defeat a branch).
        static constexpr std::int16_t kTwoColours[16] = {0,  0,  0,  0,  0,  0,  15, 15,
                                                         15, 15, 15, 15, 15, 15, 15, 15};
        for (int i = 0; i < count; ++i) colors_[i] = kTwoColours[colors_[i]];
      } else if (mode_ == kGraphics4) {
        ApplyPalette(count, anyClear);
      }
      if (anyClear) {
        for (int i = 0; i < count; ++i) {
          if (clear_[i]) colors_[i] = static_cast<std::int16_t>(transparent_);
        }
      }
      Write(out, x0, count);
    }
    if (readable < width) throw ERangeError();
  }

 private:
  // Pictures repeat themselves from row to row. Pixels equal to those above them convert to
  // the same colours, in Graphics 4 too: the colours above are in the palette by now, and a
  // palette that was full then is still the same.
  bool SameBytes(const std::uint8_t* row, const std::uint8_t* above, int x0, int count) const {
    if (indexed_) return std::memcmp(row + x0 / 2, above + x0 / 2, (count + 1) / 2) == 0;
    const std::size_t at = 3 * static_cast<std::size_t>(x0);
    return std::memcmp(row + at, above + at, 3 * static_cast<std::size_t>(count)) == 0;
  }

  // The bytes compared include the nibble after an odd row's last pixel, so whole bytes
  // can be copied.
  void CopyConverted(std::uint8_t* row, const std::uint8_t* above, int x0, int count) const {
    if (indexed_) {
      std::memcpy(row + x0 / 2, above + x0 / 2, static_cast<std::size_t>((count + 1) / 2));
    } else {
      const std::size_t at = 3 * static_cast<std::size_t>(x0);
      std::memcpy(row + at, above + at, 3 * static_cast<std::size_t>(count));
    }
  }

  void Read(const std::uint8_t* row, int x0, int count) {
    if (indexed_) {
      for (int i = 0; i < count; ++i) {
        const int x = x0 + i;
        const RgbPixel& pixel = indexedColors_[NibbleAt(row, x)];
        block_.red[i] = pixel.red;
        block_.green[i] = pixel.green;
        block_.blue[i] = pixel.blue;
      }
    } else {
      const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x0);
      for (int i = 0; i < count; ++i, p += 3) {
        block_.blue[i] = p[0];
        block_.green[i] = p[1];
        block_.red[i] = p[2];
      }
    }
  }

  // Transparent pixels are saved with sprite bits 0 (their mask comes from the alpha), so they
  // show what those bits show: black in Graphics 2 and 16, slot 0 in Graphics 4 (the colour
  // of the first opaque pixel, black when there is none).
  int TransparentColour(const ColorTolerances& tolerances) const {
    if (mode_ != kGraphics4) return 0;
    for (int y = 0; y < source_.Height(); ++y) {
      const std::uint8_t* alpha = source_.AlphaRow(y);
      const std::uint8_t* row = source_.Row(y);
      for (int x = 0; x < source_.Width(); ++x) {
        if (alpha[x] < 128) continue;
        if (indexed_) return ClassifyColor(indexedColors_[NibbleAt(row, x)], tolerances);
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        return ClassifyColor(RgbPixel{p[0], p[1], p[2]}, tolerances);
      }
    }
    return 0;
  }

  // clear_[i] := pixel i of the block is transparent; true when any is.
  bool MarkClear(const std::uint8_t* alpha, int count) {
    std::uint8_t any = 0;
    for (int i = 0; i < count; ++i) {
      clear_[i] = alpha[i] < 128 ? 1 : 0;
      any |= clear_[i];
    }
    return any != 0;
  }

  // Colours take the free slots in the order they first appear; once the four slots are
  // taken, every other colour is drawn in the nearest slot's colour. Transparent pixels take
  // no part (their colour is replaced afterwards).
  void ApplyPalette(int count, bool anyClear) {
    int i = 0;
    for (; i < count && filled_ < 4; ++i) {
      if (anyClear && clear_[i]) continue;
      const int c = colors_[i];
      if (slotOf_[c] < 0) {
        slots_[static_cast<std::size_t>(filled_)] = c;
        slotOf_[c] = static_cast<std::int8_t>(filled_++);
        if (filled_ == 4) FixNearestOrder();
      }
    }
    if (i == count) return;
    if (i == 0) {
      MapBlockToFullPalette(block_, count, nearestOrder_, colors_);
      return;
    }
    // The block in which the palette filled up: map its rest on its own.
    PixelBlock rest;
    const int n = count - i;
    std::copy_n(block_.red + i, n, rest.red);
    std::copy_n(block_.green + i, n, rest.green);
    std::copy_n(block_.blue + i, n, rest.blue);
    MapBlockToFullPalette(rest, n, nearestOrder_, colors_ + i);
  }

  // The order in which the full palette's slots are tried for the nearest one, the earlier
  // winning ties: slot order, except in pictures with alpha. Their saved bytes come from the
  // value map (the writers build one for them), whose ties go to the lowest colour number,
  // and the preview must show what is saved.
  void FixNearestOrder() {
    nearestOrder_ = slots_;
    if (alpha_) std::sort(nearestOrder_.begin(), nearestOrder_.end());
  }

  void Write(std::uint8_t* row, int x0, int count) const {
    if (indexed_) {
      // Blocks start at even columns, so a block owns whole bytes except perhaps the last.
      std::uint8_t* p = row + x0 / 2;
      int i = 0;
      for (; i + 1 < count; i += 2, ++p) {
        *p = static_cast<std::uint8_t>((previewIndex_[colors_[i]] << 4) |
                                       previewIndex_[colors_[i + 1]]);
      }
      if (i < count) *p = static_cast<std::uint8_t>((*p & 0x0F) | (previewIndex_[colors_[i]] << 4));
    } else {
      // Four bytes a pixel, the fourth overwritten by the next pixel; the last pixel of the
      // block is written alone so that nothing beyond the block is touched.
      std::uint8_t* p = row + 3 * static_cast<std::size_t>(x0);
      for (int i = 0; i + 1 < count; ++i, p += 3) std::memcpy(p, rgbBytes_[colors_[i]], 4);
      std::memcpy(p, rgbBytes_[colors_[count - 1]], 3);
    }
  }

  const Bitmap& source_;
  Bitmap& preview_;
  PaletteSlots& slots_;
  const int mode_;
  const bool indexed_;
  const bool alpha_;
  const BlockClassifier classifier_;
  ClassifiedPixels* const plane_;
  int transparent_ = 0;
  int first_ = 0;
  int filled_ = 0;
  PaletteSlots nearestOrder_{};
  std::int8_t slotOf_[16];
  RgbPixel indexedColors_[16];
  int previewIndex_[16] = {};
  // TvcRgbTable as blue, green, red and a spare byte, for whole-word stores.
  std::uint8_t rgbBytes_[16][4];
  PixelBlock block_;
  std::int16_t colors_[kPixelBlockSize];
  std::uint8_t clear_[kPixelBlockSize];
};

}  // namespace korvanta::block_pass
