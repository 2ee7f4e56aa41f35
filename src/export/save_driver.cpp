#include "export/save_driver.h"
#include <stdexcept>
namespace korvanta {
void SaveSprites(ConverterState&, Settings&, UserInterface&, bool) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
