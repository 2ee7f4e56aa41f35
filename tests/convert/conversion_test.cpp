#include "convert/pass/conversion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "allocation_count.h"
#include "convert/chain/classify.h"
#include "convert/match/colour_match.h"
#include "convert/dither/dither.h"
#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"
#include "convert_test_support.h"
#include "core/errors.h"
#include "image/pixel_source.h"
#include "support/shown_texts.h"

namespace korvanta {
namespace {

using test::Rgb;
using test::RgbRow;
using test::ScriptedUi;
using test::StateWith;

constexpr RgbPixel kBlack = Rgb(0, 0, 0);
constexpr RgbPixel kWhite = Rgb(255, 255, 255);
constexpr RgbPixel kRed = Rgb(255, 0, 0);
constexpr RgbPixel kGreen = Rgb(0, 255, 0);
constexpr RgbPixel kBlue = Rgb(0, 0, 255);
constexpr RgbPixel kYellow = Rgb(255, 255, 0);

Settings InMode(int mode) {
  Settings settings;
  settings.graphicsMode = mode;
  return settings;
}

std::vector<RgbPixel> PreviewRow(const ConverterState& state, int y = 0) {
  std::vector<RgbPixel> row;
  for (int x = 0; x < state.preview.Width(); ++x) row.push_back(state.preview.DisplayColor(x, y));
  return row;
}

// The pass as the algorithm reads, pixel by pixel through the pixel source, for comparison
// with the block-wise pass.
void ReferencePass(ConverterState& state, const Settings& settings) {
  state.preview = state.source;
  for (int y = 0; y < state.preview.Height(); ++y) {
    for (int x = 0; x < state.preview.Width(); ++x) state.preview.SetPixel(x, y, kWhite);
  }
  state.paletteSlots = {-1, -1, -1, -1};
  const SourcePalette palette = TakeSourcePalette(state.source);
  for (int y = 0; y < state.source.Height(); ++y) {
    for (int x = 0; x < state.source.Width(); ++x) {
      const RgbPixel pixel = ReadSourcePixel(state.source, palette, x, y);
      int c = ClassifyColor(pixel, state.colorTolerances);
      if (settings.graphicsMode == kGraphics2) {
        c = c > 5 ? 15 : 0;
      } else if (settings.graphicsMode == kGraphics4) {
        bool placed = false;
        for (auto& slot : state.paletteSlots) {
          if (slot == -1 || slot == c) {
            slot = c;
            placed = true;
            break;
          }
        }
        if (!placed) {
          int best = 0;
          int bestDistance = 0;
          for (int k = 0; k < 4; ++k) {
            const RgbPixel t = TvcRgbTable[state.paletteSlots[k]];
            const int d = std::abs(pixel.blue - t.blue) + std::abs(pixel.green - t.green) +
                          std::abs(pixel.red - t.red);
            if (k == 0 || d < bestDistance) {
              best = k;
              bestDistance = d;
            }
          }
          c = state.paletteSlots[best];
        }
      }
      state.preview.SetPixel(x, y, TvcRgbTable[c]);
    }
  }
  for (int k = 1; k <= 3; ++k) {
    if (state.paletteSlots[k] == -1) state.paletteSlots[k] = 16 - k;
  }
}

TEST(ConvertImage, Graphics4PaletteFillsInOrderOfFirstAppearance) {
  struct Case {
    std::vector<RgbPixel> pixels;
    PaletteSlots slots;
    std::vector<RgbPixel> preview;
  };
  const Case cases[] = {
      // Empty slots take white, yellow and cyan, even when white is already there.
      {{kBlack, kWhite, kRed}, {0, 15, 10, 13}, {kBlack, kWhite, kRed}},
      {{kWhite, kWhite}, {15, 15, 14, 13}, {kWhite, kWhite}},
      // A fifth colour is drawn in the nearest slot: blue is 255 from black, 510 from the rest.
      {{kBlack, kWhite, kRed, kGreen, kBlue},
       {0, 15, 10, 12},
       {kBlack, kWhite, kRed, kGreen, kBlack}},
      // Yellow is 255 from white, red and green alike: the lowest of them wins.
      {{kBlack, kWhite, kRed, kGreen, kYellow},
       {0, 15, 10, 12},
       {kBlack, kWhite, kRed, kGreen, kWhite}},
      {{kGreen, kRed, kBlack, kWhite, kYellow},
       {12, 10, 0, 15},
       {kGreen, kRed, kBlack, kWhite, kGreen}},
  };
  for (const auto& c : cases) {
    ConverterState state = StateWith(RgbRow(c.pixels));
    ASSERT_TRUE(ConvertImage(state, InMode(kGraphics4)));
    EXPECT_EQ(state.paletteSlots, c.slots);
    EXPECT_EQ(PreviewRow(state), c.preview);
  }
}

TEST(ConvertImage, Graphics2AndGraphics16) {
  const std::vector<RgbPixel> pixels = {TvcRgbTable[6], TvcRgbTable[7], TvcRgbTable[5],
                                        TvcRgbTable[1], TvcRgbTable[12]};
  ConverterState state = StateWith(RgbRow(pixels));
  state.paletteListColors = {0, 15, 10, 13};
  Settings settings = InMode(kGraphics2);
  ScriptedUi ui;
  ASSERT_TRUE(RefreshConversion(state, settings, ui));
  EXPECT_EQ(PreviewRow(state), (std::vector<RgbPixel>{kWhite, kWhite, kBlack, kBlack, kWhite}));
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{-1, 15, 14, 13}));

