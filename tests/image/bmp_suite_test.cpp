// Every file of the public BMP Suite corpus, read from disk and from memory: the outcome of
// each is fixed in a table, and none may need more memory than the picture it yields.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "image/alloc_counter.h"
#include "image/bmp_reader.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using enum BmpStatus;

const fs::path kSuite = fs::path(KORVANTA_SHARED_DIR) / "bmpsuite";

// The expected outcome of every file, by folder and name.
const std::map<std::string, BmpStatus>& ExpectedOutcomes() {
  static const std::map<std::string, BmpStatus> table = {
      // g/: good files; only the 4-bit and 24-bit ones are pictures for us.
      {"g/pal1.bmp", OtherFormat},
      {"g/pal1bg.bmp", OtherFormat},
      {"g/pal1wb.bmp", OtherFormat},
      {"g/pal4.bmp", Ok},
      {"g/pal4gs.bmp", Ok},
      {"g/pal4rle.bmp", Ok},
      {"g/pal8-0.bmp", OtherFormat},
      {"g/pal8.bmp", OtherFormat},
      {"g/pal8gs.bmp", OtherFormat},
      {"g/pal8nonsquare.bmp", OtherFormat},
      {"g/pal8os2.bmp", OtherFormat},
      {"g/pal8rle.bmp", OtherFormat},
      {"g/pal8topdown.bmp", OtherFormat},
      {"g/pal8v4.bmp", OtherFormat},
      {"g/pal8v5.bmp", OtherFormat},
      {"g/pal8w124.bmp", OtherFormat},
      {"g/pal8w125.bmp", OtherFormat},
      {"g/pal8w126.bmp", OtherFormat},
      {"g/rgb16-565.bmp", OtherFormat},
      {"g/rgb16-565pal.bmp", OtherFormat},
      {"g/rgb16.bmp", OtherFormat},
      {"g/rgb16bfdef.bmp", OtherFormat},
      {"g/rgb24.bmp", Ok},
      {"g/rgb24pal.bmp", Ok},  // a colour table in a 24-bit file is ignored
      {"g/rgb32.bmp", OtherFormat},
      {"g/rgb32bf.bmp", OtherFormat},
      {"g/rgb32bfdef.bmp", OtherFormat},
      // q/: questionable files.
      {"q/pal1huffmsb.bmp", OtherFormat},
      {"q/pal1p1.bmp", OtherFormat},
      {"q/pal2.bmp", OtherFormat},
      {"q/pal2color.bmp", OtherFormat},
      {"q/pal4rlecut.bmp", Ok},   // ends early: the rest takes index 0
      {"q/pal4rletrns.bmp", Ok},  // skipped pixels take index 0
      {"q/pal8offs.bmp", OtherFormat},
      {"q/pal8os2-hs.bmp", OtherFormat},
      {"q/pal8os2-sz.bmp", OtherFormat},
      {"q/pal8os2sp.bmp", OtherFormat},
      {"q/pal8os2v2-16.bmp", OtherFormat},
      {"q/pal8os2v2-40sz.bmp", OtherFormat},
      {"q/pal8os2v2-sz.bmp", OtherFormat},
      {"q/pal8os2v2.bmp", OtherFormat},
      {"q/pal8oversizepal.bmp", OtherFormat},
      {"q/pal8rlecut.bmp", OtherFormat},
      {"q/pal8rletrns.bmp", OtherFormat},
      {"q/rgb16-231.bmp", OtherFormat},
      {"q/rgb16-3103.bmp", OtherFormat},
      {"q/rgb16faketrns.bmp", OtherFormat},
      {"q/rgb24jpeg.bmp", OtherFormat},
      {"q/rgb24largepal.bmp", Ok},
      {"q/rgb24lprof.bmp", Ok},  // V5 headers with a colour profile
      {"q/rgb24png.bmp", OtherFormat},
      {"q/rgb24prof.bmp", Ok},
      {"q/rgb24prof2.bmp", Ok},
      {"q/rgb24rle24.bmp", OtherFormat},  // OS/2 RLE24
      {"q/rgb32-111110.bmp", OtherFormat},
      {"q/rgb32-7187.bmp", OtherFormat},
      {"q/rgb32-xbgr.bmp", OtherFormat},
      {"q/rgb32fakealpha.bmp", OtherFormat},
      {"q/rgb32h52.bmp", OtherFormat},
      {"q/rgba16-1924.bmp", OtherFormat},
      {"q/rgba16-4444.bmp", OtherFormat},
      {"q/rgba16-5551.bmp", OtherFormat},
      {"q/rgba32-1.bmp", OtherFormat},
      {"q/rgba32-1010102.bmp", OtherFormat},
      {"q/rgba32-2.bmp", OtherFormat},
      {"q/rgba32-61754.bmp", OtherFormat},
      {"q/rgba32-81284.bmp", OtherFormat},
      {"q/rgba32abf.bmp", OtherFormat},
      {"q/rgba32h56.bmp", OtherFormat},
      {"q/rgba64.bmp", OtherFormat},
      // b/: bad files. Damage inside the pixels of another format is never looked at.
      {"b/badbitcount.bmp", Unreadable},
      {"b/badbitssize.bmp", OtherFormat},
      {"b/baddens1.bmp", OtherFormat},
      {"b/baddens2.bmp", OtherFormat},
      {"b/badfilesize.bmp", OtherFormat},
      {"b/badheadersize.bmp", OtherFormat},
      {"b/badpalettesize.bmp", OtherFormat},
      {"b/badplanes.bmp", Unreadable},
      {"b/badrle.bmp", OtherFormat},
      {"b/badrle4.bmp", Unreadable},  // runs past the end of the row
      {"b/badrle4bis.bmp", Unreadable},
      {"b/badrle4ter.bmp", Unreadable},
      {"b/badrlebis.bmp", OtherFormat},
      {"b/badrleter.bmp", OtherFormat},
      {"b/badwidth.bmp", Unreadable},
      {"b/pal8badindex.bmp", OtherFormat},
      {"b/reallybig.bmp", TooLarge},
      {"b/rgb16-880.bmp", OtherFormat},
      {"b/rletopdown.bmp", Unreadable},  // run-length data cannot be top-down
      {"b/shortfile.bmp", OtherFormat},
      // x/: not really BMP.
      {"x/ba-bm.bmp", Unreadable},
  };
  return table;
}

