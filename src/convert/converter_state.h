#pragma once
// The converter's working state, shared by every command. The window holds one; the
// command-line tool makes one per run; tests build them directly.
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

struct ConverterState {
  bool imageLoaded = false;  // some file passed LoadBmpFile's checks since start-up
  PixelFormat sourcePixelFormat = PixelFormat::None;
  PaletteSlots paletteSlots{-1, -1, -1, -1};
  ColorTolerances colorTolerances = kDefaultColorTolerances;
  bool trseOutput = false;

  Bitmap source;   // the source picture (ImageBMP)
  Bitmap preview;  // the converted picture (ImageTVC)
  // Full paths chosen in the last confirmed open dialog, in dialog order.
  std::vector<std::string> selection;
  DecodedFiles decoded;  // the selection's files
  // The colours listed in cmbColor0..cmbColor3 (each list holds the same items), in item
  // order; empty while the lists have never been filled.
  std::vector<TvcColor> paletteListColors;
};

}  // namespace korvanta
