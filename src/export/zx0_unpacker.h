#pragma once
// Our Z80 routines that unpack ZX0 (compress/zx0.h), as assembler text in each dialect.
#include <span>
#include <string>
#include <string_view>

namespace korvanta {

// One line of a routine: an inner label ("" for none; "@" is the entry label), the instruction
// with '@' for the entry label's name and '#' in front of each immediate number, the comment.
struct Zx0UnpackerLine {
  std::string_view label;
  std::string_view code;
  std::string_view comment;
};

// The routine's lines, from which its text is written (and its machine code made, where a
// program carries the unpacker).
std::span<const Zx0UnpackerLine> Zx0UnpackerLines(bool fast);

// The whole routine under `name` (its entry label; the inner labels start with it), in the
// dialect of an AsmSyntax value: a header comment with the calling convention, size and speed,
// then the code. fast picks the larger, quicker variant.
std::string Zx0UnpackerSource(int syntax, bool fast, const std::string& name = "zx0_unpack");

// For a C build (SDCC): the small routine in the sdas dialect, with an entry for C that keeps
// IX (SDCC's frame pointer); its prototype takes src in HL and dst in DE (__sdcccall(1)).
inline constexpr const char* kZx0UnpackerSourceName = "zx0_unpack.s";
inline constexpr const char* kZx0UnpackerPrototype =
    "void zx0_unpack(const unsigned char* src, unsigned char* dst) __sdcccall(1);";
std::string Zx0UnpackerForC();

struct Zx0UnpackerFigures {
  int bytes;
  int tStatesPerByte;          // a converted photo (few long copies)
  int ditheredTStatesPerByte;  // a Floyd-Steinberg-dithered picture (blocks of a byte or two)
};
// Sizes in bytes and speeds in T-states per unpacked byte on a full Graphics 16 screen, as
// measured on the emulated Z80 (tests check the routines against them).
Zx0UnpackerFigures Zx0UnpackerFiguresOf(bool fast);

}  // namespace korvanta
