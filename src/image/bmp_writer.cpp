#include "image/bmp_writer.h"
#include <stdexcept>
namespace korvanta {
std::vector<std::uint8_t> EncodeBmp(const Bitmap&) { throw std::logic_error("not built yet"); }
void WriteBmpFile(const std::string&, const Bitmap&) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
