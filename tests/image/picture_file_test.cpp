// One entry point for every picture file: the container is told by the first bytes, BMP
// results keep their meaning, and files that are no picture, or too big to read, are refused.
#include "image/picture_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "image/bmp_writer.h"
#include "image/picture_test_support.h"
#include "image/png_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using testing::RgbaBytes;

Bitmap Sample(PixelFormat format) {
  Bitmap bitmap(3, 2, format,
                format == PixelFormat::Indexed4 ? std::vector<RgbPixel>{{0, 0, 0}, {9, 99, 199}}
                                                : std::vector<RgbPixel>{});
  bitmap.SetPixel(2, 1, {9, 99, 199});
  return bitmap;
}

TEST(PictureFile, ContainerIsToldByTheFirstBytesNotTheName) {
  testing_support::TempFolder folder;
  const Bitmap indexed = Sample(PixelFormat::Indexed4);
  const Bitmap trueColor = Sample(PixelFormat::TrueColor24);
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    const char* container;
    const char* depth;
    const Bitmap& bitmap;
  };
  const Case cases[] = {
      {"four.png", EncodeBmp(indexed), "BMP", "4 bit", indexed},
      {"true.gif", EncodeBmp(trueColor), "BMP", "24 bit", trueColor},
      {"picture.bmp", EncodePng(trueColor), "PNG", "8 bit RGB", trueColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const PictureReadResult& r : {ReadPicture(c.bytes.data(), c.bytes.size()),
                                       ReadPictureFile(folder.Write(c.name, c.bytes))}) {
      ASSERT_EQ(r.status, PictureStatus::Ok);
      EXPECT_EQ(r.container, c.container);
      EXPECT_EQ(r.depth, c.depth);
      EXPECT_EQ(r.width, 3);
      EXPECT_EQ(r.height, 2);
      ASSERT_EQ(r.frames.size(), 1u);
      EXPECT_EQ(r.frames[0].Format(), c.bitmap.Format());
      EXPECT_EQ(RgbaBytes(r.frames[0]), RgbaBytes(c.bitmap));
    }
  }
}

TEST(PictureFile, BmpOutcomesKeepTheirMeaning) {
  const fs::path suite = fs::path(KORVANTA_SHARED_DIR) / "bmpsuite";
  struct Case {
    const char* file;
    PictureStatus expected;
  };
  const Case cases[] = {
      {"q/rgb24jpeg.bmp", PictureStatus::OtherFormat},
      {"b/reallybig.bmp", PictureStatus::TooLarge},
      {"b/badrle4.bmp", PictureStatus::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const PictureReadResult r = ReadPictureFile((suite / c.file).string());
    EXPECT_EQ(r.status, c.expected);
    EXPECT_EQ(r.container, "BMP");
    EXPECT_TRUE(r.frames.empty());
  }
}

TEST(PictureFile, RefusesWhatIsNoPictureWeKnow) {
  const std::vector<std::vector<std::uint8_t>> cases = {
      {},
      {'B'},
      {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0},    // JPEG
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A},                   // signature cut short
      {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0, ';'},  // no such GIF version
  };
  for (const std::vector<std::uint8_t>& bytes : cases) {
    const PictureReadResult r = ReadPicture(bytes.data(), bytes.size());
    EXPECT_EQ(r.status, PictureStatus::Unreadable) << bytes.size() << " bytes";
    EXPECT_EQ(r.reason, kReasonNotAPicture) << bytes.size() << " bytes";
    EXPECT_TRUE(r.frames.empty());
  }
}

TEST(PictureFile, RefusesMissingAndOversizedFiles) {
  testing_support::TempFolder folder;
  EXPECT_EQ(ReadPictureFile(folder / "missing.png").status, PictureStatus::Unreadable);
  EXPECT_EQ(ReadPictureFile(folder / "missing.png").reason, kReasonMissing);
  EXPECT_EQ(ReadPictureFile(folder.Path().string()).status, PictureStatus::Unreadable);
  EXPECT_EQ(ReadPictureFile(folder.Path().string()).reason, kReasonNotRegular);
  // A valid PNG followed by zero bytes up to just past 64 MiB (a sparse file).
  const std::string big = folder.Write("big.png", EncodePng(Sample(PixelFormat::TrueColor24)));
  ASSERT_EQ(ReadPictureFile(big).status, PictureStatus::Ok);
  fs::resize_file(big, (std::uintmax_t{64} << 20) + 1);
  EXPECT_EQ(ReadPictureFile(big).status, PictureStatus::Unreadable);
  EXPECT_EQ(ReadPictureFile(big).reason, kReasonFileTooLarge);
}

}  // namespace
}  // namespace korvanta
