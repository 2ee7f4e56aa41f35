#include "machine/tvc_machine.h"

#include <z80ex.h>

#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "core/types.h"

namespace korvanta {
namespace {

constexpr std::uint16_t kReturnTrap = 0x0000;  // a HALT the routine returns to
constexpr std::uint16_t kStackTop = 0x7F00;
constexpr std::uint8_t kHalt = 0x76;

bool VideoPaged(std::uint8_t paging, std::uint16_t address) {
  return (paging & 0x20) == 0 && address >= 0x8000 && address < 0xC000;
}

}  // namespace

struct TvcMachine::Cpu {
  Z80EX_CONTEXT* context = nullptr;
  ~Cpu() {
    if (context) z80ex_destroy(context);
  }
};

namespace {

Z80EX_BYTE ReadMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* machine) {
  return static_cast<TvcMachine*>(machine)->Read(address);
}
void WriteMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* machine) {
  static_cast<TvcMachine*>(machine)->Write(address, value);
}
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) {
  return 0xFF;
}
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD port, Z80EX_BYTE value, void* machine) {
  static_cast<TvcMachine*>(machine)->Out(static_cast<std::uint8_t>(port & 0xFF), value);
}
Z80EX_BYTE ReadInterruptVector(Z80EX_CONTEXT*, void*) {
  return 0xFF;
}

}  // namespace

TvcMachine::TvcMachine() : cpu_(std::make_unique<Cpu>()), ram_(65536, 0), video_(16384, 0) {
  cpu_->context = z80ex_create(ReadMemory, this, WriteMemory, this, ReadPort, this, WritePort,
                               this, ReadInterruptVector, this);
  if (!cpu_->context)
    throw KorvantaError("EMachineError", Message::Verbatim("the Z80 emulator did not start"));
  ram_[kPagingCopy] = paging_;
}

TvcMachine::~TvcMachine() = default;

std::uint8_t TvcMachine::Read(std::uint16_t address) const {
  if (VideoPaged(paging_, address)) return video_[address - 0x8000u];
  return ram_[address];
}

void TvcMachine::Write(std::uint16_t address, std::uint8_t value) {
  if (VideoPaged(paging_, address))
    video_[address - 0x8000u] = value;
  else
    ram_[address] = value;
}

void TvcMachine::Load(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    Write(static_cast<std::uint16_t>(address + i), bytes[i]);
}

void TvcMachine::Out(std::uint8_t port, std::uint8_t value) {
  if (port == kBorderPort) border_ = value;
  if (port == kPagingPort) paging_ = value;
  if (port == kModePort) mode_ = value;
  // The palette registers answer at 60h..63h and their mirrors up to 6Fh.
  if (port >= kPalettePort && port < kPalettePort + 16) palette_[port & 3] = value;
}

int TvcMachine::GraphicsMode() const {
  switch (mode_ & 3) {
    case 0:
      return kGraphics2;
    case 1:
      return kGraphics4;
    default:
      return kGraphics16;
  }
}

std::uint8_t TvcMachine::PaletteValue(int colour) {
  const int c = colour & 15;
  return static_cast<std::uint8_t>((c & 1) | (c & 2) << 1 | (c & 4) << 2 | (c & 8) << 3);
}

int TvcMachine::ColourOfPaletteValue(std::uint8_t value) {
  return (value & 1) | (value >> 1 & 2) | (value >> 2 & 4) | (value >> 3 & 8);
}

std::uint8_t TvcMachine::BorderValue(int colour) {
  return static_cast<std::uint8_t>(PaletteValue(colour) << 1);
}

int TvcMachine::PaletteColour(int slot) const {
  return ColourOfPaletteValue(palette_[static_cast<std::size_t>(slot & 3)]);
}

int TvcMachine::BorderColour() const {
  return ColourOfPaletteValue(static_cast<std::uint8_t>(border_ >> 1));
}

