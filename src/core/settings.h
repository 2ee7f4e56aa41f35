#pragma once
// The values of the window's option controls, as one plain struct that every command takes.
#include <array>
#include <string>

#include "core/types.h"

namespace korvanta {

enum MatchMethod : int { kMatchChain = 0, kMatchNearest = 1 };
enum DitherKind : int {
  kDitherNone = 0,
  kDitherFloydSteinberg = 1,
  kDitherAtkinson = 2,
  kDitherBayer4 = 3,
  kDitherBayer8 = 4
};

// How sprite data is packed when it is saved.
enum Compression : int { kCompressNone = 0, kCompressZx0 = 1 };

struct Settings {
  int graphicsMode = kGraphics4;      // rgbGraphicsMode item index
  int exportMode = kExportAsm;        // rgbExportMode item index
  bool withMask = false;              // chbWithMask
  bool saveToOneBinFile = false;      // chbSaveToOneBinFile
  bool saveWidthAndHeight = false;    // chbSaveWidthAndHeight
  int transparentColor = 0;           // cmbTransparentColor item index, -1 when none
  std::string spriteName = "Sprite";  // edtSpriteName text (UTF-8), at most 20 characters
  // The item selected in cmbColor0..cmbColor3; -1 while a list has never been filled.
  std::array<int, 4> paletteSelection{-1, -1, -1, -1};
  // Folder for the binary save; empty means the folder of the selected pictures.
  std::string binaryOutputFolder;
  // The file a binary save of one output writes (the one-file option, or one picture), when
  // the user named it; empty: named after the sprite or the picture.
  std::string binaryOutputFile;

  // Sprite sheets: each picture is cut into frames of this size (0 x 0: off), left to right,
  // then top to bottom; each frame is one picture of the selection.
  int frameWidth = 0;
  int frameHeight = 0;
  // A frame whose bytes equal an earlier one's in the same save is not written again.
  bool dedupe = false;
  // Frames whose pixels are all transparent are kept (saved as transparent frames), so that
  // frame numbers index an animation.
  bool keepEmpty = false;
  // A save also writes the palette register values (Graphics 2 and 4) into this file; empty:
  // no palette file.
  std::string paletteOutputFile;
  // The window's binary saves write that palette file beside the sprite file (hero.bin ->
  // hero-Palette.bin; several files: SPRITENAME-Palette.bin in their folder) when no file is
  // named.
  bool paletteBesideSprite = false;

  // How a pixel becomes a TVC colour: the threshold chain (kMatchChain, the default) or the
  // nearest allowed colour in Oklab (kMatchNearest).
  int matchMethod = kMatchChain;
  // kDitherNone .. kDitherBayer8; strength scales the error or threshold offset, 0..100.
  int dither = kDitherNone;
  int ditherStrength = 100;
  // Graphics 2: the TVC colours shown for bit 0 and bit 1; -1, -1 keeps black and white.
  std::array<int, 2> graphics2Colors{-1, -1};
  // Graphics 4: a palette chosen by the user (best palette, palette file), slot order;
  // -1, -1, -1, -1 lets the pass detect it.
  std::array<int, 4> graphics4Colors{-1, -1, -1, -1};
  // The assembler dialect of every assembler file written (export/asm_syntax.h): 0 is pasmo's.
  int asmSyntax = 0;
  // kCompressNone or kCompressZx0: each output's bytes (exactly what would be saved unpacked)
  // are saved packed. The one-file binary save packs each picture on its own behind a table of
  // their offsets, or with compressBundle the whole file as one stream.
  int compression = kCompressNone;
  bool compressBundle = false;
  // The window's packed include file gets the Z80 unpacker beside it (zx0_unpack.asm, or .s
  // for sdasz80).
  bool unpackerBeside = false;
  // Drawing routines: one pre-shifted copy per pixel position inside a byte (2, 4 or 8), and
  // the mirrored copy ("h", "v", "hv"; empty: none).
  bool preShifted = false;
  std::string flip;
};

inline constexpr int kSpriteNameMaxLength = 20;

}  // namespace korvanta
