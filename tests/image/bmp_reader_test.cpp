// The BMP reader on small files built in memory: pixel layout, row order, the header
// variants it reads, the order of its checks, and damaged files.
#include "image/bmp_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "image/alloc_counter.h"
#include "image/bmp_builder.h"
#include "image/bmp_cases.h"
#include "image/pixel_source.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using enum BmpStatus;
using namespace bmp_cases;
using testing_support::TempFolder;

TEST(BmpReader, FourBitNibblesHighFirstAndIndexesBeyondTheTableReadGrey) {
  // One row of 3 pixels: 0x4F then 0x6?, the low nibble of the last byte is not a pixel.
  const BmpReadResult r = Read(FourBit(3, 1, {0x4F, 0x6A, 0, 0}));
  ASSERT_EQ(r.status, Ok);
  EXPECT_EQ(r.bitmap.Format(), PixelFormat::Indexed4);
  EXPECT_EQ(ReadRawIndex(r.bitmap, 0, 0), 4);
  EXPECT_EQ(ReadRawIndex(r.bitmap, 1, 0), 15);
  EXPECT_EQ(ReadRawIndex(r.bitmap, 2, 0), 6);  // odd width: last pixel in the high nibble
  EXPECT_EQ(r.bitmap.Row(0)[1] & 0x0F, 0);     // and the nibble after it is no pixel
  ASSERT_EQ(r.bitmap.ColorTable(), kFourColours);

  const SourcePalette palette = TakeSourcePalette(r.bitmap);
  EXPECT_EQ(palette.count, 4);
  const RgbPixel grey{145, 145, 145};
  EXPECT_EQ(ReadSourcePixel(r.bitmap, palette, 2, 0), grey);  // index 6 of a 4-entry table
  EXPECT_EQ(ReadIndexedPixel(palette, 4), grey);
  EXPECT_EQ(ReadIndexedPixel(palette, 3), (RgbPixel{0, 0, 255}));
}

TEST(BmpReader, TrueColourBytesAreBlueGreenRed) {
  BmpBuilder b;
  b.width = 2;
  b.pixels = {10, 20, 30, 1, 2, 3, 0, 0};
  const BmpReadResult r = Read(b);
  ASSERT_EQ(r.status, Ok);
  EXPECT_EQ(ReadRgbPixel(r.bitmap, 0, 0), (RgbPixel{10, 20, 30}));
  EXPECT_EQ(ReadRgbPixel(r.bitmap, 1, 0), (RgbPixel{1, 2, 3}));
}

// The same 3 x 2 picture stored bottom-up and top-down, in both accepted formats.
TEST(BmpReader, TopDownAndBottomUpFilesGiveTheSameRows) {
  BmpBuilder up;
  up.width = 3;
  up.height = 2;
  up.pixels = {1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0,   // bottom row
               4, 4, 4, 5, 5, 5, 6, 6, 6, 0, 0, 0};  // top row
  BmpBuilder down = up;
  down.height = -2;
  down.pixels = {4, 4, 4, 5, 5, 5, 6, 6, 6, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0};

  const BmpBuilder up4 = FourBit(3, 2, {0x01, 0x20, 0, 0, 0x32, 0x10, 0, 0});
  BmpBuilder down4 = up4;
  down4.height = -2;
  down4.pixels = {0x32, 0x10, 0, 0, 0x01, 0x20, 0, 0};

  for (const auto& [a, b] : {std::pair{up, down}, std::pair{up4, down4}}) {
    const BmpReadResult ra = Read(a);
    const BmpReadResult rb = Read(b);
    ASSERT_EQ(ra.status, Ok);
    ASSERT_EQ(rb.status, Ok);
    EXPECT_EQ(rb.height, 2);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(ra.bitmap.DisplayColor(x, y), rb.bitmap.DisplayColor(x, y));
    }
    // Row 0 is the top of the picture.
    EXPECT_EQ(ra.bitmap.DisplayColor(0, 0),
              a.bitCount == 24 ? (RgbPixel{4, 4, 4}) : kFourColours[3]);
  }
}

