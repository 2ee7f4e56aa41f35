#pragma once
// The two 32 x 32 tunnel tables (angle and distance) behind the hidden "Test" button.
#include <array>
#include <cstdint>
#include <string>

namespace korvanta {

struct TunnelTables {
  std::array<std::array<std::uint8_t, 32>, 32> angle{};     // "Tunnel1", [y][x]
  std::array<std::array<std::uint8_t, 32>, 32> distance{};  // "Tunnel2", [y][x]
};

TunnelTables ComputeTunnelTables();
// Writes "TunnelData.asm"-style text to path (created or replaced); raises EInOutError.
// syntax: an AsmSyntax (export/asm_syntax.h).
void WriteTunnelTables(const std::string& path, int syntax = 0);

inline constexpr const char* kTunnelFileName = "TunnelData.asm";

}  // namespace korvanta
