// Every file of the public BMP Suite corpus, read from disk and from memory: the outcome of
// each is fixed in a table, and none may need more memory than the picture it yields.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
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
      // g/: good files, every one a picture.
      {"g/pal1.bmp", Ok},
      {"g/pal1bg.bmp", Ok},
      {"g/pal1wb.bmp", Ok},
      {"g/pal4.bmp", Ok},
      {"g/pal4gs.bmp", Ok},
      {"g/pal4rle.bmp", Ok},
      {"g/pal8-0.bmp", Ok},
      {"g/pal8.bmp", Ok},
      {"g/pal8gs.bmp", Ok},
      {"g/pal8nonsquare.bmp", Ok},
      {"g/pal8os2.bmp", Ok},
      {"g/pal8rle.bmp", Ok},
      {"g/pal8topdown.bmp", Ok},
      {"g/pal8v4.bmp", Ok},
      {"g/pal8v5.bmp", Ok},
      {"g/pal8w124.bmp", Ok},
      {"g/pal8w125.bmp", Ok},
      {"g/pal8w126.bmp", Ok},
      {"g/rgb16-565.bmp", Ok},
      {"g/rgb16-565pal.bmp", Ok},
      {"g/rgb16.bmp", Ok},
      {"g/rgb16bfdef.bmp", Ok},
      {"g/rgb24.bmp", Ok},
      {"g/rgb24pal.bmp", Ok},  // a colour table in a 24-bit file is ignored
      {"g/rgb32.bmp", Ok},
      {"g/rgb32bf.bmp", Ok},
      {"g/rgb32bfdef.bmp", Ok},
      // q/: questionable files.
      {"q/pal1huffmsb.bmp", OtherFormat},  // OS/2 Huffman coding
      {"q/pal1p1.bmp", Ok},
      {"q/pal2.bmp", Ok},
      {"q/pal2color.bmp", Ok},
      {"q/pal4rlecut.bmp", Ok},   // ends early: the rest takes index 0
      {"q/pal4rletrns.bmp", Ok},  // skipped pixels take index 0
      {"q/pal8offs.bmp", Ok},
      {"q/pal8os2-hs.bmp", Ok},
      {"q/pal8os2-sz.bmp", Ok},
      {"q/pal8os2sp.bmp", Ok},
      {"q/pal8os2v2-16.bmp", Ok},
      {"q/pal8os2v2-40sz.bmp", Ok},
      {"q/pal8os2v2-sz.bmp", Ok},
      {"q/pal8os2v2.bmp", Ok},
      {"q/pal8oversizepal.bmp", Ok},
      {"q/pal8rlecut.bmp", Ok},
      {"q/pal8rletrns.bmp", Ok},
      {"q/rgb16-231.bmp", Ok},
      {"q/rgb16-3103.bmp", Ok},
      {"q/rgb16faketrns.bmp", Ok},
      {"q/rgb24jpeg.bmp", OtherFormat},
      {"q/rgb24largepal.bmp", Ok},
      {"q/rgb24lprof.bmp", Ok},  // V5 headers with a colour profile
      {"q/rgb24png.bmp", OtherFormat},
      {"q/rgb24prof.bmp", Ok},
      {"q/rgb24prof2.bmp", Ok},
      {"q/rgb24rle24.bmp", OtherFormat},  // OS/2 RLE24
      {"q/rgb32-111110.bmp", Ok},
      {"q/rgb32-7187.bmp", Ok},
      {"q/rgb32-xbgr.bmp", Ok},
      {"q/rgb32fakealpha.bmp", Ok},  // BI_RGB: the fourth byte is no alpha
      {"q/rgb32h52.bmp", Ok},
      {"q/rgba16-1924.bmp", Ok},
      {"q/rgba16-4444.bmp", Ok},
      {"q/rgba16-5551.bmp", Ok},
      {"q/rgba32-1.bmp", Ok},
      {"q/rgba32-1010102.bmp", Ok},
      {"q/rgba32-2.bmp", Ok},
      {"q/rgba32-61754.bmp", Ok},
      {"q/rgba32-81284.bmp", Ok},
      {"q/rgba32abf.bmp", Ok},
      {"q/rgba32h56.bmp", Ok},
      {"q/rgba64.bmp", OtherFormat},
      // b/: bad files.
      {"b/badbitcount.bmp", Unreadable},
      {"b/badbitssize.bmp", Ok},  // header fields nothing depends on
      {"b/baddens1.bmp", Ok},
      {"b/baddens2.bmp", Ok},
      {"b/badfilesize.bmp", Ok},
      {"b/badheadersize.bmp", Ok},
      {"b/badpalettesize.bmp", Ok},  // the table is cut where the pixels start
      {"b/badplanes.bmp", Unreadable},
      {"b/badrle.bmp", Unreadable},
      {"b/badrle4.bmp", Unreadable},  // runs past the end of the row
      {"b/badrle4bis.bmp", Unreadable},
      {"b/badrle4ter.bmp", Unreadable},
      {"b/badrlebis.bmp", Unreadable},
      {"b/badrleter.bmp", Unreadable},
      {"b/badwidth.bmp", Unreadable},
      {"b/pal8badindex.bmp", Ok},  // indexes beyond the table read black
      {"b/reallybig.bmp", TooLarge},
      {"b/rgb16-880.bmp", Ok},           // no blue bits: blue reads 0
      {"b/rletopdown.bmp", Unreadable},  // run-length data cannot be top-down
      {"b/shortfile.bmp", Unreadable},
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
// its rows (at 24 bits, the wider format), an alpha plane and a full colour table. The
// overhead covers the file stream's buffer and the like, far below any picture of real size.
std::size_t PictureBudget(const BmpReadResult& r) {
  if (r.status == OtherFormat || r.status == TooLarge) return 0;
  if (r.width <= 0 || r.width > kMaxPictureWidth || r.height <= 0 || r.height > kMaxPictureHeight) {
    return 0;
  }
  const std::size_t pixels = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
  const std::size_t stride = (3 * static_cast<std::size_t>(r.width) + 3) / 4 * 4;
  return stride * static_cast<std::size_t>(r.height) + pixels + 256 * sizeof(RgbPixel);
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
        EXPECT_EQ(fromFile.bitmap.Width(), fromFile.width);
        EXPECT_EQ(fromFile.bitmap.Height(), fromFile.height);
        // Only the two formats the conversion reads by index or as they are keep their own.
        const bool own = fromFile.depth == "4 bit" || fromFile.depth == "24 bit";
        EXPECT_EQ(fromFile.bitmap.Format(),
                  fromFile.depth == "4 bit" ? PixelFormat::Indexed4 : PixelFormat::TrueColor24);
        if (!own) {
          EXPECT_TRUE(fromFile.bitmap.ColorTable().empty());
        }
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

// FNV-1a over the picture as 8-bit RGBA, rows from the top: the layout of ImageMagick's
// `convert FILE -depth 8 rgba:-`.
std::uint64_t RgbaHash(const Bitmap& b) {
  std::uint64_t h = 0xcbf29ce484222325u;
  auto add = [&](std::uint8_t v) { h = (h ^ v) * 0x100000001b3u; };
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const RgbPixel c = b.DisplayColor(x, y);
      add(c.red);
      add(c.green);
      add(c.blue);
      add(b.Alpha(x, y));
    }
  }
  return h;
}

