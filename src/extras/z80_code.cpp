/*
 * Turns lists of Z80 instructions into assembler text and into machine code, both driven by the
 * one table kOps. For text, InstructionText fills an instruction's pattern, Z80Text puts the label
 * field in front and WriteZ80Text hands the lines to a file. Encoding takes two passes: Z80Labels
 * adds up instruction sizes to place the labels, then EncodeZ80 emits the bytes and looks names
 * up, which is what lets a jump go forward. ParseZ80Instruction goes the other way and matches a
 * text against the same patterns. Nothing is remembered between calls.
 */
#include "extras/z80_code.h"

#include <array>
#include <cctype>
#include <charconv>

#include "core/errors.h"
#include "export/asm_syntax.h"
#include "export/sprite_names.h"

namespace korvanta {
namespace {

constexpr int kLabelWidth = 20;

// Decides how many bytes follow the opcode and where they come from: N and NN use the
// instruction's value, Symbol and Rel look up its symbol. Symbol is stored as a 16-bit address,
// Rel as a signed one-byte distance.
enum class Operand { None, N, NN, Symbol, Rel };

// One row of the instruction table. A first code byte of -1 marks a row without an opcode: the
// parser skips it, and the encoder emits nothing for it unless it is a Word.
struct OpInfo {
  Z80Op op;
  const char* text;        // the instruction; '@' marks where the operand goes
  Operand operand;
  std::array<int, 2> code;  // opcode bytes, -1 for none
  int tStates;              // a conditional jump: taken
};

// Timings from the Z80 user manual: a conditional relative jump taken / not taken is 12 / 7,
// DJNZ 13 / 8, LDIR 21 per repeated byte and 16 for the last.
constexpr OpInfo kOps[] = {
    {Z80Op::Comment, "", Operand::None, {-1, -1}, 0},
    {Z80Op::Global, "", Operand::None, {-1, -1}, 0},
    {Z80Op::LdHlInd, "LD HL,(@)", Operand::Symbol, {0x2A, -1}, 16},
    {Z80Op::LdHlNN, "LD HL,@", Operand::NN, {0x21, -1}, 10},
    {Z80Op::LdDeNN, "LD DE,@", Operand::NN, {0x11, -1}, 10},
    {Z80Op::LdBcNN, "LD BC,@", Operand::NN, {0x01, -1}, 10},
    {Z80Op::LdIndHlN, "LD (HL),@", Operand::N, {0x36, -1}, 10},
    {Z80Op::LdAN, "LD A,@", Operand::N, {0x3E, -1}, 7},
    {Z80Op::LdBN, "LD B,@", Operand::N, {0x06, -1}, 7},
    {Z80Op::LdCB, "LD C,B", Operand::None, {0x48, -1}, 4},
    {Z80Op::LdAE, "LD A,E", Operand::None, {0x7B, -1}, 4},
    {Z80Op::LdEA, "LD E,A", Operand::None, {0x5F, -1}, 4},
    {Z80Op::LdAIndHl, "LD A,(HL)", Operand::None, {0x7E, -1}, 7},
    {Z80Op::LdIndHlA, "LD (HL),A", Operand::None, {0x77, -1}, 7},
    {Z80Op::LdAIndDe, "LD A,(DE)", Operand::None, {0x1A, -1}, 7},
    {Z80Op::LdIndDeA, "LD (DE),A", Operand::None, {0x12, -1}, 7},
    {Z80Op::AndIndHl, "AND (HL)", Operand::None, {0xA6, -1}, 7},
    {Z80Op::AndN, "AND @", Operand::N, {0xE6, -1}, 7},
    {Z80Op::AndB, "AND B", Operand::None, {0xA0, -1}, 4},
    {Z80Op::AndC, "AND C", Operand::None, {0xA1, -1}, 4},
    {Z80Op::OrIndHl, "OR (HL)", Operand::None, {0xB6, -1}, 7},
    {Z80Op::OrN, "OR @", Operand::N, {0xF6, -1}, 7},
    {Z80Op::AddAN, "ADD A,@", Operand::N, {0xC6, -1}, 7},
    {Z80Op::IncHl, "INC HL", Operand::None, {0x23, -1}, 6},
    {Z80Op::IncL, "INC L", Operand::None, {0x2C, -1}, 4},
    {Z80Op::IncE, "INC E", Operand::None, {0x1C, -1}, 4},
    {Z80Op::IncD, "INC D", Operand::None, {0x14, -1}, 4},
    {Z80Op::DecC, "DEC C", Operand::None, {0x0D, -1}, 4},
    {Z80Op::AddHlDe, "ADD HL,DE", Operand::None, {0x19, -1}, 11},
    {Z80Op::PushBc, "PUSH BC", Operand::None, {0xC5, -1}, 11},
    {Z80Op::PushDe, "PUSH DE", Operand::None, {0xD5, -1}, 11},
    {Z80Op::PopBc, "POP BC", Operand::None, {0xC1, -1}, 10},
    {Z80Op::PopDe, "POP DE", Operand::None, {0xD1, -1}, 10},
    {Z80Op::Ldir, "LDIR", Operand::None, {0xED, 0xB0}, 21},
    {Z80Op::DjnzRel, "DJNZ @", Operand::Rel, {0x10, -1}, 13},
    {Z80Op::JrNzRel, "JR NZ,@", Operand::Rel, {0x20, -1}, 12},
    {Z80Op::JrNcRel, "JR NC,@", Operand::Rel, {0x30, -1}, 12},
    {Z80Op::Ret, "RET", Operand::None, {0xC9, -1}, 10},
    {Z80Op::OutNA, "OUT (@),A", Operand::N, {0xD3, -1}, 11},
    {Z80Op::Halt, "HALT", Operand::None, {0x76, -1}, 4},
    {Z80Op::Word, "", Operand::Symbol, {-1, -1}, 0},
    {Z80Op::Di, "DI", Operand::None, {0xF3, -1}, 4},
    {Z80Op::LdIndNNA, "LD (@),A", Operand::NN, {0x32, -1}, 13},
    {Z80Op::JrRel, "JR @", Operand::Rel, {0x18, -1}, 12},
    {Z80Op::JrCRel, "JR C,@", Operand::Rel, {0x38, -1}, 12},
    {Z80Op::CallNN, "CALL @", Operand::Symbol, {0xCD, -1}, 17},
    {Z80Op::CallNcNN, "CALL NC,@", Operand::Symbol, {0xD4, -1}, 17},
    {Z80Op::RetZ, "RET Z", Operand::None, {0xC8, -1}, 11},
    {Z80Op::RetC, "RET C", Operand::None, {0xD8, -1}, 11},
    {Z80Op::LdIxNN, "LD IX,@", Operand::NN, {0xDD, 0x21}, 14},
    {Z80Op::PushIx, "PUSH IX", Operand::None, {0xDD, 0xE5}, 15},
    {Z80Op::PopIx, "POP IX", Operand::None, {0xDD, 0xE1}, 14},
    {Z80Op::PopHl, "POP HL", Operand::None, {0xE1, -1}, 10},
    {Z80Op::ExSpHl, "EX (SP),HL", Operand::None, {0xE3, -1}, 19},
    {Z80Op::AddAA, "ADD A,A", Operand::None, {0x87, -1}, 4},
    {Z80Op::LdCN, "LD C,@", Operand::N, {0x0E, -1}, 7},
    {Z80Op::LdBC, "LD B,C", Operand::None, {0x41, -1}, 4},
    {Z80Op::LdCIndHl, "LD C,(HL)", Operand::None, {0x4E, -1}, 7},
    {Z80Op::IncC, "INC C", Operand::None, {0x0C, -1}, 4},
    {Z80Op::IncBc, "INC BC", Operand::None, {0x03, -1}, 6},
    {Z80Op::RrB, "RR B", Operand::None, {0xCB, 0x18}, 8},
    {Z80Op::RrC, "RR C", Operand::None, {0xCB, 0x19}, 8},
    {Z80Op::RlB, "RL B", Operand::None, {0xCB, 0x10}, 8},
    {Z80Op::RlC, "RL C", Operand::None, {0xCB, 0x11}, 8},
    {Z80Op::Rla, "RLA", Operand::None, {0x17, -1}, 4},
    {Z80Op::AndD, "AND D", Operand::None, {0xA2, -1}, 4},
    {Z80Op::AndE, "AND E", Operand::None, {0xA3, -1}, 4},
    {Z80Op::OrB, "OR B", Operand::None, {0xB0, -1}, 4},
    {Z80Op::OrC, "OR C", Operand::None, {0xB1, -1}, 4},
    {Z80Op::OrD, "OR D", Operand::None, {0xB2, -1}, 4},
    {Z80Op::OrE, "OR E", Operand::None, {0xB3, -1}, 4},
    {Z80Op::LdIndHlB, "LD (HL),B", Operand::None, {0x70, -1}, 7},
    {Z80Op::LdIndHlC, "LD (HL),C", Operand::None, {0x71, -1}, 7},
    {Z80Op::LdIndHlD, "LD (HL),D", Operand::None, {0x72, -1}, 7},
    {Z80Op::LdIndHlE, "LD (HL),E", Operand::None, {0x73, -1}, 7},
    {Z80Op::IncH, "INC H", Operand::None, {0x24, -1}, 4},
    {Z80Op::DecH, "DEC H", Operand::None, {0x25, -1}, 4},
    {Z80Op::DecL, "DEC L", Operand::None, {0x2D, -1}, 4},
    {Z80Op::LdAL, "LD A,L", Operand::None, {0x7D, -1}, 4},
    {Z80Op::LdLA, "LD L,A", Operand::None, {0x6F, -1}, 4},
    {Z80Op::LdAH, "LD A,H", Operand::None, {0x7C, -1}, 4},
    {Z80Op::LdHA, "LD H,A", Operand::None, {0x67, -1}, 4},
    {Z80Op::AdcAN, "ADC A,@", Operand::N, {0xCE, -1}, 7},
};

// Searches by op, so the rows need not follow the order of the enum. A Z80Op added without a row
// still compiles, but sizing, printing or encoding it throws.
const OpInfo& Info(Z80Op op) {
  for (const OpInfo& info : kOps) {
    if (info.op == op) return info;
  }
  throw KorvantaError("EZ80Error", Message::Verbatim("an instruction without an encoding"));
}

// The bytes behind the opcode. LD HL,(symbol) carries an address and comes to 1 + 2 = 3 bytes,
// while JR label carries a distance and comes to 1 + 1 = 2.
int OperandSize(Operand operand) {
  switch (operand) {
    case Operand::N:
    case Operand::Rel:
      return 1;
    case Operand::NN:
    case Operand::Symbol:
      return 2;
    case Operand::None:
      break;
  }
  return 0;
}

// The cast to unsigned char is needed because toupper is undefined for negative char values. The
// length does not change, so the parser can apply positions found in the upper-case copy to the
// original text.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Refusing commas and brackets keeps a broad pattern from taking a text meant for a narrower one.
// "call nc,sub" is tried against CALL @ first; its operand would be "nc,sub", which fails here,
// and the search reaches CALL NC,@.
bool IsSymbolName(std::string_view text) {
  if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front()))) return false;
  for (const char c : text)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

