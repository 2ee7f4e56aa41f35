// The emulated TVC and the routines Korvanta writes for it: the screen a routine draws equals
// the decoded sprite laid over the background, in every mode and at every pixel phase; the
// cycle counts equal the instruction timings added by hand; the ports do what the hardware's
// do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "extras/decode.h"
#include "extras/draw_code.h"
#include "extras/z80_code.h"
#include "convert/packing/sprite_cells.h"
#include "machine/sprite_show.h"
#include "machine/tvc_machine.h"

#include "support/random_cells.h"

namespace korvanta {
namespace {

using testing_support::RandomCells;

std::vector<std::uint8_t> RandomVideo(unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> video(TvcMachine::kVideoBytes);
  for (std::uint8_t& byte : video) byte = static_cast<std::uint8_t>(random());
  return video;
}

// The sprite as the decoder reads its bytes, independent of the routines.
Bitmap Decoded(const SpriteCells& cells, const std::array<int, 4>& palette) {
  const PackedSprite packed = PackCells(cells);
  DecodeRequest request;
  request.graphicsMode = cells.graphicsMode;
  request.width = cells.width;
  request.mask = true;
  if (cells.graphicsMode == kGraphics2) request.colours = {palette[0], palette[1]};
  if (cells.graphicsMode == kGraphics4)
    request.colours = {palette[0], palette[1], palette[2], palette[3]};
  SpriteBytes bytes;
  bytes.bytesPerRow = packed.bytesPerRow;
  bytes.height = packed.height;
  bytes.sprite = packed.sprite;
  bytes.mask = packed.mask;
  const std::vector<int> colours =
      request.colours.empty() ? DefaultDecodeColours(request.graphicsMode) : request.colours;
  return DecodeSpriteBytes(bytes, request.width, request.graphicsMode, colours, true);
}

struct ShowCase {
  int mode;
  bool masked;
  RoutineKind routine;
};

std::string CaseName(const ShowCase& c) {
  return std::string(c.mode == kGraphics2 ? "G2" : c.mode == kGraphics4 ? "G4" : "G16") +
         (c.masked ? "Masked" : "Opaque") +
         (c.routine == RoutineKind::Compiled ? "Compiled" : "Blitter");
}

void PrintTo(const ShowCase& c, std::ostream* out) {
  *out << CaseName(c);
}

class ShowOnTheMachine : public ::testing::TestWithParam<ShowCase> {};

TEST_P(ShowOnTheMachine, TheScreenIsTheDecodedSpriteOverTheBackgroundAtEveryPhase) {
  const ShowCase& c = GetParam();
  const int perByte = PixelsPerByte(c.mode);
  const int pixelWidth = 8 / perByte;
  // An odd width that fills no whole byte, in every mode; rows enough that the compiled walk
  // over every fourth row is in play, at two lines of different places within four lines (its
  // moves between passes carry into H differently).
  const SpriteCells cells = RandomCells(c.mode, 2 * perByte + 3, 9, c.masked, 7u + c.mode);
  const std::array<int, 4> palette{1, 14, 10, 13};
  const Bitmap sprite = Decoded(cells, palette);
  TvcMachine machine;
  // Phase 0 twice: the sprite as it is, and its pre-shifted copy s0.
  for (int phase = -1; phase < perByte; ++phase) {
    for (const int line : {231, 102}) {  // the last rows of the screen, and the middle
      SCOPED_TRACE("phase " + std::to_string(phase) + " line " + std::to_string(line));
      ShowRequest request;
      request.preShifted = phase >= 0;
      request.cells = cells;
      request.x = 57 * perByte + std::max(phase, 0);  // near the right edge
      request.y = line;
      request.routine = c.routine;
      request.background = RandomVideo(99u + static_cast<unsigned>(phase + 1));
      request.palette = palette;
      // The background as the machine shows it, drawn by nothing but the video chip.
      machine.Video().assign(request.background.begin(), request.background.end());
      machine.Video().resize(16384, 0);
      ShowSprite(machine, request);  // sets the mode and palette
      const std::vector<std::uint8_t> drawn = machine.Video();
      machine.Video() = request.background;
      machine.Video().resize(16384, 0);
      Bitmap expected = machine.RenderScreen();
      for (int y = 0; y < cells.height; ++y) {
        for (int x = 0; x < cells.width; ++x) {
          if (sprite.Alpha(x, y) == 0) continue;
          for (int dx = 0; dx < pixelWidth; ++dx) {
            for (int dy = 0; dy < 2; ++dy) {
              expected.SetPixel((request.x + x) * pixelWidth + dx, 2 * (request.y + y) + dy,
                                sprite.DisplayColor(x, y));
            }
          }
        }
      }
      machine.Video() = drawn;
      const Bitmap screen = machine.RenderScreen();
      int wrong = 0;
      for (int y = 0; y < TvcMachine::kScreenHeight && wrong < 5; ++y) {
        for (int x = 0; x < TvcMachine::kScreenWidth && wrong < 5; ++x) {
          if (screen.DisplayColor(x, y) == expected.DisplayColor(x, y)) continue;
          ++wrong;
          ADD_FAILURE() << "screen pixel " << x << "," << y;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ShowOnTheMachine,
                         ::testing::Values(ShowCase{kGraphics16, false, RoutineKind::Compiled},
                                           ShowCase{kGraphics16, true, RoutineKind::Compiled},
                                           ShowCase{kGraphics16, false, RoutineKind::Blitter},
                                           ShowCase{kGraphics16, true, RoutineKind::Blitter},
                                           ShowCase{kGraphics4, false, RoutineKind::Compiled},
                                           ShowCase{kGraphics4, true, RoutineKind::Compiled},
                                           ShowCase{kGraphics4, false, RoutineKind::Blitter},
                                           ShowCase{kGraphics4, true, RoutineKind::Blitter},
                                           ShowCase{kGraphics2, false, RoutineKind::Compiled},
                                           ShowCase{kGraphics2, true, RoutineKind::Compiled},
                                           ShowCase{kGraphics2, false, RoutineKind::Blitter},
                                           ShowCase{kGraphics2, true, RoutineKind::Blitter}),
                         [](const ::testing::TestParamInfo<ShowCase>& info) {
                           return CaseName(info.param);
                         });

SpriteCells Cells(int mode, std::vector<std::vector<int>> rows, int transparentValue = -1) {
  SpriteCells cells;
  cells.graphicsMode = mode;
  cells.width = static_cast<int>(rows[0].size());
  cells.height = static_cast<int>(rows.size());
  for (const auto& row : rows) {
    for (const int value : row) {
      cells.values.push_back(value == transparentValue ? 0 : value);
      cells.transparent.push_back(value == transparentValue ? 1 : 0);
    }
  }
  return cells;
}

// The counts by the Z80 manual's timings, added by hand.
TEST(CycleCount, EqualsTheInstructionTimingsAddedByHand) {
  TvcMachine machine;
  ShowRequest request;
  // Two opaque Graphics 16 pixels: LD HL,(nn) 16, LD DE,n 10, LD (HL),n 10, INC HL 6,
  // ADD HL,DE 11, RET 10.
  request.cells = Cells(kGraphics16, {{9, 10}});
  EXPECT_EQ(ShowSprite(machine, request).tStates, 16 + 10 + 10 + 6 + 11 + 10);
  // One masked byte by the blitter at line 0: PUSH BC 11, PUSH DE 11; LD A,(DE) 7,
  // AND (HL) 7, INC HL 6, OR (HL) 7, INC HL 6, LD (DE),A 7, INC E 4, DJNZ not taken 8; POP DE
  // 10, LD A,E 4, ADD A,n 7, LD E,A 4, JR NC taken 12, POP BC 10, DEC C 4, JR NZ not taken 7,
  // RET 10.
  request.cells = Cells(kGraphics16, {{9, 0}}, 0);
  request.routine = RoutineKind::Blitter;
  const ShowResult blitted = ShowSprite(machine, request);
  EXPECT_TRUE(blitted.masked);
  EXPECT_EQ(blitted.tStates,
            11 + 11 + (7 + 7 + 6 + 7 + 6 + 7 + 4 + 8) + 10 + 4 + 7 + 4 + 12 + 10 + 4 + 7 + 10);
}

// A compiled routine runs straight through: its count is the sum of its instructions' timings.
TEST(CycleCount, OfACompiledRoutineIsTheSumOfItsInstructions) {
  for (const int mode : {kGraphics2, kGraphics4, kGraphics16}) {
    for (const bool preShifted : {false, true}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + (preShifted ? " shifted" : ""));
      const SpriteCells cells = RandomCells(mode, 19, 9, true, 5u);
      const PackedSprite sprite = PackCells(preShifted ? ShiftedCells(cells, 1) : cells);
      const Z80Routine routine = DrawRoutine(
          sprite, "T", mode == kGraphics16 && !preShifted ? RoutineLayout::Classic
                                                          : RoutineLayout::Fast);
      long sum = 0;
      for (const Z80Instruction& instruction : routine.code) sum += InstructionTStates(instruction.op);
      TvcMachine machine;
      ShowRequest request;
      request.cells = cells;
      request.x = preShifted ? 1 : 0;
      request.preShifted = preShifted;
      EXPECT_EQ(ShowSprite(machine, request).tStates, sum);
    }
  }
}

TEST(TvcMachinePorts, ModePaletteBorderAndPagingActAsTheHardwareDoes) {
  TvcMachine machine;
  machine.Out(TvcMachine::kModePort, 1);  // Graphics 4
  EXPECT_EQ(machine.GraphicsMode(), kGraphics4);
  machine.Out(TvcMachine::kPalettePort + 3, 0x50);  // -I-G-R-B: light green
  machine.Out(TvcMachine::kPalettePort + 0, 0x01);  // dark blue
  machine.Out(TvcMachine::kBorderPort, 0xAA);       // I-G-R-B-: white
  EXPECT_EQ(machine.PaletteColour(3), 12);
  EXPECT_EQ(machine.PaletteColour(0), 1);
  EXPECT_EQ(machine.BorderColour(), 15);
  // Pixel 0 of a Graphics 4 byte: its index's low bit at bit 7, its high bit at bit 3.
  machine.Write(0x8000, 0x88);
  EXPECT_EQ(machine.Video()[0], 0x88);
  const Bitmap screen = machine.RenderScreen();
  for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
    EXPECT_EQ(screen.DisplayColor(x, y), TvcRgb(12)) << x << "," << y;
  EXPECT_EQ(screen.DisplayColor(2, 0), TvcRgb(1));
  // Port 2 bit 5 set: RAM instead of video memory at 8000h.
  machine.Out(TvcMachine::kPagingPort, TvcMachine::kPagingWithVideo | 0x20);
  machine.Write(0x8000, 0x11);
  EXPECT_EQ(machine.Video()[0], 0x88);
  EXPECT_EQ(machine.Read(0x8000), 0x11);
  EXPECT_EQ(machine.Read(TvcMachine::kPagingCopy), TvcMachine::kPagingWithVideo);
  // Graphics 16: the left pixel in bits 7, 5, 3, 1, four screen pixels wide.
  machine.Out(TvcMachine::kModePort, 2);
  const Bitmap wide = machine.RenderScreen();
  EXPECT_EQ(wide.DisplayColor(3, 1), TvcRgb(10));  // 0x88: bits 7 and 3, intensity and red
  EXPECT_EQ(wide.DisplayColor(4, 1), TvcRgb(0));
}

// A background picture shows every pixel, the transparent colour's too.
TEST(ShowSprite, ABackgroundKeepsThePixelsOfTheTransparentColour) {
  Bitmap picture(2, 1, PixelFormat::TrueColor24);
  picture.SetPixel(0, 0, TvcRgb(5));
  picture.SetPixel(1, 0, TvcRgb(9));
  PackingContext context;
  context.graphicsMode = kGraphics16;
  context.transparentColor = 5;
  const std::vector<std::uint8_t> video = BackgroundBytes(CellsOfPicture(picture, context, false));
  EXPECT_EQ(video[0], PixelBits(1, 5, false, kGraphics16, -1) | PixelBits(2, 9, false, kGraphics16, -1));
}

TEST(ShowSprite, RefusesASpriteOffTheScreenOrInsideAByteWithoutCopies) {
  TvcMachine machine;
  ShowRequest request;
  request.cells = Cells(kGraphics16, {{9, 10, 11}});
  request.x = 1;
  EXPECT_THROW(ShowSprite(machine, request), KorvantaError);
  request.preShifted = true;
  EXPECT_NO_THROW(ShowSprite(machine, request));
  request.x = 124;  // three bytes from byte 62
  EXPECT_THROW(ShowSprite(machine, request), KorvantaError);
  request.preShifted = false;
  EXPECT_NO_THROW(ShowSprite(machine, request));
  request.x = 124;
  request.y = 240;
  EXPECT_THROW(ShowSprite(machine, request), KorvantaError);
}

}  // namespace
}  // namespace korvanta
