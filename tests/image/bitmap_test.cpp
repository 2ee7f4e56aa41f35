// The in-memory picture's colour mapping for 4-bit pictures.
#include "image/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvanta {
namespace {

TEST(Bitmap, FourBitPixelTakesTheNearestEntryItCanHold) {
  // Entry 17 matches exactly, but a 4-bit pixel cannot store 17: entry 3 is the nearest
  // of the first 16.
  std::vector<RgbPixel> table(20, RgbPixel{200, 200, 200});
  table[3] = RgbPixel{12, 20, 30};
  table[17] = RgbPixel{10, 20, 30};
  Bitmap bitmap(2, 1, PixelFormat::Indexed4, table);
  bitmap.SetPixel(1, 0, RgbPixel{10, 20, 30});
  EXPECT_EQ(bitmap.Row(0)[0], 0x03);
  EXPECT_EQ(bitmap.DisplayColor(1, 0), table[3]);
  bitmap.SetPixel(0, 0, RgbPixel{200, 200, 200});
  EXPECT_EQ(bitmap.Row(0)[0] >> 4, 0);  // ties go to the lowest index
}

}  // namespace
}  // namespace korvanta
