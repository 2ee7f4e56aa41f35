#include "extras/bmp_export.h"
#include <stdexcept>
namespace korvanta {
void ExportBmp(ConverterState&, Settings&, UserInterface&) { throw std::logic_error("not built yet"); }
Bitmap MakeColorSample() { throw std::logic_error("not built yet"); }
void SaveColorSample(UserInterface&) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