TEST(BmpSuite, PixelsMatchImageMagick) {
  // Made by tests/image/data/make_rgba_hashes.sh from ImageMagick 6.9.11's decode of each file
  // (all of g/ agrees with it; in q/ it scales unusual bit fields otherwise and reads the
  // spare byte of rgb32fakealpha as alpha, so only the plain q/ cases are here).
  const std::pair<const char*, std::uint64_t> expected[] = {
      {"g/pal1.bmp", 0x5b87dcabe9e9f525},        {"g/pal1bg.bmp", 0x090160b8f8e7ece5},
      {"g/pal4rle.bmp", 0xad00074acbb458dd},     {"g/pal8.bmp", 0xb6a8550b3d91a208},
      {"g/pal8os2.bmp", 0xb6a8550b3d91a208},     {"g/pal8rle.bmp", 0xb6a8550b3d91a208},
      {"g/pal8topdown.bmp", 0xb6a8550b3d91a208}, {"g/pal8v5.bmp", 0xb6a8550b3d91a208},
      {"g/pal8w125.bmp", 0xb88da87005d4fd97},    {"g/rgb16.bmp", 0xdfc37635c4aea7e4},
      {"g/rgb16-565.bmp", 0x7bd825386097a45a},   {"g/rgb16bfdef.bmp", 0xdfc37635c4aea7e4},
      {"g/rgb24.bmp", 0xa9a2b59c29065ccb},       {"g/rgb32.bmp", 0xa9a2b59c29065ccb},
      {"g/rgb32bf.bmp", 0xa9a2b59c29065ccb},     {"q/pal1p1.bmp", 0x3c236604b0f57da5},
      {"q/pal4rletrns.bmp", 0xfcfccda8f1aa25ad}, {"q/pal8rletrns.bmp", 0xc2ab97b9607d7354},
      {"q/rgb32-xbgr.bmp", 0xa9a2b59c29065ccb},  {"q/rgb32h52.bmp", 0xa9a2b59c29065ccb},
      {"q/rgba32-1.bmp", 0x3de9ae486f2d6f55},    {"q/rgba32-2.bmp", 0x3de9ae486f2d6f55},
      {"q/rgba32h56.bmp", 0x3de9ae486f2d6f55},
  };
  for (const auto& [name, hash] : expected) {
    SCOPED_TRACE(name);
    const BmpReadResult r = ReadSuiteFile(name);
    EXPECT_EQ(RgbaHash(r.bitmap), hash);
  }
}

