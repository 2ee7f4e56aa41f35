#include "convert/load_picture.h"
#include <stdexcept>
namespace korvanta {
bool LoadBmpFile(ConverterState&, Settings&, UserInterface&, const std::string&, int) { throw std::logic_error("not built yet"); }
std::string GetFileTitle(const std::string&) { throw std::logic_error("not built yet"); }
std::string FileNameOf(const std::string&) { throw std::logic_error("not built yet"); }
std::string FolderOf(const std::string&) { throw std::logic_error("not built yet"); }
std::string LoadStatusLine(int, int, PixelFormat, std::size_t) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
