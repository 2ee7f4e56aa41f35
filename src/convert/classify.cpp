#include "convert/classify.h"
#include <stdexcept>
namespace korvanta {
TvcColor ClassifyColor(RgbPixel, const ColorTolerances&) { throw std::logic_error("not built yet"); }
}  // namespace korvanta
