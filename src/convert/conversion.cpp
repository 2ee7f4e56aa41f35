#include "convert/conversion.h"
#include <stdexcept>
namespace korvanta {
void ClearPreview(ConverterState&) { throw std::logic_error("not built yet"); }
bool ConvertImage(ConverterState&, const Settings&) { throw std::logic_error("not built yet"); }
void FillPaletteCombos(ConverterState&, Settings&) { throw std::logic_error("not built yet"); }
bool CheckPaletteCombos(ConverterState&, const Settings&, UserInterface&) { throw std::logic_error("not built yet"); }
int FindPaletteSlot(RgbPixel, const PaletteSlots&) { throw std::logic_error("not built yet"); }
bool RefreshConversion(ConverterState&, Settings&, UserInterface&, bool) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
