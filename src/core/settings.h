#pragma once
// The values of the window's option controls, as one plain struct that every command takes.
#include <array>
#include <string>

#include "core/types.h"

namespace korvanta {

struct Settings {
  int graphicsMode = kGraphics4;      // rgbGraphicsMode item index
  int exportMode = kExportAsm;        // rgbExportMode item index
  bool withMask = false;              // chbWithMask
  bool saveToOneBinFile = false;      // chbSaveToOneBinFile
  bool saveWidthAndHeight = false;    // chbSaveWidthAndHeight
  bool graphics16WidePixels = true;   // chbGraphics16WidePixels (preview only)
  int transparentColor = 0;           // cmbTransparentColor item index, -1 when none
  std::string spriteName = "Sprite";  // edtSpriteName text (UTF-8), at most 20 characters
  // The item selected in cmbColor0..cmbColor3; -1 while a list has never been filled.
  std::array<int, 4> paletteSelection{-1, -1, -1, -1};
  // Folder for the binary save; empty means the folder of the selected pictures.
  std::string binaryOutputFolder;
};

inline constexpr int kSpriteNameMaxLength = 20;

}  // namespace korvanta
