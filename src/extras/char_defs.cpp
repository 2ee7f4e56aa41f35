#include "extras/char_defs.h"
#include <stdexcept>
namespace korvanta {
void WriteCharDefs(TextFile&, const Bitmap&, const PackingContext&) { throw std::logic_error("not built yet"); }
void SaveCharDefs(ConverterState&, Settings&, UserInterface&) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
