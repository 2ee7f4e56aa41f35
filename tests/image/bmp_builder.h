#pragma once
// The image tests include the builder from here; it lives in support/ with the other helpers.
#include "support/bmp_builder.h"

namespace korvanta::testing {
using testing_support::BmpBuilder;
using testing_support::Field16;
using testing_support::Field32;
}  // namespace korvanta::testing