// Returns the first row whose fixed text and operand both fit. A row with an unsuitable operand is
// passed over without an error, since a later one may still match. Blanks are trimmed at the ends
// only; inside, the spacing must be that of the pattern, so "LD A, 5" is refused.
Z80Instruction ParseZ80Instruction(std::string_view text) {
  std::string_view trimmed = text;
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
  const std::string upper = Upper(trimmed);
  for (const OpInfo& info : kOps) {
    // Passes over Comment, Global and Word, whose empty pattern would otherwise match an empty
    // text.
    if (info.code[0] < 0) continue;
    const std::string_view pattern = info.text;
    const std::size_t at = pattern.find('@');
    if (at == std::string_view::npos) {
      if (upper == pattern) return Z80Instruction{info.op, 0, {}, {}, {}};
      continue;
    }
    const std::string_view before = pattern.substr(0, at);
    const std::string_view after = pattern.substr(at + 1);
    // The size test demands at least one character of operand and keeps the two fixed parts from
    // overlapping in a short text.
    if (upper.size() <= before.size() + after.size() || !upper.starts_with(before) ||
        !upper.ends_with(after)) {
      continue;
    }
    // Cut from the original text and not from the upper-case copy, so that a label keeps its case.
    const std::string_view operand =
        trimmed.substr(before.size(), trimmed.size() - before.size() - after.size());
    if (info.operand == Operand::N || info.operand == Operand::NN) {
      int value = 0;
      const auto [end, error] =
          std::from_chars(operand.data(), operand.data() + operand.size(), value);
      // The whole operand must be a decimal number that fits an int. That is how "AND B" gets past
      // the earlier row AND @: B is no number, so the search goes on. Whether the value fits the
      // operand's width is checked later, in EncodeZ80.
      if (error != std::errc() || end != operand.data() + operand.size()) continue;
      return Z80Instruction{info.op, value, {}, {}, {}};
    }
    if (!IsSymbolName(operand)) continue;
    return Z80Instruction{info.op, 0, std::string(operand), {}, {}};
  }
  throw KorvantaError(
      "EZ80Error", Message::Verbatim("an instruction without an encoding: " + std::string(text)));
}