  settings.graphicsMode = kGraphics16;
  ASSERT_TRUE(RefreshConversion(state, settings, ui));
  EXPECT_EQ(PreviewRow(state), pixels);
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{-1, 15, 14, 13}));
  // The lists keep what they showed; only Graphics 4 refills them.
  EXPECT_EQ(state.paletteListColors, (std::vector<TvcColor>{0, 15, 10, 13}));
  EXPECT_EQ(ui.refreshes, 2);
}

TEST(RefreshConversion, FillsThePaletteListsInGraphics4) {
  ConverterState state = StateWith(RgbRow({kBlack, kWhite, kRed}));
  Settings settings = InMode(kGraphics4);
  ScriptedUi ui;
  ASSERT_TRUE(RefreshConversion(state, settings, ui));
  EXPECT_EQ(state.paletteListColors, (std::vector<TvcColor>{0, 15, 10, 13}));
  EXPECT_EQ(settings.paletteSelection, (std::array<int, 4>{0, 1, 2, 3}));
  EXPECT_EQ(ui.refreshes, 1);
}

TEST(RefreshConversion, WithoutAPictureEmptiesThePreviewOnly) {
  ConverterState state = StateWith(RgbRow({kRed, kBlue}));
  Settings settings = InMode(kGraphics4);
  ScriptedUi ui;
  ASSERT_TRUE(RefreshConversion(state, settings, ui));
  const auto lists = state.paletteListColors;
  state.source.Clear();
  EXPECT_FALSE(RefreshConversion(state, settings, ui));
  EXPECT_TRUE(state.preview.Empty());
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{-1, -1, -1, -1}));
  EXPECT_EQ(state.paletteListColors, lists);
  EXPECT_EQ(ui.refreshes, 1);
}

TEST(ConvertImage, IndexedPictureWithTheTvcColoursPreviewsLikeTrueColour) {
  const std::vector<RgbPixel> tvc(TvcRgbTable.begin(), TvcRgbTable.end());
  const auto index = [](int x, int y) { return (x * 7 + y * 3) % 16; };
  for (const int mode : {kGraphics2, kGraphics4, kGraphics16}) {
    ConverterState indexed = StateWith(test::IndexedPicture(9, 4, tvc, index));
    ConverterState rgb =
        StateWith(test::RgbPicture(9, 4, [&](int x, int y) { return TvcRgbTable[index(x, y)]; }));
    ASSERT_TRUE(ConvertImage(indexed, InMode(mode)));
    ASSERT_TRUE(ConvertImage(rgb, InMode(mode)));
    EXPECT_EQ(indexed.preview.Format(), PixelFormat::Indexed4);
    EXPECT_EQ(indexed.paletteSlots, rgb.paletteSlots);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(PreviewRow(indexed, y), PreviewRow(rgb, y)) << mode;
  }
}

