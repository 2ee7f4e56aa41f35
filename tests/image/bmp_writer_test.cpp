// The BMP writer: exact header fields and row layout, round trips through the reader, and
// file errors.
#include "image/bmp_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/file_output.h"
#include "image/bmp_reader.h"
#include "image/pixel_source.h"
#include "support/bmp_builder.h"

namespace korvanta {
namespace {

using testing_support::Field16;
using testing_support::Field32;

// Expected values written out by hand, so the writer's arithmetic is checked against numbers it
// did not produce. In each row dataOffset is 54 plus 4 bytes per table entry, and fileSize is
// dataOffset plus imageSize.
struct HeaderCase {
  int width;
  int height;
  PixelFormat format;
  std::size_t tableEntries;
  std::uint32_t fileSize;
  std::uint32_t dataOffset;
  std::uint32_t imageSize;
};

TEST(BmpWriter, HeaderFieldsAndPaddedBottomUpRows) {
  const HeaderCase cases[] = {
      {33, 7, PixelFormat::TrueColor24, 0, 54 + 100 * 7, 54, 700},  // rows of 99 -> 100
      {160, 50, PixelFormat::TrueColor24, 0, 24054, 54, 24000},     // the colour sample
      {5, 3, PixelFormat::Indexed4, 4, 54 + 16 + 4 * 3, 70, 12},    // 3 bytes -> 4
      {9, 2, PixelFormat::Indexed4, 16, 54 + 64 + 8 * 2, 118, 16},  // 5 bytes -> 8
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::vector<RgbPixel> table;
    for (std::size_t i = 0; i < c.tableEntries; ++i) {
      table.push_back(RgbPixel{static_cast<std::uint8_t>(i), 100, 200});
    }
    Bitmap bitmap(c.width, c.height, c.format, table);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        if (c.format == PixelFormat::Indexed4) {
          // The modulo keeps each index inside the table: with 4 entries, x 4 and y 2 give index
          // 2.
          bitmap.SetIndex(x, y, (x + y) % static_cast<int>(c.tableEntries));
        } else {
          bitmap.SetPixel(x, y,
                          RgbPixel{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7});
        }
      }
    }
    const std::vector<std::uint8_t> b = EncodeBmp(bitmap);
    // Fatal on a mismatch, because the checks below index into b without testing its length.
    ASSERT_EQ(b.size(), c.fileSize);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Field32(b, 2), c.fileSize);
    EXPECT_EQ(Field32(b, 6), 0u);  // both reserved words
    EXPECT_EQ(Field32(b, 10), c.dataOffset);
    // The info header is 40 bytes; with the 14 of the file header that makes the 54 in the
    // expected offsets.
    EXPECT_EQ(Field32(b, 14), 40u);
    EXPECT_EQ(Field32(b, 18), static_cast<std::uint32_t>(c.width));
    // A positive height marks the rows as stored bottom-up.
    EXPECT_EQ(Field32(b, 22), static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(Field16(b, 26), 1);
    EXPECT_EQ(Field16(b, 28), c.format == PixelFormat::Indexed4 ? 4 : 24);
    // Compression 0 means plain, uncompressed rows.
    EXPECT_EQ(Field32(b, 30), 0u);
    EXPECT_EQ(Field32(b, 34), c.imageSize);
    EXPECT_EQ(Field32(b, 38), 2834u);
    EXPECT_EQ(Field32(b, 42), 2834u);
    EXPECT_EQ(Field32(b, 46), c.tableEntries);
    EXPECT_EQ(Field32(b, 50), 0u);
    for (std::size_t i = 0; i < c.tableEntries; ++i) {
      // Fields are little-endian, so the first member of RgbPixel lands in the lowest byte: entry
      // 3 reads 0x00C86403.
      EXPECT_EQ(Field32(b, 54 + 4 * i), i | (100u << 8) | (200u << 16));  // blue, green, red, 0
    }
    // The first row in the file is the bottom one, and its padding is zero.
    const std::size_t stride = c.imageSize / c.height;
    const std::uint8_t* bottom = bitmap.Row(c.height - 1);
    // Bytes that hold pixels: two 4-bit pixels share one, rounded up, so width 5 uses 3 of its 4
    // bytes and width 33 at 24 bits uses 99 of 100.
    const std::size_t used = c.format == PixelFormat::Indexed4 ? (c.width + 1) / 2 : 3 * c.width;
    for (std::size_t i = 0; i < stride; ++i) {
      EXPECT_EQ(b[c.dataOffset + i], i < used ? bottom[i] : 0) << i;
    }

    const BmpReadResult back = ReadBmp(b.data(), b.size());
    ASSERT_EQ(back.status, BmpStatus::Ok);
    EXPECT_EQ(back.bitmap.Format(), c.format);
    // For the 24-bit cases both sides must be empty.
    EXPECT_EQ(back.bitmap.ColorTable(), table);
    for (int y = 0; y < c.height; ++y) {
      // Compares the whole stride, so the padding bytes of the rows in memory have to match as
      // well.
      EXPECT_TRUE(std::equal(bitmap.Row(y), bitmap.Row(y) + stride, back.bitmap.Row(y))) << y;
    }
  }
}

