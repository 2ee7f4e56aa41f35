#pragma once
// The parts of a TVC that drawing touches, around an emulated Z80 (libz80ex): 64 KB of RAM,
// the video memory paged in at 8000h, the graphics mode, the palette and border registers,
// and the picture the video chip makes of it all. The ROM is not emulated: routines run here
// must not call it.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/bitmap.h"

namespace korvanta {

// The registers a routine is called with.
struct CallRegisters {
  std::uint16_t hl = 0;
  std::uint16_t de = 0;
  std::uint16_t bc = 0;
};

class TvcMachine {
 public:
  static constexpr int kLineBytes = 64;
  static constexpr int kLines = 240;
  static constexpr int kVideoBytes = kLineBytes * kLines;  // 15,360 shown of the 16 KB
  static constexpr std::uint16_t kVideoAddress = 0x8000;
  static constexpr std::uint16_t kPagingCopy = 0x0003;  // where the ROM keeps port 2's value
  static constexpr int kScreenWidth = 512;
  static constexpr int kScreenHeight = 480;
  static constexpr long kFrameTStates = 62500;  // 3.125 MHz / 50 Hz
  // Port 2: RAM in pages 0, 1 and 3, and with bit 5 clear the video memory in page 2
  // (8000h..BFFFh).
  static constexpr std::uint8_t kPagingWithVideo = 0x94;
  // Ports: 0 border (colour in bits 7, 5, 3, 1), 2 memory paging, 6 graphics mode (bits 0-1),
  // 60h..63h palette (colour in bits 6, 4, 2, 0: -I-G-R-B).
  static constexpr std::uint8_t kBorderPort = 0x00;
  static constexpr std::uint8_t kPagingPort = 0x02;
  static constexpr std::uint8_t kModePort = 0x06;
  static constexpr std::uint8_t kPalettePort = 0x60;

  TvcMachine();
  ~TvcMachine();
  TvcMachine(const TvcMachine&) = delete;
  TvcMachine& operator=(const TvcMachine&) = delete;

  // Memory as the Z80 sees it under the current paging.
  std::uint8_t Read(std::uint16_t address) const;
  void Write(std::uint16_t address, std::uint8_t value);
  void Load(std::uint16_t address, const std::vector<std::uint8_t>& bytes);
  // An OUT instruction's effect.
  void Out(std::uint8_t port, std::uint8_t value);

  // The 16 KB of video memory; the first kVideoBytes are the screen's 240 lines of 64 bytes.
  std::vector<std::uint8_t>& Video() { return video_; }
  const std::vector<std::uint8_t>& Video() const { return video_; }

  std::uint8_t Paging() const { return paging_; }
  int GraphicsMode() const;  // kGraphics2, kGraphics4 or kGraphics16 from port 6
  int PaletteColour(int slot) const;  // the TVC colour of palette register 0..3
  int BorderColour() const;

  using Registers = CallRegisters;
  // Runs the routine at address with the registers set until it returns; the T-states from its
  // first instruction to its RET, both counted. Raises KorvantaError when it has not returned
  // within limit T-states or halts.
  long Call(std::uint16_t address, const Registers& registers = {}, long limit = 10'000'000);

  // Runs a program that does not return, from address until it comes to an instruction that
  // jumps to itself (its closing loop), and gives that instruction's address; the T-states
  // taken go to tStates. Raises KorvantaError when no such loop is reached within limit
  // T-states, or the program halts.
  std::uint16_t RunToLoop(std::uint16_t address, long& tStates, long limit = 50'000'000);

  // The screen as the TVC shows it, 512 x 480: each line twice, each pixel 4 (Graphics 16),
  // 2 (Graphics 4) or 1 (Graphics 2) wide, in the colours of tvc_colors.
  Bitmap RenderScreen() const;

  // The -I-G-R-B register value of a TVC colour and back; the border's I-G-R-B- form.
  static std::uint8_t PaletteValue(int colour);
  static int ColourOfPaletteValue(std::uint8_t value);
  static std::uint8_t BorderValue(int colour);

 private:
  struct Cpu;
  std::unique_ptr<Cpu> cpu_;
  std::vector<std::uint8_t> ram_;
  std::vector<std::uint8_t> video_;
  std::uint8_t paging_ = kPagingWithVideo;
  std::uint8_t mode_ = 0;
  std::uint8_t border_ = 0;
  std::array<std::uint8_t, 4> palette_{};
};

}  // namespace korvanta
