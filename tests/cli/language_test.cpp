// korvanta-cli speaks Hungarian whatever the locale, English when KORVANTA_LANG=en asks for it;
// the files it writes are the same in both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "cli/translations.h"
#include "core/file_output.h"
#include "image/bitmap.h"
#include "image/bmp_writer.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using testing_support::RunCliTool;
using testing_support::TempFolder;
using testing_support::ToolRun;

// Each case sets LANG to the language the answer must not follow: an English locale for the two
// Hungarian runs, a Hungarian one for the English run. A tool that took its language from the
// locale would fail in all three.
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
    // A KORVANTA_LANG inherited from the shell would spoil the unset case, so it is removed
    // outright. In the other branch setenv's last argument of 1 replaces a value already there.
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
    // The first round's bytes become the yardstick, so its own comparison holds by itself; the hu
    // and en rounds save hero.inc again and are held against it.
    if (firstBytes.empty()) firstBytes = bytes;
    EXPECT_EQ(bytes, firstBytes);
  }
  ::unsetenv("KORVANTA_LANG");
  ::unsetenv("LANG");
}

// Every command's help, a usage error of each command, a refused option, a failing decode and
// info's lines, in each language: no word of the other language may show. The lists hold words
// that only one of the two languages has.
TEST(CliLanguage, EachLanguageIsWhole) {
  TempFolder folder;
  Bitmap picture(4, 2, PixelFormat::TrueColor24);
  picture.SetPixel(1, 1, RgbPixel{0, 0, 255});
  picture.SetPixel(2, 1, RgbPixel{255, 0, 0});
  WriteBmpFile(folder / "hero.bmp", picture);
  // Sixteen colours take four bits, two pixels to a byte: a row 4 pixels wide is two bytes, so
  // these three end in the middle of the second row.
  WriteWholeFile(folder / "odd.bin", std::string(3, '\x11'));
  const std::vector<std::string> hungarianWords = {
      "fájl", "kép", "szín", "mentés", "alapértelmezés", "hiányzik", " kell", " vagy ",
      "opció", "parancs", "Paletta", "eltérés", "Sötét", "Fehér", "Szürke", "lásd"};
  // The search is for case-sensitive substrings, so a stem also catches longer words. The spaces
  // in " or " matter: without them it would be found in the program's own name, korvanta-cli.
  const std::vector<std::string> englishWords = {
      " the ", "default", "must", "needs", "missing", "expected", "picture", "cannot",
      "Palette", "error", "unknown", "usage", "options", "try ", " or "};
  std::vector<std::vector<std::string>> runs = {
      {"--help"},
      {"info", "--mode", "4", "hero.bmp"},
      {"info", "--mode", "2", "--palette-auto", "hero.bmp"},
      {"decode", "--mode", "16", "--width", "4", "odd.bin", "-o", "o.png"},
      {"save", "--mode", "9", "hero.bmp"},
      {"tunnel", "--mask"},
      {"nosuchcommand"},
  };
  for (const char* command : {"save", "export-bmp", "draw-code", "char-defs", "tunnel",
                              "colour-sample", "info", "decode", "colours", "screen", "cas"}) {
    // Two more runs for each of the eleven commands join the seven above, which makes 29 runs in
    // each language.
    runs.push_back({command, "--help"});
    runs.push_back({command, "--no-such-option"});
  }
  for (const char* lang : {"hu", "en"}) {
    ::setenv("KORVANTA_LANG", lang, 1);
    const bool english = std::string(lang) == "en";
    const std::vector<std::string>& foreign = english ? hungarianWords : englishWords;
    for (const std::vector<std::string>& args : runs) {
      const ToolRun run = RunCliTool(folder.Path(), args);
      // Both streams are searched together, so it does not matter where a text is printed. The
      // exit status is left alone because the list mixes runs that succeed with runs that fail.
      const std::string text = run.out + run.err;
      for (const std::string& word : foreign) {
        EXPECT_EQ(text.find(word), std::string::npos)
            << lang << ": '" << word << "' in the output of " << args[0] << " " << args.back()
            << ":\n" << text;
      }
    }
  }
  ::unsetenv("KORVANTA_LANG");
}

TEST(CliLanguage, AnUnknownLanguageIsSaidOnce) {
  TempFolder folder;
  for (const char* name : {"hu_HU", "en_US.UTF-8", "EN"}) {
    ::setenv("KORVANTA_LANG", name, 1);
    // A region, an encoding or capitals after a known language must not bring up the notice.
    EXPECT_EQ(RunCliTool(folder.Path(), {"--version"}).err, "") << name;
  }
  ::setenv("KORVANTA_LANG", "de", 1);
  const ToolRun run = RunCliTool(folder.Path(), {"--version"});
  EXPECT_EQ(run.status, 0);
  // Compared whole rather than searched, so a second copy of the notice would fail.
  EXPECT_EQ(run.err,
            "korvanta-cli: KORVANTA_LANG=de: ismeretlen nyelv (hu vagy en), a szövegek magyarul "
            "jelennek meg\n");
  ::unsetenv("KORVANTA_LANG");
}

// The command line's own help and usage texts are still put into English by phrases.
TEST(Translations, CommandLinePhrases) {
  // The whole phrase is replaced, quotes added around the command; a text with no known phrase
  // comes back unchanged, and so does a Hungarian one when Hungarian is asked for.
  EXPECT_EQ(Translate("lásd: korvanta-cli --help", Language::English), "try 'korvanta-cli --help'");
  EXPECT_EQ(Translate("no phrase here", Language::English), "no phrase here");
  EXPECT_EQ(Translate("lásd: korvanta-cli --help", Language::Hungarian),
            "lásd: korvanta-cli --help");
}

}  // namespace
}  // namespace korvanta