TEST(BmpReader, OlderAndNewerHeadersOfFourBitPictures) {
  const std::vector<std::uint8_t> row = {0x01, 0x23, 0, 0};
  struct Case {
    const char* name;
    std::uint32_t headerSize;
    std::uint32_t colorsUsed;
    std::size_t tableEntries;
  };
  const Case cases[] = {
      {"OS/2 core header, 3-byte colours", 12, 0, 16},
      {"OS/2 core header, table cut short by the pixels", 12, 0, 4},
      {"OS/2 2.x short header", 16, 0, 16},
      {"information header, table of 4", 40, 4, 4},
      {"information header, 0 means 16", 40, 0, 16},
      {"V4 header", 108, 4, 4},
      {"V5 header", 124, 4, 4},
      // A table that runs into the pixels holds only the colours before them.
      {"information header, table cut short by the pixels", 40, 16, 4},
      {"information header, colour count far past the file", 40, 0x40000000, 4},
      {"V5 header, table cut short by the pixels", 124, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBuilder b = FourBit(4, 1, row);
    b.headerSize = c.headerSize;
    b.colorsUsed = c.colorsUsed;
    b.table.resize(c.tableEntries, RgbPixel{9, 9, 9});
    const BmpReadResult r = Read(b);
    ASSERT_EQ(r.status, Ok);
    EXPECT_EQ(r.bitmap.ColorTable().size(), c.tableEntries);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(r.bitmap.DisplayColor(x, 0), kFourColours[x]);
  }
}

TEST(BmpReader, LongColourTablesKeepTheirFirst256Entries) {
  BmpBuilder b = FourBit(1, 1, {0x10, 0, 0, 0});
  b.table.resize(300, RgbPixel{7, 7, 7});
  b.colorsUsed = 300;
  const BmpReadResult r = Read(b);
  ASSERT_EQ(r.status, Ok);
  EXPECT_EQ(r.bitmap.ColorTable().size(), 256u);
  EXPECT_EQ(TakeSourcePalette(r.bitmap).count, 255);
  EXPECT_EQ(r.bitmap.DisplayColor(0, 0), kFourColours[1]);
}

TEST(BmpReader, FormatIsCheckedBeforeSizeAndSizeBeforeThePixels) {
  struct Case {
    int width;
    int height;
    std::uint16_t bitCount;
    BmpStatus expected;
  };
  const Case cases[] = {
      {512, 480, 24, Ok},
      {512, 480, 4, Ok},
      {513, 10, 24, TooLarge},
      {10, 481, 4, TooLarge},
      {512, 480, 1, Ok},
      {512, 480, 32, Ok},
      {1000, 1000, 8, TooLarge},
      {3000000, 2000000, 24, TooLarge},
      {3000000, 2000000, 1, TooLarge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " +
                 std::to_string(c.bitCount) + " bit");
    BmpBuilder b;
    b.width = c.width;
    b.height = c.height;
    b.bitCount = c.bitCount;
    // Pixels only for the accepted size; the refused ones carry none at all.
    if (c.expected == Ok) {
      const std::size_t stride = ((static_cast<std::size_t>(c.width) * c.bitCount + 31) / 32) * 4;
      b.pixels.assign(stride * static_cast<std::size_t>(c.height), 0);
    }
    const std::vector<std::uint8_t> bytes = b.Build();
    testing::ResetAllocationPeak();
    const BmpReadResult r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.status, c.expected);
    EXPECT_EQ(r.width, c.width);
    EXPECT_EQ(r.height, c.height);
    if (c.expected != Ok) {
      EXPECT_LT(testing::AllocationPeakSinceReset(), 1024u);
    }
  }
}

// JPEG or PNG inside, and the rare variants without a decoder here: 64 bits, CMYK, OS/2
// Huffman coding (code 3 under a 64-byte OS/2 header), run-length codes on the wrong depth.
TEST(BmpReader, FormatsWithoutADecoderAreOtherFormat) {
  struct Case {
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t headerSize;
  };
  const Case cases[] = {{64, 0, 40}, {0, 4, 40},  {0, 5, 124}, {24, 3, 40}, {24, 1, 40},
                        {4, 1, 40},  {4, 3, 40},  {24, 2, 40}, {8, 2, 40},  {1, 1, 40},
                        {16, 1, 40}, {32, 4, 40}, {8, 11, 40}, {1, 3, 64},  {32, 3, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.bitCount) + " bit, compression " + std::to_string(c.compression) +
                 ", header " + std::to_string(c.headerSize));
    BmpBuilder b;
    b.width = 4;
    b.bitCount = c.bitCount;
    b.compression = c.compression;
    b.headerSize = c.headerSize;
    b.pixels.assign(64, 0);
    EXPECT_EQ(Read(b).status, OtherFormat);
  }
}

