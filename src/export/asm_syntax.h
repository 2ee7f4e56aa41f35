#pragma once
// The assembler dialects the text writers speak. Pasmo's is the window's own layout; the others
// exist so that the same data can go into a z80asm / sjasmplus project or an SDCC build.
#include <string>
#include <string_view>

namespace korvanta {

enum AsmSyntax : int {
  kAsmPasmo = 0,  // "label DB 1,2": pasmo, the window's layout
  kAsmColon = 1,  // "label: DB 1,2": z80asm, sjasmplus
  kAsmSdas = 2,   // "label:: .db 1,2", immediates as #n: sdasz80
};

struct AsmDialect {
  std::string_view cliName;
  std::string_view labelSuffix;  // after a label where it is defined
  std::string_view db;           // the byte directive
  std::string_view dw;           // the word directive
  std::string_view immediate;    // in front of an immediate operand
};

// The dialect of a Settings::asmSyntax value; pasmo's for an unknown one.
const AsmDialect& DialectOf(int syntax);
// The dialect index of a --syntax name, or -1.
int AsmSyntaxByName(std::string_view name);

}  // namespace korvanta
