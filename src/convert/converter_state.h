#pragma once
// The converter's working state, shared by every command. The window holds one; the
// command-line tool makes one per run; tests build them directly.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "convert/chain/tolerances.h"
#include "core/types.h"
#include "image/bitmap.h"
#include "image/picture_file.h"

namespace korvanta {

// Picture files as decoded, by path. Each file of a selection is decoded once, when the
// selection is opened; its frames and sheet cells are taken from here by every later load of
// the command (and, in the window, of every command until the next open). Copies of a state
// share the decoded pictures, which never change.
using DecodedFiles = std::map<std::string, std::shared_ptr<const PictureReadResult>>;

// The chain's colour (ClassifyColor) of every pixel of one opaque 24-bit picture under one set
// of tolerances, as the conversion pass found them: the writers pack from it instead of
// classifying every pixel a second time.
struct ClassifiedPixels {
  // A copy of the picture classified, sharing its pixel memory: while this lives, that memory
  // cannot be handed to another picture and the other picture taken for this one.
  Bitmap picture;
  ColorTolerances tolerances{};
  std::size_t count = 0;                    // Width x Height
  std::shared_ptr<std::uint8_t[]> colours;  // row 0 at the top, 0..15 each (PixelMemory)
  // Where each row's colours lie: a row equal to the one above it shares that row's colours
  // (the index of the row stored), so that the pass need not copy them.
  std::vector<std::uint32_t> rowOf;

  // True when source is the picture classified (the same pixel memory, unchanged since: a
  // write to a shared picture gives it memory of its own) under the same tolerances.
  bool Covers(const Bitmap& source, const ColorTolerances& with) const {
    return !picture.Empty() && source.Width() == picture.Width() &&
           source.Height() == picture.Height() && source.Format() == picture.Format() &&
           source.Height() > 0 && source.Row(0) == picture.Row(0) && with == tolerances;
  }
  const std::uint8_t* Row(int y) const {
    return colours.get() + static_cast<std::size_t>(rowOf[static_cast<std::size_t>(y)]) *
                               static_cast<std::size_t>(picture.Width());
  }
};

struct ConverterState {
  bool imageLoaded = false;  // some file passed LoadBmpFile's checks since start-up
  PixelFormat sourcePixelFormat = PixelFormat::None;
  PaletteSlots paletteSlots{-1, -1, -1, -1};
  ColorTolerances colorTolerances = kDefaultColorTolerances;
  bool trseOutput = false;

  Bitmap source;   // the source picture (ImageBMP)
  Bitmap preview;  // the converted picture (ImageTVC)
  // The last conversion pass's colours of the source, when it classified an opaque 24-bit
  // picture pixel by pixel; null otherwise.
  std::shared_ptr<ClassifiedPixels> classified;
  // Full paths chosen in the last confirmed open dialog, in dialog order.
  std::vector<std::string> selection;
  DecodedFiles decoded;  // the selection's files
  // The colours listed in cmbColor0..cmbColor3 (each list holds the same items), in item
  // order; empty while the lists have never been filled.
  std::vector<TvcColor> paletteListColors;
};

}  // namespace korvanta
