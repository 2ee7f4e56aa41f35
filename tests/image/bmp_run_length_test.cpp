// The BMP reader on run-length streams (RLE4 and RLE8): every escape, damaged streams, and
// work bounded by the picture rather than by the file.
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


// RLE4 streams of a 5 x 3 picture: expected rows from the top, one digit an index,
// or Unreadable ("").
TEST(BmpReader, RunLengthFourBitStreams) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> stream;
    const char* rows;
  };
  const Case cases[] = {
      {"runs and absolute runs, alternating nibbles",
       {5, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 0, 2, 0x66, 0, 0, 0, 1},
       "66000 34500 12121"},
      {"end of line leaves the rest of the row at 0",
       {2, 0x11, 0, 0, 0, 0, 5, 0x22, 0, 1},
       "22222 00000 11000"},
      {"end of bitmap early", {1, 0x30, 0, 1}, "00000 00000 30000"},
      {"delta skips right and up", {1, 0x10, 0, 2, 2, 1, 1, 0x20, 0, 1}, "00000 00020 10000"},
      {"delta landing exactly on the right edge",
       {2, 0x12, 0, 2, 3, 1, 0, 0, 1, 0x30, 0, 1},
       "30000 00000 12000"},
      {"absolute run padded to a word", {0, 5, 0x12, 0x34, 0x50, 0x00, 0, 1}, "00000 00000 12345"},
      {"every row finished without an end mark",
       {5, 0x11, 0, 0, 5, 0x22, 0, 0, 5, 0x33, 0, 0},
       "33333 22222 11111"},
      {"a run into the nibble after an odd width is dropped", {6, 0x12, 0, 1}, "00000 00000 12121"},
      {"run past the row end", {7, 0x12, 0, 1}, ""},
      {"absolute run past the row end", {0, 7, 0x12, 0x34, 0x56, 0x70, 0, 1}, ""},
      {"run past the end of a full row", {5, 0x11, 2, 0x22, 0, 1}, ""},
      {"delta beyond the right edge", {0, 2, 6, 0, 0, 1}, ""},
      {"delta above the top row", {0, 2, 0, 3, 0, 1}, ""},
      {"run above the top row", {0, 0, 0, 0, 0, 0, 1, 0x10, 0, 1}, ""},
      {"stream cut inside a row", {5, 0x11, 0, 0, 2}, ""},
      {"stream cut inside an absolute run", {0, 5, 0x12}, ""},
      {"stream cut inside a delta", {0, 2, 1}, ""},
      {"anything but an end after the last row", {0, 0, 0, 0, 0, 0, 0, 2, 1, 0}, ""},
      {"end of line after the last row", {0, 0, 0, 0, 0, 0, 0, 0, 5, 0x11}, "00000 00000 00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBuilder b = FourBit(5, 3, c.stream);
    b.compression = 2;
    b.table.resize(16);
    b.colorsUsed = 16;
    const BmpReadResult r = Read(b);
    if (std::string(c.rows).empty()) {
      EXPECT_EQ(r.status, Unreadable);
      continue;
    }
    ASSERT_EQ(r.status, Ok);
    std::string rows;
    for (int y = 0; y < 3; ++y) {
      if (y > 0) rows += ' ';
      for (int x = 0; x < 5; ++x) rows += static_cast<char>('0' + ReadRawIndex(r.bitmap, x, y));
    }
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(r.bitmap.Row(2)[2] & 0x0F, 0);  // the nibble after the last pixel stays 0
  }
}