long TvcMachine::Call(std::uint16_t address, const Registers& registers, long limit) {
  Z80EX_CONTEXT* cpu = cpu_->context;
  z80ex_reset(cpu);
  Write(kReturnTrap, kHalt);
  const std::uint16_t stack = kStackTop - 2;
  Write(stack, kReturnTrap & 0xFF);
  Write(static_cast<std::uint16_t>(stack + 1), kReturnTrap >> 8);
  z80ex_set_reg(cpu, regSP, stack);
  z80ex_set_reg(cpu, regHL, registers.hl);
  z80ex_set_reg(cpu, regDE, registers.de);
  z80ex_set_reg(cpu, regBC, registers.bc);
  z80ex_set_reg(cpu, regPC, address);
  long tStates = 0;
  while (tStates < limit) {
    if (z80ex_get_reg(cpu, regPC) == kReturnTrap && !z80ex_last_op_type(cpu)) return tStates;
    if (z80ex_doing_halt(cpu)) break;
    tStates += z80ex_step(cpu);
  }
  throw KorvantaError("EMachineError", Message::Verbatim("the routine did not return within " +
                                                         std::to_string(limit) + " T-states"));
}

std::uint16_t TvcMachine::RunToLoop(std::uint16_t address, long& tStates, long limit) {
  Z80EX_CONTEXT* cpu = cpu_->context;
  z80ex_reset(cpu);
  z80ex_set_reg(cpu, regSP, kStackTop);
  z80ex_set_reg(cpu, regPC, address);
  tStates = 0;
  while (tStates < limit) {
    if (z80ex_doing_halt(cpu)) break;
    const auto before = static_cast<std::uint16_t>(z80ex_get_reg(cpu, regPC));
    tStates += z80ex_step(cpu);
    if (!z80ex_last_op_type(cpu) && z80ex_get_reg(cpu, regPC) == before) return before;
  }
  throw KorvantaError("EMachineError",
                      Message::Verbatim("the program did not come to its loop within " +
                                        std::to_string(limit) + " T-states"));
}

Bitmap TvcMachine::RenderScreen() const {
  Bitmap screen(kScreenWidth, kScreenHeight, PixelFormat::TrueColor24);
  const int mode = GraphicsMode();
  const int perByte = mode == kGraphics2 ? 8 : mode == kGraphics4 ? 4 : 2;
  const int pixelWidth = 8 / perByte;
  std::array<RgbPixel, 4> palette{};
  for (int k = 0; k < 4; ++k) palette[static_cast<std::size_t>(k)] = TvcRgb(PaletteColour(k));
  for (int line = 0; line < kLines; ++line) {
    std::uint8_t* row = screen.Row(2 * line);
    for (int column = 0; column < kLineBytes; ++column) {
      const std::uint8_t byte = video_[static_cast<std::size_t>(line * kLineBytes + column)];
      for (int p = 0; p < perByte; ++p) {
        RgbPixel colour;
        if (mode == kGraphics16) {
          // The left pixel's colour bits are 7, 5, 3, 1, the right one's 6, 4, 2, 0.
          const std::uint8_t bits = p == 0 ? static_cast<std::uint8_t>(byte >> 1) : byte;
          colour = TvcRgb(ColourOfPaletteValue(bits & 0x55));
        } else if (mode == kGraphics4) {
          // Pixel p: the low bit of its palette index at bit 7 - p, the high bit at 3 - p.
          const int index = (byte >> (7 - p) & 1) | (byte >> (3 - p) & 1) << 1;
          colour = palette[static_cast<std::size_t>(index)];
        } else {
          colour = palette[static_cast<std::size_t>(byte >> (7 - p) & 1)];
        }
        const int x0 = (column * perByte + p) * pixelWidth;
        for (int dx = 0; dx < pixelWidth; ++dx) {
          std::uint8_t* pixel = row + 3 * (x0 + dx);
          pixel[0] = colour.blue;
          pixel[1] = colour.green;
          pixel[2] = colour.red;
        }
      }
    }
    std::copy(row, row + 3 * kScreenWidth, screen.Row(2 * line + 1));
  }
  return screen;
}

}  // namespace korvanta
