// The in-memory picture: colour mapping for 4-bit pictures, the alpha plane set by rows.
#include "image/bitmap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/errors.h"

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

// Readers set alpha a row at a time; as pixel by pixel, an opaque picture gets no plane, and
// rows never set stay opaque once one is made.
TEST(Bitmap, AlphaRowsMakeThePlaneOnlyWhenSomethingIsTransparent) {
  Bitmap bitmap(3, 3, PixelFormat::TrueColor24);
  const std::uint8_t opaque[3] = {255, 255, 255};
  const std::uint8_t mixed[3] = {255, 0, 127};
  bitmap.SetAlphaRow(0, opaque);
  EXPECT_FALSE(bitmap.HasAlpha());
  EXPECT_EQ(bitmap.AlphaRow(0), nullptr);
  bitmap.SetAlphaRow(1, mixed);
  ASSERT_TRUE(bitmap.HasAlpha());
  EXPECT_EQ(std::vector<std::uint8_t>(bitmap.AlphaRow(1), bitmap.AlphaRow(1) + 3),
            std::vector<std::uint8_t>(mixed, mixed + 3));
  EXPECT_EQ(bitmap.Alpha(0, 2), 255);
  EXPECT_TRUE(bitmap.IsTransparent(2, 1));
  bitmap.SetAlphaRow(1, opaque);  // a plane once made stays
  EXPECT_TRUE(bitmap.HasAlpha());
  EXPECT_EQ(bitmap.Alpha(1, 1), 255);
  EXPECT_THROW(bitmap.SetAlphaRow(3, opaque), ERangeError);
  EXPECT_THROW(bitmap.AlphaRow(-1), ERangeError);
}

}  // namespace
}  // namespace korvanta
