#pragma once
// Z80 routines as lists of instructions: one source from which both the assembler text (in any
// of the dialects) and the machine code are made, so that the program can run what it writes
// without an assembler.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_output.h"

namespace korvanta {

// The instructions the generated routines use. The name gives the operand form: N an 8-bit
// immediate, NN a 16-bit immediate, Ind an address in brackets, Rel a relative jump to a label.
enum class Z80Op {
  Comment,      // no instruction: a comment line (the text)
  Global,       // no instruction: the symbol comes from the program the routine is linked into
  LdHlInd,      // LD HL,(symbol)
  LdHlNN,       // LD HL,nn
  LdDeNN,       // LD DE,nn
  LdBcNN,       // LD BC,nn
  LdIndHlN,     // LD (HL),n
  LdAN,         // LD A,n
  LdBN,         // LD B,n
  LdCB,         // LD C,B
  LdAE,         // LD A,E
  LdEA,         // LD E,A
  LdAIndHl,     // LD A,(HL)
  LdIndHlA,     // LD (HL),A
  LdAIndDe,     // LD A,(DE)
  LdIndDeA,     // LD (DE),A
  AndIndHl,     // AND (HL)
  AndN,         // AND n
  AndB,         // AND B
  AndC,         // AND C
  OrIndHl,      // OR (HL)
  OrN,          // OR n
  AddAN,        // ADD A,n
  IncHl,        // INC HL
  IncL,         // INC L
  IncE,         // INC E
  IncD,         // INC D
  DecC,         // DEC C
  AddHlDe,      // ADD HL,DE
  PushBc,       // PUSH BC
  PushDe,       // PUSH DE
  PopBc,        // POP BC
  PopDe,        // POP DE
  Ldir,         // LDIR
  DjnzRel,      // DJNZ label
  JrNzRel,      // JR NZ,label
  JrNcRel,      // JR NC,label
  Ret,          // RET
  OutNA,        // OUT (n),A
  Halt,         // HALT
  Word,         // no instruction: a data word holding the symbol's address (DW symbol)
  // The rest serve programs beyond the drawing routines (the cassette loader, the ZX0
  // unpacker's machine code).
  Di,           // DI
  LdIndNNA,     // LD (nn),A
  JrRel,        // JR label
  JrCRel,       // JR C,label
  CallNN,       // CALL label
  CallNcNN,     // CALL NC,label
  RetZ,         // RET Z
  RetC,         // RET C
  LdIxNN,       // LD IX,nn
  PushIx,       // PUSH IX
  PopIx,        // POP IX
  PopHl,        // POP HL
  ExSpHl,       // EX (SP),HL
  AddAA,        // ADD A,A
  LdCN,         // LD C,n
  LdBC,         // LD B,C
  LdCIndHl,     // LD C,(HL)
  IncC,         // INC C
  IncBc,        // INC BC
  RrB,          // RR B
  RrC,          // RR C
  RlB,          // RL B
  RlC,          // RL C
  Rla,          // RLA
  // Registers holding a compiled routine's frequent values, and the moves between its rows.
  AndD,         // AND D
  AndE,         // AND E
  OrB,          // OR B
  OrC,          // OR C
  OrD,          // OR D
  OrE,          // OR E
  LdIndHlB,     // LD (HL),B
  LdIndHlC,     // LD (HL),C
  LdIndHlD,     // LD (HL),D
  LdIndHlE,     // LD (HL),E
  IncH,         // INC H
  DecH,         // DEC H
  DecL,         // DEC L
  LdAL,         // LD A,L
  LdLA,         // LD L,A
  LdAH,         // LD A,H
  LdHA,         // LD H,A
  AdcAN,        // ADC A,n
};

struct Z80Instruction {
  Z80Op op = Z80Op::Ret;
  int value = 0;       // the immediate operand
  std::string symbol;  // the address of LdHlInd, the target of a jump, Global's name
  std::string label;   // defined at this instruction (empty: none)
  std::string text;    // Comment: the comment's text, after the ';'
};

struct Z80Routine {
  std::vector<Z80Instruction> code;

  // Each adds one line; a label set by Label goes to the next instruction added.
  Z80Routine& Add(Z80Op op, int value = 0) { return Push({op, value, {}, {}, {}}); }
  Z80Routine& AddSymbol(Z80Op op, std::string symbol) {
    return Push({op, 0, std::move(symbol), {}, {}});
  }
  Z80Routine& Comment(std::string text) { return Push({Z80Op::Comment, 0, {}, {}, std::move(text)}); }
  Z80Routine& Label(std::string label) {
    pendingLabel_ = std::move(label);
    return *this;
  }

 private:
  Z80Routine& Push(Z80Instruction instruction) {
    if (instruction.op != Z80Op::Comment && instruction.op != Z80Op::Global) {
      instruction.label = std::move(pendingLabel_);
      pendingLabel_.clear();
    }
    code.push_back(std::move(instruction));
    return *this;
  }
  std::string pendingLabel_;
};

// The routine as assembler source in the dialect (AsmSyntax): each line a label field padded to
// 20 characters and an instruction text beginning with a blank.
void WriteZ80Text(TextFile& textOut, const Z80Routine& routine, int syntax);
std::string Z80Text(const Z80Routine& routine, int syntax);

// The instruction's text (" LD A,5"), without its label field.
std::string InstructionText(const Z80Instruction& instruction, int syntax);

// The machine code of the routine placed at origin; symbols gives the addresses of the symbols
// the routine reads (SPRITE_VRAM_POS). Raises KorvantaError for an unknown symbol or label, an
// operand out of range or a jump too far.
std::vector<std::uint8_t> EncodeZ80(const Z80Routine& routine, std::uint16_t origin,
                                    const std::map<std::string, std::uint16_t>& symbols = {});

// The addresses of the routine's labels when it is placed at origin.
std::map<std::string, std::uint16_t> Z80Labels(const Z80Routine& routine, std::uint16_t origin);

// One instruction written as text ("ld ix,65535", "jr nc,name_literal", any case, operands
// as plain numbers or labels) as the instruction it names; label and comment stay empty.
// Raises KorvantaError for a text that is none of the instructions above.
Z80Instruction ParseZ80Instruction(std::string_view text);

// The bytes the instruction takes.
int InstructionSize(Z80Op op);
// The instruction's T-states; a conditional jump's when it is taken.
int InstructionTStates(Z80Op op);

}  // namespace korvanta