// Has to agree with the number of bytes EncodeZ80 emits, because label addresses and relative
// distances are computed from it. LD IX,nn has two opcode bytes and two operand bytes, 4 in all;
// Comment and Global take 0.
int InstructionSize(Z80Op op) {
  const OpInfo& info = Info(op);
  // Word has no opcode but still occupies two bytes, so it is answered before the test that
  // returns 0.
  if (op == Z80Op::Word) return 2;
  if (info.code[0] < 0) return 0;
  return (info.code[1] < 0 ? 1 : 2) + OperandSize(info.operand);
}

// For LDIR this is the 21 of a repeated byte; a block of n bytes takes 21 x (n - 1) + 16, which
// the caller has to work out.
int InstructionTStates(Z80Op op) {
  return Info(op).tStates;
}

std::string InstructionText(const Z80Instruction& instruction, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  const OpInfo& info = Info(instruction.op);
  // These three have no pattern in the table, so their text is built here from the comment or the
  // symbol.
  if (instruction.op == Z80Op::Comment) return " ;" + instruction.text;
  if (instruction.op == Z80Op::Global) return " .globl " + instruction.symbol;
  if (instruction.op == Z80Op::Word)
    return std::string(syntax == kAsmSdas ? " .dw " : " DW ") + instruction.symbol;
  std::string operand;
  switch (info.operand) {
    case Operand::N:
    case Operand::NN:
      // Only numbers get the dialect's immediate prefix; symbols and jump targets go in bare.
      operand = std::string(dialect.immediate) + std::to_string(instruction.value);
      break;
    case Operand::Symbol:
    case Operand::Rel:
      operand = instruction.symbol;
      break;
    case Operand::None:
      break;
  }
  std::string text = " " + std::string(info.text);
  const std::size_t at = text.find('@');
  if (at != std::string::npos) text.replace(at, 1, operand);
  return text;
}

