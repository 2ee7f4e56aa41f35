#include "export/zx0_unpacker.h"

#include <span>
#include <string_view>
#include <vector>

#include "export/asm_syntax.h"

namespace korvanta {
namespace {

using Line = Zx0UnpackerLine;

// Two facts of the stream keep the routines short. Bits are taken from the top of A, which
// holds a stop bit below the unread ones: when a shift leaves A zero, the bit that fell out was
// the stop bit and a new byte is loaded (RLA puts the stop bit back at the bottom). And every
// block leaves an odd number of bits used: the first literal's gamma is odd, every later block
// uses an even number (kind bit + odd gamma; kind bit + odd MSB gamma + length gamma without
// its first flag, which rides in the LSB byte). Counting from the start (A = 128, an empty
// byte), flags fall on even counts and value bits and kind bits on odd ones, so only a flag
// can be the first bit of a byte: value and kind bits are read with a bare ADD A,A.
//
// The last offset is kept negated in IX: a copy is then HL = IX + DE and LDIR, with the packed
// pointer parked on the stack. The offset MSB
// is read starting from 254 (the complement of 1), so that its inverted value bits build the
// complement of the MSB code: one INC gives 256 - code, zero for the end mark.

// Small: every gamma through one subroutine.
constexpr Line kSmall[] = {
    {"@", "ld ix,#65535", "the last offset starts as 1 (kept negated)"},
    {"", "ld a,#128", "no bits in hand, only the stop bit"},
    {"_literal", "call @_gamma", "length of a literal"},
    {"", "ldir", ""},
    {"", "add a,a", "block kind: 1 = new offset"},
    {"", "jr c,@_fresh", ""},
    {"", "call @_gamma", "length of a copy from the last offset"},
    {"_copy", "push ix", ""},
    {"", "ex (sp),hl", "the packed pointer waits on the stack"},
    {"", "add hl,de", "HL = the bytes to copy"},
    {"", "ldir", ""},
    {"", "pop hl", ""},
    {"", "add a,a", "block kind: 0 = literal"},
    {"", "jr nc,@_literal", ""},
    {"_fresh", "ld c,#254", "offset MSB code, value bits inverted"},
    {"", "call @_flag", ""},
    {"", "inc c", ""},
    {"", "ret z", "code 256: the end"},
    {"", "ld b,c", ""},
    {"", "ld c,(hl)", "LSB byte: 7 offset bits, the length's first flag"},
    {"", "inc hl", ""},
    {"", "rr b", ""},
    {"", "rr c", "BC = -offset, carry = the flag"},
    {"", "push bc", ""},
    {"", "pop ix", ""},
    {"", "ld bc,#1", ""},
    {"", "call @_have", "length - 1"},
    {"", "inc bc", ""},
    {"", "jr @_copy", ""},
    {"_gamma", "ld bc,#1", "interlaced Elias gamma into BC"},
    {"_flag", "add a,a", ""},
    {"", "jr nz,@_have", ""},
    {"", "ld a,(hl)", "the next byte of bits"},
    {"", "inc hl", ""},
    {"", "rla", ""},
    {"_have", "ret c", "flag 1: done"},
    {"", "add a,a", "a value bit"},
    {"", "rl c", ""},
    {"", "rl b", ""},
    {"", "jr @_flag", ""},
};

// Fast: no calls; every gamma is read in line where it is used. A flag is tested on its carry
// before A is looked at: a 0 flag always leaves A non-zero (the stop bit is still below it),
// so a loop that goes on after each 0 flag needs one branch a turn, and only a 1 can be the
// stop bit falling out (then A is zero and a new byte is loaded, which gives the flag). The
// last offset lives in the copy's own LD HL,nn, written when a new offset is read, which
// saves the small routine's IX arithmetic on every copy; so this one runs from RAM only.
// Dithered pictures pack into thousands of short new-offset copies, so those have the
// shortest ways: an offset below 129 (MSB code 1, its only flag a 1) skips the MSB loop, and
// a length of 2 (the length's first flag, in the LSB byte, a 1) is two LDIs with the new
// offset written straight from HL; the offsets above 128 have that tail of their own, so that
// neither way jumps to the other. Such a tail leaves BC at neither 0 nor 1, so a literal after
// it sets BC itself. The branches that most blocks take are JPs (10 T-states against JR's 12);
// the others are JRs, which cost 7 where they fall through (the loops' exits as JPs gained
// less than 0.1 T-states a byte).
constexpr Line kFastStart[] = {
    {"@", "ld bc,#65535", "the last offset starts as 1"},
    {"", "ld (@_last+1),bc", "(kept negated in the copy's LD HL,nn)"},
    {"", "inc bc", ""},
    {"", "ld a,#128", "no bits in hand, only the stop bit"},
    {"_literal", "inc c", "BC = 1 (an LDIR left it 0)"},
    {"_lflag", "add a,a", "first flag of the literal's length"},
    {"", "jr nc,@_lmore", "0: more bits"},
    {"", "jr z,@_lfill", "the stop bit: a new byte"},
    {"_lgo", "ldir", ""},
    {"", "add a,a", "block kind: 1 = new offset"},
    {"", "jr c,@_fresh", ""},
    {"", "inc c", "length of a copy from the last offset"},
    {"", "add a,a", ""},
    {"", "jr nc,@_rmore", ""},
    {"", "jr z,@_rfill", ""},
    {"_copy", "push hl", "the packed pointer waits on the stack"},
    {"_last", "ld hl,#65535", "minus the last offset (written below)"},
    {"", "add hl,de", "HL = the bytes to copy"},
    {"", "ldir", ""},
    {"", "pop hl", ""},
    {"", "add a,a", "block kind: 0 = literal"},
    {"", "jp nc,@_literal", ""},
    {"_fresh", "add a,a", "first flag of the offset MSB code"},
    {"", "jr nc,@_far", "0: an offset above 128"},
    {"", "jr z,@_ffill", ""},
    {"_near", "ld b,#255", "offset 1..128"},
    {"", "ld c,(hl)", "LSB byte: 7 offset bits, the length's first flag"},
    {"", "inc hl", ""},
    {"", "rr c", "BC = -offset (carry was 1), carry = the flag"},
};

// A new offset's copy of two bytes: BC = -offset, the length's first flag was 1.
constexpr Line kFastTwoBytes[] = {
    {"", "jr nc,@_long", "0: a length above 2"},
    {"", "push hl", "length 2"},
    {"", "ld h,b", ""},
    {"", "ld l,c", ""},
    {"", "ld (@_last+1),hl", ""},
    {"", "add hl,de", ""},
    {"", "ldi", ""},
    {"", "ldi", ""},
    {"", "pop hl", ""},
    {"", "add a,a", "block kind"},
    {"", "jp c,@_fresh", ""},
    {"", "ld bc,#1", ""},
    {"", "jp @_lflag", ""},
};

constexpr Line kFastGammas[] = {
    {"_lfill", "ld a,(hl)", "the next byte of bits"},
    {"", "inc hl", ""},
    {"", "rla", ""},
    {"", "jr c,@_lgo", ""},
    {"_lmore", "add a,a", "a value bit"},
    {"", "rl c", ""},
    {"", "rl b", ""},
    {"", "add a,a", "and the next flag"},
    {"", "jr nc,@_lmore", ""},
    {"", "jr nz,@_lgo", ""},
    {"", "jr @_lfill", ""},
    {"_rfill", "ld a,(hl)", ""},
    {"", "inc hl", ""},
    {"", "rla", ""},
    {"", "jr c,@_copy", ""},
    {"_rmore", "add a,a", ""},
    {"", "rl c", ""},
    {"", "rl b", ""},
    {"", "add a,a", ""},
    {"", "jr nc,@_rmore", ""},
    {"", "jr nz,@_copy", ""},
    {"", "jr @_rfill", ""},
    {"_ffill", "ld a,(hl)", ""},
    {"", "inc hl", ""},
    {"", "rla", ""},
    {"", "jr c,@_near", ""},
    {"_far", "ld c,#254", "offset MSB code, value bits inverted"},
    {"_fmore", "add a,a", ""},
    {"", "rl c", ""},
    {"", "add a,a", ""},
    {"", "jr nc,@_fmore", ""},
    {"", "jr nz,@_fdone", ""},
    {"", "ld a,(hl)", ""},
    {"", "inc hl", ""},
    {"", "rla", ""},
    {"", "jr nc,@_fmore", ""},
    {"_fdone", "inc c", ""},
    {"", "ret z", "code 256: the end"},
    {"", "ld b,c", ""},
    {"", "ld c,(hl)", ""},
    {"", "inc hl", ""},
    {"", "rr b", ""},
    {"", "rr c", "BC = -offset, carry = the length's first flag"},
};

constexpr Line kFastLongCopy[] = {
    {"_long", "ld (@_last+1),bc", ""},
    {"", "ld bc,#1", "length - 1, its first flag was 0"},
    {"_nmore", "add a,a", ""},
    {"", "rl c", ""},
    {"", "rl b", ""},
    {"", "add a,a", ""},
    {"", "jr nc,@_nmore", ""},
    {"", "jr nz,@_ndone", ""},
    {"", "ld a,(hl)", ""},
    {"", "inc hl", ""},
    {"", "rla", ""},
    {"", "jr nc,@_nmore", ""},
    {"_ndone", "inc bc", ""},
    {"", "jp @_copy", ""},
};

std::string Expand(std::string_view text, const std::string& name, std::string_view immediate) {
  std::string out;
  for (char c : text) {
    if (c == '@') {
      out += name;
    } else if (c == '#') {
      out += immediate;
    } else {
      out += c;
    }
  }
  return out;
}

// The fast routine in the order it is assembled: the two-byte copy stands twice in it.
std::vector<Line> FastLines() {
  std::vector<Line> lines;
  for (const std::span<const Line> part : {std::span<const Line>(kFastStart), std::span<const Line>(kFastTwoBytes),
                                           std::span<const Line>(kFastGammas), std::span<const Line>(kFastTwoBytes),
                                           std::span<const Line>(kFastLongCopy)})
    lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

}  // namespace

std::span<const Zx0UnpackerLine> Zx0UnpackerLines(bool fast) {
  static const std::vector<Line> kFast = FastLines();
  return fast ? std::span<const Line>(kFast) : std::span<const Line>(kSmall);
}

Zx0UnpackerFigures Zx0UnpackerFiguresOf(bool fast) {
  return fast ? Zx0UnpackerFigures{187, 40, 91} : Zx0UnpackerFigures{70, 47, 124};
}

std::string Zx0UnpackerSource(int syntax, bool fast, const std::string& name) {
  const AsmDialect& dialect = DialectOf(syntax);
  const Zx0UnpackerFigures figures = Zx0UnpackerFiguresOf(fast);
  std::string out;
  out += "; " + name + ": unpacks ZX0 data (version 2, forward), " +
         (fast ? "fast variant" : "small variant") + ".\n";
  out += "; In:   HL = the packed data, DE = where the unpacked bytes go.\n";
  out += "; Out:  HL = just after the packed data, DE = just after the unpacked bytes.\n";
  out += fast ? "; Uses: AF, BC, DE, HL; 2 bytes of stack besides the CALL. Runs from RAM only:\n"
              ";       it keeps the last offset inside its own code.\n"
              : "; Uses: AF, BC, DE, HL, IX; 2 bytes of stack besides the CALL.\n";
  out += "; Size: " + std::to_string(figures.bytes) + " bytes. Speed on a full Graphics 16 screen: about " +
         std::to_string(figures.tStatesPerByte) + " T-states per unpacked byte\n";
  out += "; for a converted photo, up to about " + std::to_string(figures.ditheredTStatesPerByte) +
         " for a Floyd-Steinberg-dithered picture.\n";
  out += "; Unpacking in place works when the packed data ends at least its margin (the _DELTA\n";
  out += "; value beside it) bytes after the end of the unpacked data.\n";
  const std::span<const Line> lines = Zx0UnpackerLines(fast);
  // The entry label is global in sdasz80 ("::"); inner ones are local to the file there.
  const std::string_view inner = syntax == kAsmPasmo ? "" : ":";
  for (const Line& line : lines) {
    std::string label;
    if (line.label == "@") {
      label = name + std::string(dialect.labelSuffix);
    } else if (!line.label.empty()) {
      label = name + std::string(line.label) + std::string(inner);
    }
    std::string text = label;
    if (text.size() < 24) text.resize(24, ' ');
    else text += ' ';
    text += Expand(line.code, name, dialect.immediate);
    if (!line.comment.empty()) {
      if (text.size() < 44) text.resize(44, ' ');
      else text += ' ';
      text += "; ";
      text += line.comment;
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out += text + "\n";
  }
  return out;
}

std::string Zx0UnpackerForC() {
  std::string out = "; ZX0 unpacker for C: " + std::string(kZx0UnpackerPrototype) + "\n";
  out += "; src arrives in HL, dst in DE; IX is kept for the caller.\n";
  out += "        .module zx0_unpack\n";
  out += "        .area _CODE\n";
  out += "_zx0_unpack::           push ix\n";
  out += "                        call zx0_unpack_small\n";
  out += "                        pop ix\n";
  out += "                        ret\n";
  out += Zx0UnpackerSource(kAsmSdas, false, "zx0_unpack_small");
  return out;
}

}  // namespace korvanta
