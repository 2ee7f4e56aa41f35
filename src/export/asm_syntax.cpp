#include "export/asm_syntax.h"

#include <array>

namespace korvanta {
namespace {

constexpr std::array<AsmDialect, 3> kDialects = {{
    {"pasmo", "", "DB", "DW", ""},
    {"colon", ":", "DB", "DW", ""},
    {"sdas", "::", ".db", ".dw", "#"},
}};

}  // namespace

const AsmDialect& DialectOf(int syntax) {
  if (syntax < 0 || syntax >= static_cast<int>(kDialects.size())) return kDialects[0];
  return kDialects[static_cast<std::size_t>(syntax)];
}

int AsmSyntaxByName(std::string_view name) {
  for (std::size_t i = 0; i < kDialects.size(); ++i) {
    if (kDialects[i].cliName == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace korvanta