std::string Z80Text(const Z80Routine& routine, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  std::string out;
  for (const Z80Instruction& instruction : routine.code) {
    // sdasz80 has no directive for an outside symbol in other dialects: they leave it out.
    if (instruction.op == Z80Op::Global && syntax != kAsmSdas) continue;
    const std::string field =
        instruction.label.empty() ? std::string() : instruction.label + std::string(dialect.labelSuffix);
    // The line break is added to every line, the last included; WriteZ80Text depends on that.
    out += PadRight(field, kLabelWidth) + InstructionText(instruction, syntax) + "\n";
  }
  return out;
}

// Since the text ends in a line break, the find succeeds on each pass and start finally lands on
// the text's size. An empty routine writes nothing.
void WriteZ80Text(TextFile& textOut, const Z80Routine& routine, int syntax) {
  const std::string text = Z80Text(routine, syntax);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    textOut.WriteLine(text.substr(start, end - start));
    start = end + 1;
  }
}

// The first pass of encoding. With origin 32768 and LD B,n as the first instruction, a label on
// the second one gets 32770.
std::map<std::string, std::uint16_t> Z80Labels(const Z80Routine& routine, std::uint16_t origin) {
  std::map<std::string, std::uint16_t> labels;
  int address = origin;
  for (const Z80Instruction& instruction : routine.code) {
    // The label is recorded before the size is added, so it names the first byte of its own
    // instruction. A name defined twice keeps the later address.
    if (!instruction.label.empty()) labels[instruction.label] = static_cast<std::uint16_t>(address);
    address += InstructionSize(instruction.op);
  }
  return labels;
}

