// korvanta-cli speaks Hungarian whatever the locale, English when KORVANTA_LANG=en asks for it;
// the files it writes are the same in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::RunCliTool;
using testing_support::TempFolder;
using testing_support::ToolRun;

TEST(CliLanguage, HungarianByDefaultEnglishOnRequestSameBytes) {
  TempFolder folder;
  Bitmap picture(4, 2, PixelFormat::TrueColor24);
  picture.SetPixel(1, 1, RgbPixel{0, 0, 255});
  WriteBmpFile(folder / "hero.bmp", picture);
  struct Case {
    const char* lang;  // nullptr: unset
    const char* locale;
    std::string out;
  };
  const Case cases[] = {
      {nullptr, "en_US.UTF-8", "Betöltve: BMP 4x2 pixel, 24 bit\nhero.inc mentése kész.\n"},
      {"hu", "en_US.UTF-8", "Betöltve: BMP 4x2 pixel, 24 bit\nhero.inc mentése kész.\n"},
      {"en", "hu_HU.UTF-8", "Loaded: BMP 4x2 pixel, 24 bit\nhero.inc saved.\n"},
  };
  std::string firstBytes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "unset");
    if (c.lang) {
      ::setenv("KORVANTA_LANG", c.lang, 1);
    } else {
      ::unsetenv("KORVANTA_LANG");
    }
    ::setenv("LANG", c.locale, 1);
    const ToolRun run = RunCliTool(folder.Path(), {"save", "--mask", "hero.bmp"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    const std::string bytes = ReadWholeFile(folder / "hero.inc");
    if (firstBytes.empty()) firstBytes = bytes;
    EXPECT_EQ(bytes, firstBytes);
  }
  ::unsetenv("KORVANTA_LANG");
  ::unsetenv("LANG");
}

}  // namespace
}  // namespace korvanta
