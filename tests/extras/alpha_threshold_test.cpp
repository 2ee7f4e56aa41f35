// Where transparency by alpha begins: alpha 127 is transparent and 128 opaque, the same at every
// stage a pixel passes through: the preview of the conversion pass, the sprite and mask bytes
// the writers save, the picture decode makes of those bytes, and the mean colour error (over
// opaque pixels only). Sheet frames are in tests/convert/picture_list_test.cpp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/colours/tvc_colors.h"
#include "convert/match/colour_match.h"
#include "convert/packing/packing.h"
#include "convert/pass/conversion.h"
#include "core/settings.h"
#include "extras/decode.h"
#include "extras_test_support.h"

namespace korvanta {
namespace {

using testing_support::TvcPicture24;

bool SameRgb(RgbPixel a, RgbPixel b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

struct Case {
  int mode;
  int match;
  int alpha;  // of the first pixel, yellow; the second, red, is opaque
  bool transparent;
  int shown;  // the TVC colour the preview shows for the first pixel
};

std::string Name(const Case& c) {
  return "Graphics " + std::string(c.mode == kGraphics2 ? "2" : c.mode == kGraphics4 ? "4" : "16") +
         (c.match == kMatchNearest ? ", nearest" : ", chain") + ", alpha " +
         std::to_string(c.alpha);
}

TEST(AlphaThreshold, Alpha127IsTransparentAnd128OpaqueInThePreviewTheSavedBytesAndDecode) {
  // Transparent pixels show what sprite bits 0 show: black in Graphics 2 and 16, slot 0 in
  // Graphics 4, which is red when yellow is transparent (red is then the first opaque pixel).
  const Case cases[] = {
      {kGraphics2, kMatchChain, 127, true, 0},     {kGraphics2, kMatchChain, 128, false, 15},
      {kGraphics4, kMatchChain, 127, true, 10},    {kGraphics4, kMatchChain, 128, false, 14},
      {kGraphics16, kMatchChain, 127, true, 0},    {kGraphics16, kMatchChain, 128, false, 14},
      {kGraphics2, kMatchNearest, 127, true, 0},   {kGraphics2, kMatchNearest, 128, false, 15},
      {kGraphics4, kMatchNearest, 127, true, 10},  {kGraphics4, kMatchNearest, 128, false, 14},
      {kGraphics16, kMatchNearest, 127, true, 0},  {kGraphics16, kMatchNearest, 128, false, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c));
    ConverterState state;
    state.source = TvcPicture24(2, {{14, 10}});
    state.source.SetAlpha(0, 0, static_cast<std::uint8_t>(c.alpha));
    state.sourcePixelFormat = PixelFormat::TrueColor24;
    Settings settings;
    settings.graphicsMode = c.mode;
    settings.matchMethod = c.match;
    settings.transparentColor = 0;
    ASSERT_TRUE(ConvertImage(state, settings));
    EXPECT_TRUE(SameRgb(state.preview.DisplayColor(0, 0), TvcRgb(c.shown)));
    // Against a picture of red only, the error is red's own 0 unless the yellow pixel counts.
    const Bitmap allRed = TvcPicture24(2, {{10, 10}});
    EXPECT_EQ(MeanOklabError(state.source, allRed) > 0, !c.transparent);

    const PackingContext context = MakePackingContext(state, settings);
    std::vector<std::uint8_t> sprite, mask;
    BuildRowBytes(state.source, 0, context, sprite, mask);
    ASSERT_EQ(sprite.size(), 1u);
    const std::uint8_t own = PixelOwnBits(1, c.mode);
    EXPECT_EQ(mask[0] & own, c.transparent ? own : 0);
    if (c.transparent) {
      EXPECT_EQ(sprite[0] & own, 0);
    }

    std::vector<int> colours;
    if (c.mode == kGraphics2) colours = {0, 15};
    if (c.mode == kGraphics4) colours.assign(state.paletteSlots.begin(), state.paletteSlots.end());
    SpriteBytes bytes;
    bytes.bytesPerRow = 1;
    bytes.height = 1;
    bytes.sprite = sprite;
    bytes.mask = mask;
    const Bitmap decoded = DecodeSpriteBytes(bytes, 2, c.mode, colours, true);
    EXPECT_EQ(decoded.IsTransparent(0, 0), c.transparent);
    if (!c.transparent) {
      EXPECT_TRUE(SameRgb(decoded.DisplayColor(0, 0), TvcRgb(c.shown)));
    }
    EXPECT_FALSE(decoded.IsTransparent(1, 0));
  }
}

}  // namespace
}  // namespace korvanta
