#include "extras/draw_code.h"
#include <stdexcept>
namespace korvanta {
void WriteDrawCode(TextFile&, const Bitmap&, const std::string&, const PackingContext&) { throw std::logic_error("not built yet"); }
void SaveDrawCode(ConverterState&, Settings&, UserInterface&) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