TEST(ConvertImage, IndexedPixelsBeyondTheTableReadAsGrey) {
  // Four entries declared; index 6 reads as 145,145,145, which is grey, and the preview shows
  // the table entry nearest to grey.
  const std::vector<RgbPixel> table = {kBlack, Rgb(150, 140, 150), kRed, kWhite};
  ConverterState state =
      StateWith(test::IndexedPicture(3, 1, table, [](int x, int) { return x == 1 ? 6 : 3; }));
  ASSERT_TRUE(ConvertImage(state, InMode(kGraphics16)));
  EXPECT_EQ(ReadRawIndex(state.preview, 0, 0), 3);
  EXPECT_EQ(ReadRawIndex(state.preview, 1, 0), 1);
  EXPECT_EQ(ReadRawIndex(state.preview, 2, 0), 3);
}

// The block-wise pass against the pixel-by-pixel one, on pictures whose widths straddle the
// blocks, whose fourth palette colour turns up at odd places, and whose rows often repeat the
// row above wholly or in part.
TEST(ConvertImage, MatchesThePixelByPixelPass) {
  std::mt19937 random(7);
  const int sizes[][2] = {{1, 1}, {3, 2}, {127, 3}, {129, 5}, {300, 4}, {257, 9}, {7, 12}};
  for (const auto& size : sizes) {
    for (const bool indexed : {false, true}) {
      for (const int colours : {3, 6, 0}) {  // 0: noise
        std::vector<RgbPixel> table(16);
        for (auto& entry : table)
          entry = RgbPixel{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
        const auto pick = [&]() -> int {
          // Later colours are rarer, so the palette fills at varying places.
          const int n = colours == 0 ? 16 : colours;
          int k = 0;
          while (k + 1 < n && random() % 3 == 0) ++k;
          return k;
        };
        Bitmap picture =
            indexed
                ? test::IndexedPicture(size[0], size[1], table, [&](int, int) { return pick(); })
                : test::RgbPicture(size[0], size[1], [&](int, int) -> RgbPixel {
                    if (colours == 0) {
                      return RgbPixel{std::uint8_t(random()), std::uint8_t(random()),
                                      std::uint8_t(random())};
                    }
                    return table[static_cast<std::size_t>(pick())];
                  });
        for (int y = 0; y < picture.Height(); ++y) {
          std::uint8_t* row = picture.Row(y);
          if (y > 0 && random() % 2) {
            std::memcpy(row, picture.Row(y - 1), picture.Stride());
            if (random() % 2) {
              const int x = static_cast<int>(random() % static_cast<unsigned>(size[0]));
              if (indexed) {
                picture.SetIndex(x, y, static_cast<int>(random() % 16));
              } else {
                picture.SetPixel(x, y, Rgb(int(random() % 256), 0, 0));
              }
            }
          }
          // The nibble after an odd row's last pixel is no pixel and must survive the pass.
          if (indexed && size[0] % 2) row[size[0] / 2] |= static_cast<std::uint8_t>(random() % 16);
        }
        for (const int mode : {kGraphics2, kGraphics4, kGraphics16}) {
          ConverterState fast = StateWith(picture);
          fast.colorTolerances = PresetColorTolerances(static_cast<int>(random() % 4));
          ConverterState reference = fast;
          ASSERT_TRUE(ConvertImage(fast, InMode(mode)));
          ReferencePass(reference, InMode(mode));
          ASSERT_EQ(fast.paletteSlots, reference.paletteSlots);
          for (int y = 0; y < picture.Height(); ++y) {
            ASSERT_EQ(
                std::memcmp(fast.preview.Row(y), reference.preview.Row(y), fast.preview.Stride()),
                0)
                << size[0] << "x" << size[1] << " indexed " << indexed << " colours " << colours
                << " mode " << mode << " row " << y;
          }
        }
      }
    }
  }
}

// Pictures with an alpha plane take the block-wise pass; their preview and palette must be what
// the value map gives them, which is what the export writes: transparent pixels in the mask's
// colour and out of the palette detection, and in a full Graphics 4 palette ties going to the
// lowest colour number. Colours come from few levels, so that such ties happen.
TEST(ConvertImage, PicturesWithAlphaPreviewAsTheirValueMap) {
  std::mt19937 random(11);
  const std::uint8_t levels[] = {0, 64, 127, 146, 200, 255};
  const std::uint8_t alphas[] = {0, 127, 128, 255};
  const auto level = [&] { return levels[random() % 6]; };
  const int sizes[][2] = {{5, 1}, {1, 3}, {129, 4}, {300, 6}, {40, 30}};
  for (const auto& size : sizes) {
    for (const bool indexed : {false, true}) {
      for (const int kind : {0, 1, 2}) {  // few colours, noise, all transparent
        std::vector<RgbPixel> table(16);
        for (auto& entry : table) entry = RgbPixel{level(), level(), level()};
        const auto colour = [&]() -> RgbPixel {
          if (kind == 1) {
            return RgbPixel{std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
          }
          return table[random() % 7];
        };
        Bitmap picture =
            indexed ? test::IndexedPicture(size[0], size[1], table,
                                           [&](int, int) { return int(random() % 16); })
                    : test::RgbPicture(size[0], size[1], [&](int, int) { return colour(); });
        for (int y = 0; y < picture.Height(); ++y) {
          const bool copy = y > 0 && random() % 2;
          if (copy) std::memcpy(picture.Row(y), picture.Row(y - 1), picture.Stride());
          for (int x = 0; x < picture.Width(); ++x) {
            const std::uint8_t a =
                kind == 2 ? std::uint8_t(random() % 128)
                : copy    ? picture.Alpha(x, y - 1)
                          : (random() % 2 ? alphas[random() % 4] : std::uint8_t(random()));
            picture.SetAlpha(x, y, a);
          }
          // A copied row that differs from the one above in one pixel's transparency only.
          if (copy && random() % 2) {
            const int x = int(random() % unsigned(size[0]));
            picture.SetAlpha(x, y, picture.IsTransparent(x, y) ? 255 : 0);
          }
        }
        picture.SetAlpha(0, 0, 0);  // a plane even where every pixel came out opaque
        for (const int mode : {kGraphics2, kGraphics4, kGraphics16}) {
          ConverterState state = StateWith(picture);
          state.colorTolerances = PresetColorTolerances(static_cast<int>(random() % 4));
          Settings settings = InMode(mode);
          settings.transparentColor = static_cast<int>(random() % 17) - 1;
          ASSERT_TRUE(ConvertImage(state, settings));

          const PaletteSlots slots =
              mode == kGraphics4 ? DetectPalette(picture, kMatchChain, state.colorTolerances)
                                 : PaletteSlots{-1, 15, 14, 13};
          const ValueMap map = BuildValueMap(picture, settings, slots, state.colorTolerances);
          EXPECT_EQ(state.paletteSlots, slots);
          for (int y = 0; y < picture.Height(); ++y) {
            for (int x = 0; x < picture.Width(); ++x) {
              const RgbPixel shown = TvcRgb(map.colourOf[map.At(x, y)]);
              const RgbPixel expected =
                  indexed ? state.preview.ColorTable()[state.preview.NearestColorIndex(shown)]
                          : shown;
              ASSERT_EQ(state.preview.DisplayColor(x, y), expected)
                  << size[0] << "x" << size[1] << " indexed " << indexed << " kind " << kind
                  << " mode " << mode << " at " << x << "," << y;
            }
          }
        }
      }
    }
  }
}

// Yellow lies as far from white as from red and green: the value map gives it the lowest
// colour number, red, where an opaque picture's pass takes the earlier slot, white.
TEST(ConvertImage, WithAlphaAFullPaletteTiesToTheLowestColourNumber) {
  Bitmap picture = RgbRow({kBlue, kBlack, kWhite, kRed, kGreen, kYellow});
  picture.SetAlpha(0, 0, 0);
  ConverterState state = StateWith(picture);
  ASSERT_TRUE(ConvertImage(state, InMode(kGraphics4)));
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{0, 15, 10, 12}));
  EXPECT_EQ(PreviewRow(state), (std::vector<RgbPixel>{kBlack, kBlack, kWhite, kRed, kGreen, kRed}));
}