// The bitmap is given no table, yet the header must count 16 entries and the pixels must start
// after their 64 bytes. An empty bitmap raises instead of giving a file without pixels.
TEST(BmpWriter, FourBitWithoutColoursGetsSixteenBlackEntries) {
  const std::vector<std::uint8_t> b = EncodeBmp(Bitmap(2, 1, PixelFormat::Indexed4));
  EXPECT_EQ(Field32(b, 46), 16u);
  EXPECT_EQ(Field32(b, 10), 54u + 64u);
  EXPECT_THROW(EncodeBmp(Bitmap()), ERangeError);
}

TEST(BmpWriter, FileMatchesTheEncodingAndAMissingFolderRaises) {
  // The random suffix keeps runs that share the temporary directory apart.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("korvanta-writer-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  Bitmap bitmap(3, 2, PixelFormat::TrueColor24);
  bitmap.SetPixel(2, 1, RgbPixel{1, 2, 3});
  // The file is written a piece at a time: an odd 4-bit row ends in half a byte, and a
  // picture larger than one piece is cut between rows and inside them.
  Bitmap odd(5, 3, PixelFormat::Indexed4, std::vector<RgbPixel>(16, RgbPixel{9, 8, 7}));
  // Rows of 633 bytes padded to 636 make 68052 bytes of pixels.
  Bitmap large(211, 107, PixelFormat::TrueColor24);
  for (int y = 0; y < 107; ++y) {
    for (int x = 0; x < 211; ++x) {
      large.SetPixel(x, y, RgbPixel{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(x ^ y)});
      // The guard keeps the writes inside the 5 x 3 picture while the loops cover the large one.
      if (y < 3 && x < 5) odd.SetIndex(x, y, (x + 3 * y) % 16);
    }
  }
  odd.Row(1)[2] |= 0x0F;  // the nibble after the last pixel is written as zero
  const std::string path = (folder / "out.bmp").string();
  // All three go to the same path, so each write has to replace the file before it.
  for (const Bitmap* picture : {&bitmap, &odd, &large}) {
    WriteBmpFile(path, *picture);
    const std::vector<std::uint8_t> expected = EncodeBmp(*picture);
    EXPECT_EQ(ReadWholeFile(path), std::string(expected.begin(), expected.end()))
        << picture->Width();
  }
  // 118 is 54 plus 16 table entries of 4 bytes; then 4 skips the bottom row and 2 reaches the byte
  // of pixel 4, whose index is 4 + 3 * 1.
  EXPECT_EQ(EncodeBmp(odd)[118 + 4 + 2], 0x70);  // row 1 (stored second): pixel 4, index 7
  EXPECT_THROW(WriteBmpFile((folder / "no-such-folder" / "out.bmp").string(), bitmap), EInOutError);
  // The checks above are non-fatal, so a mismatch still gets here and the folder is removed.
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace korvanta
