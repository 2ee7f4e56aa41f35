#include "image/bmp_reader.h"
#include <stdexcept>
namespace korvanta {
BmpReadResult ReadBmp(const std::uint8_t*, std::size_t) { throw std::logic_error("not built yet"); }
BmpReadResult ReadBmpFile(const std::string&) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
