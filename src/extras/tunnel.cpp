#include "extras/tunnel.h"
#include <stdexcept>
namespace korvanta {
TunnelTables ComputeTunnelTables() { throw std::logic_error("not built yet"); }
void WriteTunnelTables(const std::string&) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
