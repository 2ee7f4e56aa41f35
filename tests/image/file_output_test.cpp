// The output-file layer: bytes written through its buffer arrive whole and in order, and every
// failure of the system reaches the caller as EInOutError, at the latest on Close or on the
// next Open, never from a destructor.
#include "core/file_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::TempFolder;

// What raised, as "kind: message", or "" when nothing did.
template <typename F>
std::string Raised(F&& action) {
  try {
    action();
  } catch (const KorvantaError& e) {
    return e.Kind() + ": " + e.Text().Hungarian();
  }
  return "";
}

// A byte pattern long enough to cross several buffer boundaries.
std::uint8_t PatternByte(std::size_t i) {
  return static_cast<std::uint8_t>(i * 7 + i / 251);
}
// The layer buffers 64 KiB a file.
constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::size_t kLong = 3 * kBufferSize + 123;

TEST(FileOutput, BytesAndLinesArriveWholeAcrossBufferBoundaries) {
  TempFolder dir;
  std::string expected;
  {
    BinFile bin;
    bin.Open(dir / "a.bin");
    for (std::size_t i = 0; i < kLong; ++i) bin.WriteByte(PatternByte(i));
    bin.Close();
    bin.Close();  // a second Close has nothing left to do
  }
  const std::string bytes = ReadWholeFile(dir / "a.bin");
  ASSERT_EQ(bytes.size(), kLong);
  for (std::size_t i = 0; i < kLong; ++i) {
    ASSERT_EQ(static_cast<std::uint8_t>(bytes[i]), PatternByte(i)) << i;
  }

  // Lines longer than the buffer.
  {
    TextFile text;
    text.Open(dir / "a.txt");
    const std::string longLine(kBufferSize + 10, 'x');
    text.WriteLine("Fehér");
    text.WriteLine(longLine);
    text.WriteLine("vége");
    text.Close();
    expected = "Feh\xe9r\r\n" + longLine + "\r\nv\xe9ge\r\n";
  }
  EXPECT_EQ(ReadWholeFile(dir / "a.txt"), expected);
}

TEST(FileOutput, FailuresSurfaceAtTheLatestOnCloseOrTheNextOpen) {
  TempFolder dir;
  // A few bytes wait in the buffer; the full disk shows when they are written on Close.
  {
    BinFile full;
    full.Open("/dev/full");
    EXPECT_EQ(Raised([&] { full.WriteByte(1); }), "");
    EXPECT_EQ(Raised([&] { full.Close(); }), "EInOutError: Megtelt a lemez: /dev/full");
    EXPECT_FALSE(full.IsOpen());
  }
  // More than a buffer's worth shows while writing; the destructor then stays quiet.
  EXPECT_EQ(Raised([&] {
              BinFile full;
              full.Open("/dev/full");
              for (std::size_t i = 0; i < kLong; ++i) full.WriteByte(0);
            }),
            "EInOutError: Megtelt a lemez: /dev/full");
  // Opening the next file first writes out the previous one, and reports its failure.
  {
    BinFile out;
    out.Open("/dev/full");
    out.WriteByte(1);
    EXPECT_EQ(Raised([&] { out.Open(dir / "next.bin"); }), "EInOutError: Megtelt a lemez: /dev/full");
    EXPECT_FALSE(out.IsOpen());
    out.Open(dir / "next.bin");
    out.WriteByte(2);
    out.Close();
  }
  EXPECT_EQ(ReadWholeFile(dir / "next.bin"), "\x02");
  // Writing to a file that is not open.
  BinFile closed;
  EXPECT_EQ(Raised([&] { closed.WriteByte(0); }), "EInOutError: A fájl nincs megnyitva írásra.");
  EXPECT_EQ(Raised([&] { closed.Open(dir / "no-such-folder/x.bin"); }),
            "EInOutError: A mappa nem létezik: " + dir / "no-such-folder");
}

TEST(FileOutput, ReadWholeFileNamesItsOwnFailure) {
  TempFolder dir;
  dir.Write("empty", {});
  EXPECT_EQ(ReadWholeFile(dir / "empty"), "");
  // A value left in errno by earlier work must not become the reported failure.
  errno = ENOSPC;
  EXPECT_EQ(Raised([&] { ReadWholeFile(dir / "missing"); }),
            "EInOutError: A fájl nem létezik: " + dir / "missing");
  errno = ENOSPC;
  EXPECT_EQ(Raised([&] { ReadWholeFile(dir.Path().string()); }),
            "EInOutError: Nem szabályos fájl (mappa, eszköz vagy cső): " + dir.Path().string());
}

}  // namespace
}  // namespace korvanta
