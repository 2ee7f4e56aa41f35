// The generated drawing routines assembled with pasmo and run on an emulated Z80 over a video
// memory of 64-byte rows: the proof that they draw what the sprite shows and nothing else.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "convert/packing/packing.h"
#include "extras/draw_code.h"
#include "extras_test_support.h"

#ifdef KORVANTA_HAVE_Z80EX
#include <z80ex.h>
#endif

namespace korvanta {
namespace {

using testing_support::TempDir;
using testing_support::TvcPicture24;
using testing_support::TvcPicture4;

struct SpriteCase {
  const char* name;  // also the routine's name
  bool indexed;      // 4-bit picture of raw indices, else 24-bit TVC colours
  int transparent;
  std::vector<std::vector<int>> colors;  // rows of TVC colours
};

void PrintTo(const SpriteCase& c, std::ostream* out) {
  *out << c.name;
}

// A fixed pseudo-random 9 x 5 sprite in which colour 5 is transparent.
std::vector<std::vector<int>> ScatteredRows() {
  std::vector<std::vector<int>> rows(5, std::vector<int>(9));
  std::uint32_t seed = 12345;
  for (auto& row : rows) {
    for (int& color : row) {
      seed = seed * 1103515245u + 12345u;
      color = static_cast<int>((seed >> 16) % 16);
      if (color == 8) color = 5;  // 24-bit black reads back as colour 0
    }
  }
  return rows;
}

const SpriteCase kSprites[] = {
    {"Even24", false, 0, {{1, 2, 3, 4, 5, 6}, {0, 9, 10, 0, 0, 11}, {0, 0, 0, 0, 0, 0}}},
    {"Odd24",
     false,
     0,
     {{15, 14, 13, 12, 11, 10, 9},
      {0, 15, 0, 14, 0, 13, 0},
      {0, 0, 0, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 7}}},
    {"Odd4", true, 13, {{13, 13, 13, 13, 13}, {8, 13, 0, 13, 1}, {2, 3, 4, 5, 6}}},
    {"Even4", true, 13, {{13, 0, 0, 13, 13, 13, 15, 15}, {1, 2, 3, 4, 5, 6, 7, 8}}},
    {"Narrow", false, 0, {{9}, {0}, {10}}},
    {"Scattered", false, 5, ScatteredRows()},
};

#ifdef KORVANTA_HAVE_Z80EX

constexpr std::uint16_t kProgramStart = 0x1000;
constexpr std::uint16_t kStackTop = 0xF000;
constexpr std::uint16_t kVideoStart = 0x8000;
constexpr std::uint16_t kVideoEnd = 0xC000;
constexpr int kStride = 64;
constexpr std::uint16_t kSpriteOrigin = kVideoStart + 3 * kStride + 10;

using Memory = std::array<std::uint8_t, 65536>;

Z80EX_BYTE ReadMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* memory) {
  return (*static_cast<Memory*>(memory))[address];
}
void WriteMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* memory) {
  (*static_cast<Memory*>(memory))[address] = value;
}
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) {
  return 0xFF;
}
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE ReadInterruptVector(Z80EX_CONTEXT*, void*) {
  return 0xFF;
}

std::string AssemblerPath() {
#ifdef KORVANTA_PASMO_PATH
  return KORVANTA_PASMO_PATH;
#else
  return "";
#endif
}

class DrawCodeOnZ80 : public ::testing::TestWithParam<SpriteCase> {};

