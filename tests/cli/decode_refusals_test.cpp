// korvanta-cli decode refusing what cannot be a picture: damaged, short or over-long data and
// options that cannot go together are errors that name the file, and nothing is written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "core/file_output.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;

using Scratch = testing_support::TempFolder;
using testing_support::RunToolIn;
using testing_support::ToolRun;

// Rows of the table are filled by position, so the order of these fields must stay in step with
// the initialisers below. The test writes bytes as file, runs decode on it with options added, and
// compares the error output with err.
struct Refusal {
  const char* name;
  std::string file;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> options;
  // The whole expected error output, line end included. Left empty, just the opening of the
  // message is checked, and that check names s.bin, so such a row has to use s.bin as its file.
  std::string err;
};

// Copies the characters one for one with no terminating zero, so the byte counts and line ends the
// decoder sees are the ones spelled out in the row.
std::vector<std::uint8_t> Text(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(CliDecode, DataThatCannotBeThePictureIsRefusedAndNothingIsWritten) {
  // The numbers in the messages follow from the rows. In bin_partial_row 16 pixels at 4 per byte
  // make 4 bytes a row, and 7 bytes are no whole number of rows. In trse_short the header 2, 1, 3
  // means masked, 1 byte per row and 3 rows; with the mask each row takes 2 bytes, so 6 are needed
  // and 4 follow the header. In c_array_short 2 bytes by 2 rows need 4, and the array has 3.
  const std::vector<Refusal> cases = {
      {"bin_partial_row",
       "s.bin",
       {1, 2, 3, 4, 5, 6, 7},
       {"--mode", "4", "--width", "16"},
       "Nem alakítható vissza képpé: s.bin: a fájl 7 bájtja nem ad ki egész sorokat: 4 bájt "
       "soronként (16 képpont, Graphics 4-ben)\n"},
      {"maskbin_odd",
       "s.bin",
       {1, 2, 3},
       {"--mode", "2", "--width", "8", "--format", "maskbin"},
       "Nem alakítható vissza képpé: s.bin: a fájl 3 bájtja (maszk + sprite) nem ad ki egész "
       "sorokat: 1 bájt soronként (8 képpont, Graphics 2-ben), mindegyik a maszkbájtjával\n"},
      {"bin_empty",
       "s.bin",
       {},
       {"--mode", "16", "--width", "2"},
       "Nem alakítható vissza képpé: s.bin: a fájlban nincsenek sprite-bájtok\n"},
      {"trse_short",
       "s.bin",
       {2, 1, 3, 0, 1, 0, 1},
       {"--width", "4", "--format", "trse"},
       "Nem alakítható vissza képpé: s.bin: túl rövid a fájl: 3 sor, soronként 2 bájt: 6 bájt kell, "
       "4 bájt áll benne\n"},
      {"trse_type",
       "s.bin",
       {3, 1, 1, 0},
       {"--width", "4", "--format", "trse"},
       "Nem alakítható vissza képpé: s.bin: a TRSE sprite típusa 3, pedig 1 (sprite) vagy 2 "
       "(maszkos sprite) lehet\n"},
      {"trse_row_bytes",
       "s.bin",
       {1, 2, 1, 0, 0},
       {"--width", "4", "--format", "trse"},
       "Nem alakítható vissza képpé: s.bin: a TRSE fejléc szerint 2 bájt egy sor, a szélesség "
       "ehhez: 1 bájt soronként (4 képpont, Graphics 4-ben)\n"},
      {"trse_header",
       "s.bin",
       {1, 1},
       {"--width", "4", "--format", "trse"},
       "Nem alakítható vissza képpé: s.bin: túl rövid a fájl egy TRSE fejléchez\n"},
      {"trse_255_too_few",
       "s.bin",
       {1, 1, 255, 0, 0},
       {"--width", "4", "--format", "trse"},
       "Nem alakítható vissza képpé: s.bin: a TRSE fejléc 255-ös magasságához legalább 255 sor "
       "kell, a fájlban csak 2 sor áll\n"},
      {"inc_row_width",
       "s.inc",
       Text("S                    DB 1,2\r\n                     DB 3\r\n"),
       {"--mode", "16", "--width", "4", "--format", "inc"},
       "Nem alakítható vissza képpé: s.inc: sprite, 2. sor: 1 bájt, a szélesség ehhez: 2 bájt "
       "soronként (4 képpont, Graphics 16-ban)\n"},
      {"inc_no_mask",
       "s.inc",
       Text("S                    DB 1,2\r\n"),
       {"--mode", "16", "--width", "4", "--format", "inc", "--mask"},
       "Nem alakítható vissza képpé: s.inc: az include fájlban nincs maszk a sprite után\n"},
      {"inc_not_a_byte",
       "s.inc",
       Text("S DB 1,256\n"),
       {"--mode", "16", "--width", "4", "--format", "inc"},
       "Nem alakítható vissza képpé: s.inc: a(z) 1. sor: '256' nem 0..255 közötti bájtérték\n"},
      {"inc_no_rows",
       "s.inc",
       Text(";{S 4x1 pixel\n;}\n"),
       {"--mode", "16", "--width", "4", "--format", "inc"},
       "Nem alakítható vissza képpé: s.inc: az include fájlban nincsenek sprite-sorok (DB sorok)\n"},
      {"bin_mask_halves",
       "s.bin",
       {1, 2, 3},
       {"--mode", "2", "--width", "8", "--mask"},
       "Nem alakítható vissza képpé: s.bin: a fájl 3 bájtja nem ad ki egész sorokból álló sprite- "
       "és maszkblokkot: 1 bájt soronként (8 képpont, Graphics 2-ben)\n"},
      {"c_no_sizes",
       "s.h",
       Text("static const unsigned char s[] = {1, 2};\n"),
       {"--mode", "16"},
       "Nem alakítható vissza képpé: s.h: a fejlécben nincs sprite (nincs _WIDTH_BYTES define)\n"},
      {"c_array_short",
       "s.h",
       Text("#define S_WIDTH_BYTES 2\n#define S_HEIGHT 2\nstatic const unsigned char s[] = {1, 2, "
            "3};\n"),
       {"--mode", "16"},
       "Nem alakítható vissza képpé: s.h: sprite s: 4 bájt kell a(z) 0. bájttól, a tömbben 3 bájt "
       "van\n"},
      {"palette_file", "s.bin", {0}, {"--width", "4", "--palette-file", "missing.txt"}, ""},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch scratch;
    scratch.Write(c.file, c.bytes);
    // Both picture kinds are tried on the same folder, which works because a refused run leaves no
    // output behind for the next one to find.
    for (const std::string out : {"out.png", "out.bmp"}) {
      std::vector<std::string> args = {"decode", c.file, "-o", out};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const ToolRun run = RunToolIn(scratch, args);
      // Status 1 stands for data that could not be decoded; wrong option combinations end with 2,
      // as the next test expects.
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.out, "");
      // Searching with rfind from position 0 can match just at the start, so the result is 0 when
      // the message begins with this text and npos otherwise.
      if (!c.err.empty())
        EXPECT_EQ(run.err, c.err);
      else
        EXPECT_EQ(run.err.rfind("Nem alakítható vissza képpé: s.bin: ", 0), 0u) << run.err;
      EXPECT_FALSE(fs::exists(scratch / out));
    }
  }
}