TEST(ConvertImage, TrueColourRowsAreReadAsArraysOf4096Pixels) {
  ConverterState state = StateWith(Bitmap(4097, 1, PixelFormat::TrueColor24));
  EXPECT_THROW(ConvertImage(state, InMode(kGraphics16)), ERangeError);
  // The pixels before the limit were converted: black stays black, the rest stays white.
  EXPECT_EQ(state.preview.DisplayColor(4095, 0), kBlack);
  EXPECT_EQ(state.preview.DisplayColor(4096, 0), kWhite);
}

TEST(ConvertImage, AllocatesNothingPerPixel) {
  const auto allocationsOfOnePass = [](int width, int height, bool alpha) {
    ConverterState state = StateWith(test::RgbPicture(width, height, [](int x, int y) {
      return RgbPixel{std::uint8_t(x * 37 + y), std::uint8_t(x ^ y), std::uint8_t(y * 11)};
    }));
    if (alpha) state.source.SetAlpha(0, 0, 0);
    const std::size_t before = test::AllocationCount();
    EXPECT_TRUE(ConvertImage(state, InMode(kGraphics4)));
    const std::size_t first = test::AllocationCount() - before;
    EXPECT_TRUE(ConvertImage(state, InMode(kGraphics4)));
    // A pass over a picture of the same size reuses the preview's memory.
    EXPECT_EQ(test::AllocationCount() - before, first);
    return first;
  };
  for (const bool alpha : {false, true}) {
    EXPECT_EQ(allocationsOfOnePass(512, 480, alpha), allocationsOfOnePass(2, 2, alpha)) << alpha;
  }
}