void Put32At(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

// A one-row picture with bit fields: after a 40-byte header (3 masks for BI_BITFIELDS, 4 for
// BI_ALPHABITFIELDS) or inside a longer one.
std::vector<std::uint8_t> WithMasks(std::uint16_t bitCount, std::uint32_t compression,
                                    std::uint32_t headerSize, std::vector<std::uint32_t> masks,
                                    std::vector<std::uint8_t> row) {
  BmpBuilder b;
  b.width = static_cast<std::int32_t>(row.size() * 8 / bitCount);
  b.bitCount = bitCount;
  b.compression = compression;
  b.headerSize = headerSize;
  while (row.size() % 4 != 0) row.push_back(0);
  if (headerSize == 40) {
    for (const std::uint32_t m : masks) BmpBuilder::Put32(b.pixels, m);
    b.dataOffset = 14 + 40 + 4 * static_cast<std::uint32_t>(masks.size());
  }
  b.pixels.insert(b.pixels.end(), row.begin(), row.end());
  std::vector<std::uint8_t> bytes = b.Build();
  if (headerSize > 40) {
    for (std::size_t i = 0; i < masks.size(); ++i) Put32At(bytes, 54 + 4 * i, masks[i]);
  }
  return bytes;
}

std::vector<std::uint8_t> Indexed(std::uint16_t bitCount, int width, std::vector<RgbPixel> table,
                                  std::vector<std::uint8_t> row, std::uint32_t headerSize = 40) {
  BmpBuilder b;
  b.width = width;
  b.bitCount = bitCount;
  b.headerSize = headerSize;
  b.table = std::move(table);
  b.colorsUsed = static_cast<std::uint32_t>(b.table.size());
  b.pixels = std::move(row);
  return b.Build();
}

// Every format but 4-bit and 24-bit becomes a 24-bit picture of the colours it shows.
TEST(BmpReader, OtherFormatsBecomeTrueColourWithTheirAlpha) {
  const RgbPixel t0{10, 20, 30};
  const RgbPixel t1{40, 50, 60};
  const RgbPixel t2{70, 80, 90};
  const RgbPixel black{0, 0, 0};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* depth;
    std::vector<RgbPixel> colours;    // row 0 from the left
    std::vector<std::uint8_t> alpha;  // empty: no alpha plane
  };
  const Case cases[] = {
      {"1 bit, high bit first",
       Indexed(1, 3, {t0, t1}, {0xA0, 0, 0, 0}),
       "1 bit",
       {t1, t0, t1},
       {}},
      {"2 bit, an index beyond the table reads black",
       Indexed(2, 4, {t0, t1, t2}, {0x1B, 0, 0, 0}),
       "2 bit",
       {t0, t1, t2, black},
       {}},
      {"8 bit", Indexed(8, 3, {t0, t1}, {1, 0, 200, 0}), "8 bit", {t1, t0, black}, {}},
      {"8 bit, OS/2 core header", Indexed(8, 2, {t0, t1}, {1, 0, 0, 0}, 12), "8 bit", {t1, t0}, {}},
      {"16 bit, 5-5-5 without masks",
       [] {
         BmpBuilder b;
         b.width = 3;
         b.bitCount = 16;
         b.pixels = {0x00, 0x7C, 0xE0, 0x03, 0x01, 0x00, 0, 0};
         return b.Build();
       }(),
       "16 bit",
       {{0, 0, 255}, {0, 255, 0}, {8, 0, 0}},
       {}},
      {"16 bit, 5-6-5 masks after the header",
       WithMasks(16, 3, 40, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0x20, 0x00, 0x1F, 0x00}),
       "16 bit",
       {{0, 0, 255}, {0, 4, 0}, {255, 0, 0}},
       {}},
      {"32 bit without masks: the fourth byte is no alpha",
       [] {
         BmpBuilder b;
         b.width = 2;
         b.bitCount = 32;
         b.pixels = {1, 2, 3, 0, 4, 5, 6, 0x80};
         return b.Build();
       }(),
       "32 bit",
       {{1, 2, 3}, {4, 5, 6}},
       {}},
      {"32 bit, 10-bit channels",
       WithMasks(32, 3, 40, {0x3FF00000, 0x000FFC00, 0x000003FF}, {0x01, 0x00, 0xF8, 0x3F}),
       "32 bit",
       {{0, 128, 255}},
       {}},
      {"32 bit, alpha bit fields after the header",
       WithMasks(32, 6, 40, {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
                 {1, 2, 3, 0, 4, 5, 6, 255, 7, 8, 9, 0x80}),
       "32 bit RGBA",
       {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}},
       {0, 255, 0x80}},
      {"32 bit, masks and alpha in a V5 header",
       WithMasks(32, 3, 124, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {1, 2, 3, 4}),
       "32 bit RGBA",
       {{3, 2, 1}},
       {4}},
      {"32 bit, a 52-byte header has no alpha mask",
       WithMasks(32, 3, 52, {0xFF, 0xFF00, 0xFF0000}, {1, 2, 3, 4}),
       "32 bit",
       {{3, 2, 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BmpReadResult r = ReadBmp(c.bytes.data(), c.bytes.size());
    ASSERT_EQ(r.status, Ok);
    EXPECT_EQ(r.depth, c.depth);
    ASSERT_EQ(r.bitmap.Format(), PixelFormat::TrueColor24);
    ASSERT_EQ(r.bitmap.Width(), static_cast<int>(c.colours.size()));
    for (int x = 0; x < r.bitmap.Width(); ++x) {
      EXPECT_EQ(r.bitmap.DisplayColor(x, 0), c.colours[x]) << x;
      EXPECT_EQ(r.bitmap.Alpha(x, 0), c.alpha.empty() ? 255 : c.alpha[x]) << x;
    }
    EXPECT_EQ(r.bitmap.HasAlpha(), !c.alpha.empty() && c.alpha != std::vector<std::uint8_t>{255});
  }
  // Masks that do not describe a pixel: overlapping, with a gap, wider than the pixel.
  const std::vector<std::uint32_t> bad[] = {
      {0xF800, 0x0FE0, 0x001F}, {0xF00F, 0x0FE0, 0x0000}, {0x1F0000, 0x07E0, 0x001F}};
  for (const auto& masks : bad) {
    const std::vector<std::uint8_t> bytes = WithMasks(16, 3, 40, masks, {0, 0});
    EXPECT_EQ(ReadBmp(bytes.data(), bytes.size()).status, Unreadable) << masks[0];
  }
}

// Damage, each case one change to a sound 4-bit 3 x 2 file.
TEST(BmpReader, DamagedFilesAreUnreadable) {
  struct Case {
    const char* name;
    void (*damage)(BmpBuilder&);
  };
  const Case cases[] = {
      {"signature BA", [](BmpBuilder& b) { b.signature[1] = 'A'; }},
      {"header size 8", [](BmpBuilder& b) { b.headerSize = 8; }},
      {"header size 24", [](BmpBuilder& b) { b.headerSize = 24; }},
      {"width 0", [](BmpBuilder& b) { b.width = 0; }},
      {"negative width", [](BmpBuilder& b) { b.width = -3; }},
      {"height 0", [](BmpBuilder& b) { b.height = 0; }},
      {"lowest height", [](BmpBuilder& b) { b.height = INT32_MIN; }},
      {"2 planes", [](BmpBuilder& b) { b.planes = 2; }},
      {"bit count 3", [](BmpBuilder& b) { b.bitCount = 3; }},
      {"bit count 0, no JPEG or PNG", [](BmpBuilder& b) { b.bitCount = 0; }},
      {"unknown compression", [](BmpBuilder& b) { b.compression = 77; }},
      {"top-down run-length data",
       [](BmpBuilder& b) {
         b.height = -2;
         b.compression = 2;
       }},
      {"pixel rows cut short", [](BmpBuilder& b) { b.pixels.resize(5); }},
      {"no pixel data", [](BmpBuilder& b) { b.pixels.clear(); }},
      {"pixel data beyond the end", [](BmpBuilder& b) { b.dataOffset = 4000; }},
      {"pixel data inside the header", [](BmpBuilder& b) { b.dataOffset = 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBuilder b = FourBit(3, 2, {0x12, 0x30, 0, 0, 0x21, 0x00, 0, 0});
    ASSERT_EQ(Read(b).status, Ok);
    c.damage(b);
    const BmpReadResult r = Read(b);
    EXPECT_EQ(r.status, Unreadable);
    EXPECT_TRUE(r.bitmap.Empty());
  }
  // Every shorter file than the sound one minus the padding of its last row.
  const std::vector<std::uint8_t> sound =
      FourBit(3, 2, {0x12, 0x30, 0, 0, 0x21, 0x00, 0, 0}).Build();
  for (std::size_t size = 0; size + 2 < sound.size(); ++size) {
    EXPECT_EQ(ReadBmp(sound.data(), size).status, Unreadable) << size;
  }
  EXPECT_EQ(ReadBmp(nullptr, 0).status, Unreadable);
}

TEST(BmpReader, LastRowMayLackItsPadding) {
  BmpBuilder b = FourBit(3, 2, {0x12, 0x30, 0, 0, 0x21, 0x00});
  const BmpReadResult r = Read(b);
  ASSERT_EQ(r.status, Ok);
  EXPECT_EQ(ReadRawIndex(r.bitmap, 0, 0), 2);
}
TEST(BmpReader, FilesAreReadLikeMemoryAndMissingOnesAreUnreadable) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("korvanta-image-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "pic.bmp").string();
  const std::vector<std::uint8_t> bytes = FourBit(3, 1, {0x4F, 0x60, 0, 0}).Build();
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  const BmpReadResult r = ReadBmpFile(path);
  ASSERT_EQ(r.status, Ok);
  EXPECT_EQ(ReadRawIndex(r.bitmap, 1, 0), 15);
  EXPECT_EQ(ReadBmpFile((folder / "missing.bmp").string()).status, Unreadable);
  EXPECT_EQ(ReadBmpFile(folder.string()).status, Unreadable);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace korvanta
