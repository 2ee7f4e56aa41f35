#pragma once
// A TVC cassette file (.cas) whose program shows a title screen: loaded by the TVC's LOAD (or an
// emulator's) at 19EFh, its one-line BASIC program calls the machine code after it, which sets
// the mode, the palette and the border, pages in the video memory, copies (or unpacks) the
// screen into it and stays in a loop.
//
// The file: a 128-byte block (00h: 11h, a file without buffering; 01h: 0, not protected;
// 02h-03h: the file's whole 128-byte blocks; 04h: the bytes of the last, partial block; zeros
// up to 7Fh), the 16-byte program header at 80h (80h: 0; 81h: 1, a program; 82h-83h: the
// payload's length; 84h: FFh, started when loaded; zeros; 8Fh: version 0), then the payload
// from 90h.
#include <cstdint>
#include <string>
#include <vector>

#include "extras/z80_code.h"
#include "screen/screen.h"

namespace korvanta {

inline constexpr std::uint16_t kBasicProgramAddress = 0x19EF;
inline constexpr std::uint16_t kLoaderCodeAddress = 0x1A03;  // 6659
// What a cassette program of a TVC can load.
inline constexpr std::size_t kMaxCassettePayload = 26 * 1024;
inline constexpr std::size_t kCassetteHeaderBytes = 0x90;

// The BASIC program "1 PRINT USR(6659)" as the TVC stores it (length, line number, tokens, FFh,
// then the 00h that ends the program), and zeros up to kLoaderCodeAddress.
std::vector<std::uint8_t> BasicLauncher();

// The machine code that shows the screen, placed at kLoaderCodeAddress, with the screen's bytes
// (packed in ZX0 when packed, then the routine carries our small unpacker) at dataAddress.
Z80Routine ScreenShowRoutine(const TitleScreen& screen, bool packed, std::uint16_t dataAddress);

struct CassetteProgram {
  std::vector<std::uint8_t> payload;  // what loads at kBasicProgramAddress
  std::uint16_t loopAddress = 0;      // where the program stays when the screen is shown
  std::size_t screenDataBytes = 0;    // the screen's bytes in it (packed or not)
};
CassetteProgram ScreenCassetteProgram(const TitleScreen& screen, bool packed);

// The whole .cas file around a payload. Raises KorvantaError (with a message that names the
// size and suggests packing) above kMaxCassettePayload bytes.
std::vector<std::uint8_t> CassetteFile(const std::vector<std::uint8_t>& payload);

}  // namespace korvanta