TEST(CliDecode, OptionsThatCannotGoTogetherAreUsageErrors) {
  // Each entry pairs the options put after "decode s.bin" with the bare message; the program name
  // in front and the help hint behind are added in the check. p.txt is never written, so the
  // palette clashes have to be reported before the file is opened.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--width", "8", "-o", "out.gif"},
       "decode: a kimenet .png vagy .bmp kép lehet, nem 'out.gif'"},
      {{"-o", "out.png"}, "decode: hiányzik a --width (a kép szélessége képpontban)"},
      {{"--width", "8"}, "decode: hiányzik a -o (a kimenet)"},
      {{"--width", "8", "-o", "-"}, "-o -: csak szöveges kimenet mehet a standard kimenetre"},
      {{"--width", "8", "-o", "o.png", "--mode", "2", "--colours", "0,1,2,3"},
       "--colours: 2 szín kell (Graphics 2)"},
      {{"--width", "8", "-o", "o.png", "--colours", "0,1"}, "--colours: 4 szín kell (Graphics 4)"},
      {{"--width", "8", "-o", "o.png", "--mode", "16", "--colours", "0,1"},
       "--colours: csak Graphics 2-ben és 4-ben"},
      {{"--width", "8", "-o", "o.png", "--colours", "0,1,2,3", "--palette-file", "p.txt"},
       "a --colours és a --palette-file kizárja egymást"},
      {{"--width", "8", "-o", "o.png", "--mode", "16", "--palette-file", "p.txt"},
       "--palette-file: csak Graphics 4-ben"},
  };
  for (const auto& [options, message] : cases) {
    SCOPED_TRACE(message);
    Scratch scratch;
    // Two bytes make one good row at width 8 in Graphics 4, so the data gives no reason of its own
    // to fail there. In Graphics 16 the same width needs 4 bytes, so those entries also need the
    // options to be checked before the data.
    scratch.Write("s.bin", {0, 0});
    std::vector<std::string> args = {"decode", "s.bin"};
    args.insert(args.end(), options.begin(), options.end());
    const ToolRun run = RunToolIn(scratch, args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "korvanta-cli: " + message + "\nlásd: korvanta-cli --help\n");
    // Lists the whole folder instead of testing for one output name, so a file left under an
    // unexpected name fails too.
    EXPECT_EQ(scratch.Files(), std::vector<std::string>{"s.bin"});
  }
}

// An include file or C header with several sprites decodes to all of them: side by side as
// one sheet, or one picture per label into a folder; a repeat saved as a second name is a
// picture of its own.
}  // namespace
}  // namespace korvanta