// RLE8 streams of a 3 x 2 picture of a 3-colour table: expected rows from the top, one digit a
// table index ('b' black, for an index beyond the table), or Unreadable ("").
TEST(BmpReader, RunLengthEightBitStreams) {
  const std::vector<RgbPixel> table = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> stream;
    const char* rows;
  };
  const Case cases[] = {
      {"runs, end of line, end of bitmap", {3, 1, 0, 0, 2, 2, 0, 1}, "220 111"},
      {"absolute run padded to a word, an index beyond the table",
       {0, 3, 2, 9, 1, 0, 0, 1},
       "000 2b1"},
      {"skipped pixels show colour 0", {0, 2, 1, 1, 1, 2, 0, 1}, "020 000"},
      {"every row finished without an end mark", {3, 1, 0, 0, 3, 2, 0, 0}, "222 111"},
      {"run past the row end", {4, 1, 0, 1}, ""},
      {"absolute run past the row end", {0, 4, 1, 1, 1, 1, 0, 1}, ""},
      {"delta above the top row", {0, 2, 0, 2, 0, 1}, ""},
      {"stream cut inside a row", {2, 1}, ""},
      {"a run after the last row", {0, 0, 0, 0, 1, 1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BmpBuilder b;
    b.width = 3;
    b.height = 2;
    b.bitCount = 8;
    b.compression = 1;
    b.table = table;
    b.colorsUsed = 3;
    b.pixels = c.stream;
    const BmpReadResult r = Read(b);
    if (std::string(c.rows).empty()) {
      EXPECT_EQ(r.status, Unreadable);
      continue;
    }
    ASSERT_EQ(r.status, Ok);
    EXPECT_EQ(r.depth, "8 bit");
    std::string rows;
    for (int y = 0; y < 2; ++y) {
      if (y > 0) rows += ' ';
      for (int x = 0; x < 3; ++x) {
        const RgbPixel p = r.bitmap.DisplayColor(x, y);
        rows += p.red == 0 ? 'b' : static_cast<char>('0' + p.red - 1);
      }
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// A full-size run-length picture followed by a flood of escapes that finish nothing: the
// reader looks at no more than the picture needs, whatever the length of the file.
std::vector<std::uint8_t> FullSizeRunLengthHeader(std::uint16_t bitCount) {
  BmpBuilder b;
  b.width = kMaxPictureWidth;
  b.height = kMaxPictureHeight;
  b.bitCount = bitCount;
  b.compression = bitCount == 4 ? 2 : 1;
  b.table.resize(16, RgbPixel{5, 5, 5});
  b.colorsUsed = 16;
  return b.Build();
}

TEST(BmpReader, RunLengthWorkIsBoundedByThePictureNotTheFile) {
  // Far more than any 512 x 480 stream needs, and more than the bound below by a wide margin.
  constexpr std::size_t kFlood = 32 * 1024 * 1024;
  constexpr std::uint64_t kEnough = 64 * 1024;
  for (const std::uint16_t bits : {4, 8}) {
    SCOPED_TRACE(std::to_string(bits) + " bit");
    // End-of-line escapes (00 00) forever: the picture is done after its 480th.
    std::vector<std::uint8_t> bytes = FullSizeRunLengthHeader(bits);
    bytes.resize(bytes.size() + kFlood, 0);
    BmpReadResult r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.status, Ok);
    ASSERT_LT(r.bytesRead, kEnough);
    // Zero deltas (00 02 00 00) move nowhere and so can never finish a row.
    bytes = FullSizeRunLengthHeader(bits);
    for (std::size_t i = 0; i < kFlood / 4; ++i) bytes.insert(bytes.end(), {0, 2, 0, 0});
    r = ReadBmp(bytes.data(), bytes.size());
    EXPECT_EQ(r.status, Unreadable);
    ASSERT_LT(r.bytesRead, 4 * kEnough * 16);  // one escape per pixel and row at most
  }

  // The same from a file of 4 KB on disk that declares about 1 TB of zeros.
  TempFolder dir;
  const std::string path = dir / "sparse.bmp";
  std::vector<std::uint8_t> head = FullSizeRunLengthHeader(4);
  head.resize(4096, 0);
  dir.Write("sparse.bmp", head);
  const int fd = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  off_t size = off_t{1} << 40;
  while (::ftruncate(fd, size) != 0 && size > (off_t{1} << 24)) size /= 2;  // the largest allowed
  ::close(fd);
  ASSERT_GT(std::filesystem::file_size(path), std::uintmax_t{1} << 24);
  const BmpReadResult r = ReadBmpFile(path);
  EXPECT_EQ(r.status, Ok);
  EXPECT_LT(r.bytesRead, kEnough);
  EXPECT_EQ(r.bitmap.Format(), PixelFormat::Indexed4);
}

}  // namespace
}  // namespace korvanta