// The pass in two threads writes the bytes of one: the threads take chunks of 32 rows, each
// converted without the row above it, whose shortcut (a row repeating the one above) the single
// pass takes there. The helper takes the first chunk, the other thread starts on the second.
TEST(ConvertImage, TwoThreadsGiveTheBytesOfOne) {
  struct Size {
    int width;
    int height;
  };
  // Wide rows keep the helper in its first chunk while the other thread starts the second.
  const Size sizes[] = {{1999, 70}, {1, 66}, {129, 33}, {1001, 97}};
  for (const Size size : sizes) {
    std::uint32_t seed = 7;
    const auto noise = [&](int x, int y) {
      // The first row of each chunk repeats the one above it, and so does row 2.
      const int from = (y % 32 == 0 && y > 0) || y == 2 ? y - 1 : y;
      if (x == 0) seed = static_cast<std::uint32_t>(from) * 977u + 1u;
      seed = seed * 1103515245u + 12345u;
      return Rgb(seed >> 24 & 255, seed >> 16 & 255, seed >> 8 & 255);
    };
    const Bitmap rgb = test::RgbPicture(size.width, size.height, noise);
    Bitmap clear = rgb;
    clear.SetAlpha(0, size.height - 1, 0);
    clear.SetAlpha(size.width - 1, 0, 100);
    const Bitmap indexed = test::IndexedPicture(
        size.width, size.height, std::vector<RgbPixel>(TvcRgbTable.begin(), TvcRgbTable.end()),
        [&](int x, int y) { return (x * 5 + (y % 32 == 0 && y > 0 ? y - 1 : y) * 3) % 16; });
    const Bitmap* const pictures[] = {&rgb, &clear, &indexed};
    for (const Bitmap* picture : pictures) {
      for (const int mode : {kGraphics16, kGraphics2}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " mode " +
                     std::to_string(mode) + (picture->HasAlpha() ? " alpha" : ""));
        ConverterState one = StateWith(*picture);
        ConverterState two = StateWith(*picture);
        ASSERT_TRUE(ConvertImage(one, InMode(mode), PassThreads::One));
        for (int run = 0; run < 3; ++run) ASSERT_TRUE(ConvertImage(two, InMode(mode), PassThreads::Two));
        EXPECT_EQ(one.paletteSlots, two.paletteSlots);
        ASSERT_EQ(one.classified == nullptr, two.classified == nullptr);
        for (int y = 0; y < size.height; ++y) {
          EXPECT_EQ(std::memcmp(one.preview.Row(y), two.preview.Row(y), one.preview.Stride()), 0)
              << "row " << y;
          if (one.classified) {
            EXPECT_EQ(std::memcmp(one.classified->Row(y), two.classified->Row(y),
                                  static_cast<std::size_t>(size.width)), 0) << "row " << y;
          }
        }
      }
    }
  }
}