std::vector<std::uint8_t> EncodeZ80(const Z80Routine& routine, std::uint16_t origin,
                                    const std::map<std::string, std::uint16_t>& symbols) {
  const std::map<std::string, std::uint16_t> labels = Z80Labels(routine, origin);
  // The routine's own labels come first, so an outside symbol of the same name is not consulted.
  const auto addressOf = [&](const std::string& name) -> int {
    if (const auto found = labels.find(name); found != labels.end()) return found->second;
    if (const auto found = symbols.find(name); found != symbols.end()) return found->second;
    throw KorvantaError("EZ80Error", Message::Verbatim("the symbol " + name + " has no address"));
  };
  std::vector<std::uint8_t> bytes;
  for (const Z80Instruction& instruction : routine.code) {
    const OpInfo& info = Info(instruction.op);
    if (instruction.op == Z80Op::Word) {
      const int address = addressOf(instruction.symbol);
      // Z80 words are stored low byte first: address 0x1234 gives 0x34, 0x12.
      bytes.push_back(static_cast<std::uint8_t>(address & 0xFF));
      bytes.push_back(static_cast<std::uint8_t>(address >> 8));
      continue;
    }
    if (info.code[0] < 0) continue;
    // Taken before the opcode is pushed, so it is the address of the instruction's first byte,
    // from which the relative distance below is counted.
    const int start = origin + static_cast<int>(bytes.size());
    bytes.push_back(static_cast<std::uint8_t>(info.code[0]));
    if (info.code[1] >= 0) bytes.push_back(static_cast<std::uint8_t>(info.code[1]));
    int value = instruction.value;
    switch (info.operand) {
      case Operand::None:
        break;
      case Operand::N:
        // Accepts the signed and the unsigned reading of a byte: -1 and 255 both come out as 0xFF.
        if (value < -128 || value > 255)
          throw KorvantaError("EZ80Error", Message::Verbatim("a byte operand out of range: " +
                                                             std::to_string(value)));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        break;
      case Operand::Symbol:
        // A symbol's address replaces the value and then takes the same path as a numeric word.
        value = addressOf(instruction.symbol);
        [[fallthrough]];
      case Operand::NN:
        if (value < -32768 || value > 65535)
          throw KorvantaError("EZ80Error", Message::Verbatim("a word operand out of range: " +
                                                             std::to_string(value)));
        bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        break;
      case Operand::Rel: {
        // The processor counts from the instruction after the jump. A DJNZ at 100 that targets
        // itself gives 100 - (100 + 2) = -2, stored as 0xFE.
        const int offset = addressOf(instruction.symbol) - (start + InstructionSize(instruction.op));
        if (offset < -128 || offset > 127)
          throw KorvantaError("EZ80Error",
                              Message::Verbatim("a jump too far to " + instruction.symbol));
        bytes.push_back(static_cast<std::uint8_t>(offset & 0xFF));
        break;
      }
    }
  }
  return bytes;
}

}  // namespace korvanta
