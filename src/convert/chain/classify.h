#pragma once
// One true-colour pixel to one TVC colour: the chain of hand-tuned tests, in exact integer
// arithmetic. Never returns 8.
#include "core/types.h"

namespace korvanta {

TvcColor ClassifyColor(RgbPixel pixel, const ColorTolerances& tolerances);

}  // namespace korvanta
