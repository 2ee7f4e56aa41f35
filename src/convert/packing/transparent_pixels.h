#pragma once
// The mask's view of a picture, for the preview's mask view: which pixels a saved mask marks
// transparent.
#include <cstdint>
#include <vector>

#include "convert/packing/packing.h"
#include "image/bitmap.h"

namespace korvanta {

// For every pixel of source (row after row), 1 when the mask that the writers would save marks
// it transparent (all of its mask bits 1), else 0. Built with the writers' own row packing.
std::vector<std::uint8_t> TransparentPixels(const Bitmap& source, const PackingContext& context);

}  // namespace korvanta