std::vector<std::uint8_t> Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a picture of the declared size may cost once it has passed the format and size checks:
// its rows (at 24 bits, the wider format) and a full colour table. The overhead covers the
// file stream's buffer and the like, far below any picture of real size.
std::size_t PictureBudget(const BmpReadResult& r) {
  if (r.status == OtherFormat || r.status == TooLarge) return 0;
  if (r.width <= 0 || r.width > kMaxPictureWidth || r.height <= 0 || r.height > kMaxPictureHeight) {
    return 0;
  }
  const std::size_t stride = (3 * static_cast<std::size_t>(r.width) + 3) / 4 * 4;
  return stride * static_cast<std::size_t>(r.height) + 256 * sizeof(RgbPixel);
}
constexpr std::size_t kFileOverhead = 16 * 1024;

void ExpectSamePixels(const Bitmap& a, const Bitmap& b) {
  ASSERT_EQ(a.Width(), b.Width());
  ASSERT_EQ(a.Height(), b.Height());
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      ASSERT_EQ(a.DisplayColor(x, y), b.DisplayColor(x, y)) << "at " << x << "," << y;
    }
  }
}

TEST(BmpSuite, EveryFileHasItsOutcomeWithinItsMemoryBudget) {
  std::map<BmpStatus, int> counts;
  int files = 0;
  for (const char* folder : {"g", "q", "b", "x"}) {
    ASSERT_TRUE(fs::is_directory(kSuite / folder)) << kSuite / folder;
    for (const auto& entry : fs::directory_iterator(kSuite / folder)) {
      const std::string name = std::string(folder) + "/" + entry.path().filename().string();
      SCOPED_TRACE(name);
      ++files;
      const auto expected = ExpectedOutcomes().find(name);
      ASSERT_NE(expected, ExpectedOutcomes().end()) << "no expected outcome for " << name;

      testing::ResetAllocationPeak();
      BmpReadResult fromFile = ReadBmpFile(entry.path().string());
      const std::size_t filePeak = testing::AllocationPeakSinceReset();
      EXPECT_EQ(fromFile.status, expected->second);
      EXPECT_LE(filePeak, PictureBudget(fromFile) + kFileOverhead);

      const std::vector<std::uint8_t> bytes = Slurp(entry.path());
      testing::ResetAllocationPeak();
      BmpReadResult fromMemory = ReadBmp(bytes.data(), bytes.size());
      const std::size_t memoryPeak = testing::AllocationPeakSinceReset();
      EXPECT_EQ(fromMemory.status, fromFile.status);
      EXPECT_LE(memoryPeak, PictureBudget(fromMemory));

      if (fromFile.status == Ok) {
        EXPECT_EQ(fromFile.width, 127);
        EXPECT_EQ(fromFile.height, 64);
        ExpectSamePixels(fromFile.bitmap, fromMemory.bitmap);
      } else {
        EXPECT_TRUE(fromFile.bitmap.Empty());
      }
      ++counts[fromFile.status];
    }
  }
  EXPECT_EQ(files, static_cast<int>(ExpectedOutcomes().size()));
  std::printf("BMP Suite: %d files, %d Ok, %d OtherFormat, %d TooLarge, %d Unreadable\n", files,
              counts[Ok], counts[OtherFormat], counts[TooLarge], counts[Unreadable]);
}

BmpReadResult ReadSuiteFile(const char* name) {
  BmpReadResult r = ReadBmpFile((kSuite / name).string());
  EXPECT_EQ(r.status, Ok) << name;
  return r;
}

TEST(BmpSuite, RunLengthFileShowsTheSamePictureAsTheUncompressedOne) {
  const BmpReadResult plain = ReadSuiteFile("g/pal4.bmp");
  const BmpReadResult rle = ReadSuiteFile("g/pal4rle.bmp");
  EXPECT_EQ(rle.bitmap.Format(), PixelFormat::Indexed4);
  ExpectSamePixels(plain.bitmap, rle.bitmap);
}

TEST(BmpSuite, PixelsARunLengthStreamNeverReachesTakeIndexZero) {
  // The stream ends five rows short of the top; those rows were never written.
  const BmpReadResult cut = ReadSuiteFile("q/pal4rlecut.bmp");
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < cut.bitmap.Width(); ++x) ASSERT_EQ(ReadRawIndex(cut.bitmap, x, y), 0);
  }
}

TEST(BmpSuite, ColourTablesAndProfilesAroundTrueColourPixelsChangeNothing) {
  const BmpReadResult plain = ReadSuiteFile("g/rgb24.bmp");
  for (const char* name : {"g/rgb24pal.bmp", "q/rgb24largepal.bmp", "q/rgb24prof.bmp"}) {
    SCOPED_TRACE(name);
    const BmpReadResult other = ReadSuiteFile(name);
    EXPECT_TRUE(other.bitmap.ColorTable().empty());
    ExpectSamePixels(plain.bitmap, other.bitmap);
  }
}

}  // namespace
}  // namespace korvanta
