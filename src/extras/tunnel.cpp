#include "extras/tunnel.h"

#include <cmath>

#include "core/file_output.h"
#include "export/asm_syntax.h"

namespace korvanta {
namespace {

// The tables were first made on an x87 machine: every step computed in 80-bit extended
// precision, the ring radius and the angle stored back as 64-bit doubles between steps. The
// file is reproduced only when both halves of that are kept, so the step arithmetic is written
// in long double (x87 extended on x86-64) and the two running values live in volatile doubles,
// which forces the 64-bit rounding at every store whatever the optimiser would prefer.
constexpr long double kPi = 3.14159265358979323846264338327950288L;

// Nearest integer, halfway cases to the even neighbour (the FPU's default rounding mode).
long long RoundHalfEven(long double value) {
  return static_cast<long long>(std::nearbyint(value));
}

}  // namespace

TunnelTables ComputeTunnelTables() {
  TunnelTables tables{};
  volatile double r = 31.0;
  volatile double a = 0.0;
  do {
    const long double radius = r;
    const long double step = a;
    const long double angle = kPi * step / 15.0L;
    const long long x = RoundHalfEven(std::cos(angle) * radius + 15.0L);
    const long long y = RoundHalfEven(std::sin(angle) * radius + 15.0L);
    if (x >= 0 && x <= 31 && y >= 0 && y <= 31) {
      auto& distance = tables.distance[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      // A cell whose distance rounded to 0 (the innermost ring) still counts as empty.
      if (distance == 0) {
        tables.angle[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
            static_cast<std::uint8_t>(RoundHalfEven(step));
        distance = static_cast<std::uint8_t>(RoundHalfEven(radius));
      }
    }
    a = static_cast<double>(static_cast<long double>(a) + 0.03125L);
    if (!(static_cast<long double>(a) < 31.4L)) {
      r = static_cast<double>(static_cast<long double>(r) - 0.6L);
      a = 0.0;
    }
  } while (r >= 0.0);
  return tables;
}

void WriteTunnelTables(const std::string& path, int syntax) {
  const AsmDialect& dialect = DialectOf(syntax);
  const std::string db = " " + std::string(dialect.db) + " ";
  const TunnelTables tables = ComputeTunnelTables();
  TextFile textOut;
  textOut.Open(path);
  auto writeTable = [&](const char* label,
                        const std::array<std::array<std::uint8_t, 32>, 32>& table) {
    for (std::size_t y = 0; y < table.size(); ++y) {
      std::string line = y == 0 ? std::string(label) + std::string(dialect.labelSuffix) + db : db;
      for (std::size_t x = 0; x < table[y].size(); ++x) {
        line += std::to_string(table[y][x]);
        // Pasmo's file keeps the comma after the last value of a row, which it tolerates; the
        // other dialects' assemblers take a list without it.
        if (syntax == kAsmPasmo || x + 1 < table[y].size()) line += ',';
      }
      textOut.WriteLine(line);
    }
  };
  writeTable("Tunnel1", tables.angle);
  writeTable("Tunnel2", tables.distance);
  textOut.Close();
}

}  // namespace korvanta