TEST(CheckPaletteCombos, AppliesTheListsArrangement) {
  ConverterState state = StateWith(RgbRow({kBlack, kWhite, kRed}));
  Settings settings = InMode(kGraphics4);
  ScriptedUi ui;
  ASSERT_TRUE(RefreshConversion(state, settings, ui));

  settings.paletteSelection = {1, 0, 2, 3};
  EXPECT_TRUE(CheckPaletteCombos(state, settings, ui));
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{15, 0, 10, 13}));
  EXPECT_TRUE(CheckPaletteCombos(state, settings, ui));
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{15, 0, 10, 13}));

  settings.paletteSelection = {0, 0, 2, 3};
  EXPECT_FALSE(CheckPaletteCombos(state, settings, ui));
  EXPECT_EQ(state.paletteSlots, (PaletteSlots{15, 0, 10, 13}));
  EXPECT_EQ(ui.errors, std::vector<std::string>{shown::kDuplicatePalette});
}

TEST(CheckPaletteCombos, RefusesListsThatWereNeverFilled) {
  ConverterState state = StateWith(RgbRow({kBlack}));
  state.paletteSlots = {0, 15, 14, 13};
  ScriptedUi ui;
  EXPECT_FALSE(CheckPaletteCombos(state, InMode(kGraphics4), ui));
  EXPECT_EQ(ui.errors.size(), 1u);
}

TEST(CheckPaletteCombos, LeavesThePaletteAloneOutsideTrueColourGraphics4) {
  const std::vector<RgbPixel> tvc(TvcRgbTable.begin(), TvcRgbTable.end());
  ConverterState indexed = StateWith(test::IndexedPicture(2, 1, tvc, [](int, int) { return 1; }));
  indexed.paletteSlots = {1, 15, 14, 13};
  ConverterState rgb = StateWith(RgbRow({kBlack}));
  ScriptedUi ui;
  EXPECT_TRUE(CheckPaletteCombos(indexed, InMode(kGraphics4), ui));  // selections all -1
  EXPECT_TRUE(CheckPaletteCombos(rgb, InMode(kGraphics16), ui));
  EXPECT_EQ(indexed.paletteSlots, (PaletteSlots{1, 15, 14, 13}));
  EXPECT_TRUE(ui.errors.empty());
}

TEST(FindPaletteSlot, StrictlyWithinFiftyFirstSlotWins) {
  const PaletteSlots slots = {0, 10, 15, 15};
  EXPECT_EQ(FindPaletteSlot(Rgb(206, 0, 0), slots), 1);
  EXPECT_EQ(FindPaletteSlot(Rgb(205, 0, 0), slots), 255);
  EXPECT_EQ(FindPaletteSlot(Rgb(49, 49, 49), slots), 0);
  EXPECT_EQ(FindPaletteSlot(Rgb(50, 0, 0), slots), 255);
  // The bound is strict in every channel, not only red.
  EXPECT_EQ(FindPaletteSlot(Rgb(0, 50, 0), slots), 255);
  EXPECT_EQ(FindPaletteSlot(Rgb(0, 0, 50), slots), 255);
  EXPECT_EQ(FindPaletteSlot(Rgb(0, 49, 49), slots), 0);
  EXPECT_EQ(FindPaletteSlot(Rgb(240, 250, 255), slots), 2);  // white twice: the lower slot
}

TEST(FindPaletteSlot, AnEmptySlotLookedAtIsARangeError) {
  const PaletteSlots slots = {0, -1, -1, -1};
  EXPECT_EQ(FindPaletteSlot(Rgb(10, 10, 10), slots), 0);
  EXPECT_THROW(FindPaletteSlot(Rgb(200, 0, 0), slots), ERangeError);
}

}  // namespace
}  // namespace korvanta