TEST_P(DrawCodeOnZ80, DrawsTheSpriteOverTheBackgroundAndReturns) {
  const std::string pasmo = AssemblerPath();
  if (pasmo.empty()) GTEST_SKIP() << "pasmo is not installed";
  const SpriteCase& c = GetParam();
  const int width = static_cast<int>(c.colors[0].size());
  const int height = static_cast<int>(c.colors.size());
  const Bitmap picture = c.indexed ? TvcPicture4(width, c.colors) : TvcPicture24(width, c.colors);

  TempDir dir;
  {
    TextFile routine;
    routine.Open(dir.File("routine.asm"));
    PackingContext context;
    context.graphicsMode = kGraphics16;
    context.transparentColor = c.transparent;
    WriteDrawCode(routine, picture, c.name, context);
    routine.Close();
  }
  {
    std::ofstream main(dir.File("main.asm"));
    main << "        ORG " << kProgramStart << "\n"
         << "        LD SP," << kStackTop << "\n"
         << "        CALL DRAW_" << c.name << "_SPR\n"
         << "        HALT\n"
         << "SPRITE_VRAM_POS: DW " << kSpriteOrigin << "\n"
         << "        INCLUDE \"" << dir.File("routine.asm") << "\"\n";
  }
  const std::string command = "'" + pasmo + "' --bin '" + dir.File("main.asm") + "' '" +
                              dir.File("main.bin") + "' > '" + dir.File("pasmo.log") + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0)
      << ReadWholeFile(dir.File("pasmo.log")) << ReadWholeFile(dir.File("routine.asm"));
  const std::string program = ReadWholeFile(dir.File("main.bin"));

  Memory memory{};
  std::copy(program.begin(), program.end(), memory.begin() + kProgramStart);
  for (int address = kVideoStart; address < kVideoEnd; ++address) {
    memory[address] = static_cast<std::uint8_t>(address * 37 + 11);
  }
  const Memory before = memory;

  Z80EX_CONTEXT* cpu = z80ex_create(ReadMemory, &memory, WriteMemory, &memory, ReadPort, nullptr,
                                    WritePort, nullptr, ReadInterruptVector, nullptr);
  z80ex_set_reg(cpu, regPC, kProgramStart);
  long cycles = 0;
  while (!z80ex_doing_halt(cpu) && cycles < 1000000) cycles += z80ex_step(cpu);
  const bool halted = z80ex_doing_halt(cpu) != 0;
  const Z80EX_WORD stackPointer = z80ex_get_reg(cpu, regSP);
  z80ex_destroy(cpu);
  ASSERT_TRUE(halted) << "the routine did not return within " << cycles << " T-states";
  EXPECT_EQ(stackPointer, kStackTop);

  // What the screen should hold: each half of a video byte is the pixel's colour bits, or the
  // background's bits where the pixel is transparent or lies beyond an odd right edge.
  Memory expected = before;
  const int bytesPerRow = (width + 1) / 2;
  for (int y = 0; y < height; ++y) {
    for (int b = 0; b < bytesPerRow; ++b) {
      const int address = kSpriteOrigin + y * kStride + b;
      std::uint8_t value = 0;
      for (int position = 1; position <= 2; ++position) {
        const int x = 2 * b + position - 1;
        const std::uint8_t half = position == 1 ? 0xAA : 0x55;
        if (x >= width || c.colors[y][x] == c.transparent) {
          value |= before[address] & half;
        } else {
          value |= PixelBits(position, c.colors[y][x], false, kGraphics16, c.transparent);
        }
      }
      expected[address] = value;
    }
  }
  for (int address = 0; address < 65536; ++address) {
    if (address >= kStackTop - 2 && address < kStackTop) continue;  // CALL's return address
    ASSERT_EQ(memory[address], expected[address])
        << "address " << address << " (video row " << (address - kSpriteOrigin) / kStride
        << ", byte " << (address - kSpriteOrigin) % kStride << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Sprites, DrawCodeOnZ80, ::testing::ValuesIn(kSprites),
                         [](const ::testing::TestParamInfo<SpriteCase>& info) {
                           return std::string(info.param.name);
                         });

#else

TEST(DrawCodeOnZ80, NeedsZ80ex) {
  GTEST_SKIP() << "built without the z80ex emulator library";
}

#endif

}  // namespace
}  // namespace korvanta
