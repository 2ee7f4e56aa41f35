// The one way output files are written: CR LF lines in Windows-1250, single bytes, and the
// system's failures as EInOutError with the description the failure boxes show.
#include "core/file_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/errors.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::TempFolder;

TEST(FileOutput, TextLinesEndInCrLfAndAreWindows1250) {
  TempFolder folder;
  const std::string path = folder / "out.inc";
  std::ofstream(path) << "an older and longer content";
  TextFile text;
  text.Open(path);
  text.WriteLine(";{Fehér");
  text.WriteLine("");
  text.WriteLine("ŐŰ");
  text.Close();
  EXPECT_FALSE(text.IsOpen());
  EXPECT_EQ(ReadWholeFile(path), ";{Feh\xE9r\r\n\r\n\xD5\xDB\r\n");
}

TEST(FileOutput, BytesAreWrittenAsGiven) {
  TempFolder folder;
  BinFile bin;
  bin.Open(folder / "a.bin");
  for (const int value : {0, 255, 13, 10}) bin.WriteByte(static_cast<std::uint8_t>(value));
  bin.Close();
  EXPECT_EQ(ReadWholeFile(folder / "a.bin"), std::string("\x00\xFF\r\n", 4));
}

TEST(FileOutput, FailuresCarryTheSystemsDescription) {
  TempFolder folder;
  const auto messageOf = [](auto action) {
    try {
      action();
    } catch (const EInOutError& error) {
      return error.Message();
    }
    return std::string("no error");
  };
  BinFile bin;
  EXPECT_EQ(messageOf([&] { bin.Open(folder / "missing/a.bin"); }), "Path not found");
  EXPECT_EQ(messageOf([&] { bin.Open(folder.Path().string()); }), "File access denied");
  EXPECT_FALSE(bin.IsOpen());
  EXPECT_EQ(messageOf([&] { bin.WriteByte(1); }), "File not open");
  EXPECT_THROW(ReadWholeFile(folder / "missing.bin"), EInOutError);
  if (std::filesystem::exists("/dev/full")) {
    // A full disk shows when the buffered bytes reach it, at the latest on closing.
    TextFile text;
    EXPECT_EQ(messageOf([&] {
                text.Open("/dev/full");
                text.WriteLine("x");
                text.Close();
              }),
              "Disk full");
  }
}

}  // namespace
}  // namespace korvanta
