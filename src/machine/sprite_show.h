#pragma once
// A sprite drawn on the emulated TVC by the routine Korvanta writes for it: the routine is
// generated, encoded, run over a background, and the screen and the cost come back. Fast enough
// for a view to redraw on every mouse move (a 32 x 32 sprite: well under a millisecond of
// emulation, the picture of the screen a few milliseconds).
#include <array>
#include <cstdint>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "convert/packing/sprite_cells.h"
#include "image/bitmap.h"
#include "machine/tvc_machine.h"

namespace korvanta {

enum class RoutineKind { Compiled, Blitter };

struct ShowRequest {
  SpriteCells cells;
  int x = 0;  // in pixels of the mode: 0..127 in Graphics 16, 0..255 in 4, 0..511 in 2
  int y = 0;  // line 0..239
  RoutineKind routine = RoutineKind::Compiled;
  // Draw with the pre-shifted copy of the position's phase (as draw-code --shifts writes them),
  // at any x; without, the sprite as it is, at an x on a byte's first pixel.
  bool preShifted = false;
  // The video memory before drawing (up to 15,360 bytes; missing bytes are 0).
  std::vector<std::uint8_t> background;
  // The TVC colours of the palette registers (Graphics 4: slots 0..3; Graphics 2: 0 and 1).
  std::array<int, 4> palette{0, 15, 10, 13};
  int border = 0;
};

struct ShowResult {
  long tStates = 0;     // the routine's call, from its first instruction to its RET
  int codeBytes = 0;    // the routine's machine code
  int dataBytes = 0;    // the blitter's sprite data (0 for a compiled routine)
  int phase = 0;        // x modulo the pixels of a byte: the pre-shifted copy drawn
  bool masked = false;  // the blitter kind: mask + sprite pairs, else plain bytes
};

// Draws the request on the machine (the mode, palette and border set through their ports, the
// background loaded) with the routine draw-code writes for the sprite, or for the pre-shifted
// copy of the position's phase. Raises KorvantaError when the sprite does not fit on the screen
// at that position, or when x lies inside a byte and there are no pre-shifted copies.
ShowResult ShowSprite(TvcMachine& machine, const ShowRequest& request);

// The TVC colours of the palette registers for the converted picture: Graphics 4 its palette
// slots, Graphics 2 its pair (black and white unless chosen).
std::array<int, 4> ScreenPalette(const ConverterState& state, const Settings& settings);

// The converted picture of the state as draw-code writes it: its cells (masked when the
// settings save a mask), its palette, pre-shifted when the settings ask for the copies.
ShowRequest PictureRequest(const ConverterState& state, const Settings& settings);

// The position nearest to x, y at which the request's sprite fits on the screen: inside the
// screen, and on a byte's first pixel when there are no pre-shifted copies. The sprite's top
// left corner when it is larger than the screen.
void KeepOnScreen(ShowRequest& request);

// The background's video bytes: the cells packed from the screen's top left corner, clipped to
// the screen; opaque.
std::vector<std::uint8_t> BackgroundBytes(const SpriteCells& cells);
// A converted picture as the screen's background: its video bytes, opaque, from the top left.
std::vector<std::uint8_t> PictureBackground(const ConverterState& state, const Settings& settings);
// A screen of one colour: Graphics 16 the colour itself, Graphics 4 and 2 palette slot 0.
std::vector<std::uint8_t> PlainBackground(int graphicsMode, int colour);

}  // namespace korvanta