TEST(BmpSuite, DepthNamesTheStorage) {
  const std::pair<const char*, const char*> cases[] = {
      {"g/pal1.bmp", "1 bit"},
      {"q/pal2.bmp", "2 bit"},
      {"g/pal4rle.bmp", "4 bit"},
      {"g/pal8rle.bmp", "8 bit"},
      {"g/rgb16-565.bmp", "16 bit"},
      {"g/rgb24.bmp", "24 bit"},
      {"g/rgb32.bmp", "32 bit"},
      {"q/rgb32fakealpha.bmp", "32 bit"},
      {"q/rgba32abf.bmp", "32 bit RGBA"},
      {"q/rgba16-4444.bmp", "16 bit RGBA"},
  };
  for (const auto& [name, depth] : cases) {
    SCOPED_TRACE(name);
    const BmpReadResult r = ReadSuiteFile(name);
    EXPECT_EQ(r.depth, depth);
    EXPECT_EQ(r.bitmap.HasAlpha(), std::string(depth).ends_with("RGBA"));
  }
  // An alpha mask after a 40-byte header (BI_ALPHABITFIELDS) reads like one inside a V3 header.
  const BmpReadResult a = ReadSuiteFile("q/rgba32abf.bmp");
  const BmpReadResult b = ReadSuiteFile("q/rgba32h56.bmp");
  ExpectSamePixels(a.bitmap, b.bitmap);
  for (int x = 0; x < a.bitmap.Width(); ++x) {
    for (int y = 0; y < a.bitmap.Height(); ++y)
      ASSERT_EQ(a.bitmap.Alpha(x, y), b.bitmap.Alpha(x, y));
  }
}

}  // namespace
}  // namespace korvanta
