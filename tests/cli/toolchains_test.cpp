// The assembler dialects and the C header through the real tools of each toolchain (Debian's
// pasmo, z80asm and sdcc): what they build from korvanta-cli's text output must be the bytes of
// its binary save of the same pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "convert/colours/tvc_colors.h"
#include "export/export_test_support.h"
#include "image/bitmap.h"
#include "image/png_writer.h"

namespace korvanta {
namespace {

using testing::Bytes;
using testing::TempDir;
using testing_support::RunCliTool;
using testing_support::ShellQuote;

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command in dir; its output goes to dir/tool.log.
bool Shell(const TempDir& dir, const std::string& command) {
  const int status = std::system(
      ("cd " + ShellQuote(dir.Path().string()) + " && (" + command + ") > tool.log 2>&1").c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The bytes of an Intel hex file, by address.
std::map<int, std::uint8_t> ReadIntelHex(const std::filesystem::path& path) {
  std::map<int, std::uint8_t> memory;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 11 || line[0] != ':') continue;
    const int count = std::stoi(line.substr(1, 2), nullptr, 16);
    const int address = std::stoi(line.substr(3, 4), nullptr, 16);
    if (std::stoi(line.substr(7, 2), nullptr, 16) != 0) continue;
    for (int k = 0; k < count; ++k) {
      memory[address + k] = static_cast<std::uint8_t>(
          std::stoi(line.substr(9 + 2 * static_cast<std::size_t>(k), 2), nullptr, 16));
    }
  }
  return memory;
}

Bytes Range(const std::map<int, std::uint8_t>& memory, int from, std::size_t count) {
  Bytes bytes;
  for (std::size_t k = 0; k < count; ++k) {
    const auto found = memory.find(from + static_cast<int>(k));
    bytes.push_back(found == memory.end() ? 0xEE : found->second);
  }
  return bytes;
}

struct Picture {
  std::string title;
  int width;
  int height;
  int bitsPerPixel;
};
// Widths that leave a partial byte in every mode; a 4-bit and a 24-bit picture; a title that
// is a Z80 register and one that starts with a digit.
const std::vector<Picture> kPictures = {{"p1", 13, 5, 4}, {"hl", 7, 3, 24}, {"9lives", 20, 2, 4}};

std::vector<std::string> WritePictures(const TempDir& dir, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    const Picture& p = kPictures[static_cast<std::size_t>(i)];
    testing::WriteBytes(dir / (p.title + ".bmp"),
                        testing::EncodeTestBmp(
                            p.bitsPerPixel, p.width, p.height, [](int x, int y) -> std::uint32_t {
                              const auto v = static_cast<std::uint32_t>(x * 37 + y * 101);
                              return (v * 2654435761u) >> 8;
                            }));
    names.push_back(p.title + ".bmp");
  }
  return names;
}

// The copies each picture is written as (--shifts, --flip): the sprite, then its mirror, each in
// its phases; one copy without a suffix when none is asked for.
std::vector<std::string> CopySuffixes(int mode, bool shifts, const std::string& flip) {
  std::vector<std::string> turns = {""};
  if (!flip.empty()) turns.push_back("_" + flip);
  std::vector<std::string> suffixes;
  for (const std::string& turn : turns) {
    if (!shifts) suffixes.push_back(turn);
    for (int phase = 0; shifts && phase < (mode == 2 ? 8 : mode == 4 ? 4 : 2); ++phase)
      suffixes.push_back(turn + "_s" + std::to_string(phase));
  }
  return suffixes;
}

// What the include file must assemble to: per picture and copy the size line's two bytes, the
// sprite, the mask, taken from the binary save's files; then the picture's tables of phases
// (the sprites' addresses, then the masks'), each of a mirror's phases.
Bytes ExpectedBytes(const TempDir& dir, int mode, bool mask, bool size, int pictures, bool shifts,
                    const std::string& flip) {
  Bytes expected;
  const std::vector<std::string> suffixes = CopySuffixes(mode, shifts, flip);
  const auto word = [&](std::size_t address) {
    expected.push_back(static_cast<std::uint8_t>(address));
    expected.push_back(static_cast<std::uint8_t>(address >> 8));
  };
  for (int i = 0; i < pictures; ++i) {
    const Picture& p = kPictures[static_cast<std::size_t>(i)];
    std::vector<std::size_t> spriteAt;
    std::vector<std::size_t> maskAt;
    for (const std::string& suffix : suffixes) {
      spriteAt.push_back(expected.size());
      const Bytes sprite = testing::ReadBytes(dir.Path() / "bin" / (p.title + suffix + ".bin"));
      if (size) {
        expected.push_back(static_cast<std::uint8_t>(sprite.size() / static_cast<std::size_t>(p.height)));
        expected.push_back(static_cast<std::uint8_t>(p.height));
      }
      expected = testing::operator+(expected, sprite);
      maskAt.push_back(expected.size());
      if (mask) {
        expected = testing::operator+(
            expected, testing::ReadBytes(dir.Path() / "bin" / (p.title + suffix + "-Mask.bin")));
      }
    }
    if (!shifts) continue;
    const std::size_t phases = mode == 2 ? 8 : mode == 4 ? 4 : 2;
    for (std::size_t first = 0; first < suffixes.size(); first += phases) {
      for (std::size_t k = first; k < first + phases; ++k) word(spriteAt[k]);
      for (std::size_t k = first; mask && k < first + phases; ++k) word(maskAt[k]);
    }
  }
  // Graphics 2 and 4: the palette register values, as the binary save's palette file has them.
  if (mode != 16) {
    expected = testing::operator+(expected, testing::ReadBytes(dir.Path() / "bin" / "pal.bin"));
  }
  return expected;
}

struct DialectCase {
  std::string label;
  std::string syntax;
  int mode;
  bool mask;
  bool size;
  int pictures;
  std::string name;
  bool shifts = false;  // pre-shifted copies and their tables
  std::string flip;     // a mirrored copy: "h", "v", "hv"
  friend void PrintTo(const DialectCase& c, std::ostream* out) { *out << c.label; }
};

class Dialects : public ::testing::TestWithParam<DialectCase> {};

// Assembles x.inc in dir with the dialect's assembler; the bytes from address 0.
std::optional<Bytes> Assemble(const TempDir& dir, const std::string& syntax, std::size_t count) {
  if (syntax == "pasmo") {
    testing::WriteBytes(dir / "main.asm", testing::Bytes{});
    std::ofstream(dir / "main.asm") << " ORG 0\n INCLUDE \"x.inc\"\n";
    if (!Shell(dir, "pasmo --bin main.asm out.bin")) return std::nullopt;
    return testing::ReadBytes(dir / "out.bin");
  }
  if (syntax == "colon") {
    std::ofstream(dir / "main.asm") << " ORG 0\n INCLUDE \"x.inc\"\n";
    if (!Shell(dir, "z80asm -o out.bin main.asm")) return std::nullopt;
    return testing::ReadBytes(dir / "out.bin");
  }
  std::ofstream(dir / "main.s") << " .area _DATA (ABS)\n .org 0\n .include \"x.inc\"\n";
  if (!Shell(dir, "sdasz80 -o main.rel main.s && sdldz80 -i out.ihx main.rel")) return std::nullopt;
  return Range(ReadIntelHex(dir / "out.ihx"), 0, count);
}

TEST_P(Dialects, AssembledIncludeEqualsTheBinarySave) {
  const DialectCase& c = GetParam();
  const std::string tool = c.syntax == "colon"  ? "z80asm"
                           : c.syntax == "sdas" ? "sdasz80"
                                                : "pasmo";
  if (!Have(tool)) GTEST_SKIP() << tool << " is not installed";
  TempDir dir;
  std::vector<std::string> args = WritePictures(dir, c.pictures);
  const std::string mode = std::to_string(c.mode);
  std::vector<std::string> save = {"save",   "--quiet", "--mode", mode, "--syntax",
                                   c.syntax, "--name",  c.name,   "-o", "x.inc"};
  if (c.mask) save.push_back("--mask");
  if (c.size) save.push_back("--size");
  std::vector<std::string> copies;
  if (c.shifts) copies.push_back("--shifts");
  if (!c.flip.empty()) copies.insert(copies.end(), {"--flip", c.flip});
  save.insert(save.end(), copies.begin(), copies.end());
  save.insert(save.end(), args.begin(), args.end());
  ASSERT_EQ(RunCliTool(dir.Path(), save).status, 0);
  std::filesystem::create_directory(dir.Path() / "bin");
  std::vector<std::string> bin = {"save", "--quiet", "--mode",    mode, "--format",
                                  "bin",  "--mask",  "--out-dir", "bin"};
  if (c.mode != 16) bin.insert(bin.end(), {"--palette-out", "bin/pal.bin"});
  bin.insert(bin.end(), copies.begin(), copies.end());
  bin.insert(bin.end(), args.begin(), args.end());
  ASSERT_EQ(RunCliTool(dir.Path(), bin).status, 0);

  const Bytes expected =
      ExpectedBytes(dir, c.mode, c.mask, c.size, c.pictures, c.shifts, c.flip);
  const auto assembled = Assemble(dir, c.syntax, expected.size());
  ASSERT_TRUE(assembled) << testing::ReadText(dir / "tool.log") << testing::ReadText(dir / "x.inc");
  EXPECT_EQ(*assembled, expected) << testing::ReadText(dir / "x.inc");
}

std::vector<DialectCase> DialectCases() {
  std::vector<DialectCase> cases;
  for (const std::string syntax : {"pasmo", "colon", "sdas"}) {
    cases.push_back({syntax + "_g2_plain_one", syntax, 2, false, false, 1, "Hero", false, ""});
    cases.push_back({syntax + "_g4_mask_size_one", syntax, 4, true, true, 1, "ld", false, ""});
    cases.push_back(
        {syntax + "_g16_mask_size_three", syntax, 16, true, true, 3, "Árvíztűrő tükör", false, ""});
    cases.push_back({syntax + "_g4_size_three_longest_name", syntax, 4, false, true, 3,
                     "Abcdefghijklmnopqrst", false, ""});
    // Copies with the tables of their phases; a mirror alone, beside the sprite.
    cases.push_back({syntax + "_g2_mask_shifts_flip_h_one", syntax, 2, true, false, 1, "Hero",
                     true, "h"});
    cases.push_back({syntax + "_g16_mask_size_shifts_two", syntax, 16, true, true, 2, "ship",
                     true, ""});
    cases.push_back({syntax + "_g4_size_flip_hv_three", syntax, 4, false, true, 3, "walk",
                     false, "hv"});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Toolchains, Dialects, ::testing::ValuesIn(DialectCases()),
                         [](const auto& info) { return info.param.label; });

TEST(Toolchains, DrawingRoutinesAssembleInEveryDialect) {
  TempDir dir;
  const std::vector<std::string> pictures = WritePictures(dir, 3);
  struct Tool {
    std::string syntax, program, main, command;
  };
  const std::vector<Tool> tools = {
      {"pasmo", "pasmo", "SPRITE_VRAM_POS EQU 16384\n ORG 0\n INCLUDE \"d.asm\"\n",
       "pasmo --bin main.asm out.bin"},
      {"colon", "z80asm", "SPRITE_VRAM_POS: EQU 16384\n ORG 0\n INCLUDE \"d.asm\"\n",
       "z80asm -o out.bin main.asm"},
      {"sdas", "sdasz80", "", "sdasz80 -o d.rel d.asm"}};
  for (const Tool& tool : tools) {
    if (!Have(tool.program)) continue;
    std::vector<std::string> args = {"draw-code", "--quiet", "--syntax",
                                     tool.syntax, "-o",      "d.asm"};
    args.insert(args.end(), pictures.begin(), pictures.end());
    ASSERT_EQ(RunCliTool(dir.Path(), args).status, 0);
    if (!tool.main.empty()) std::ofstream(dir / "main.asm") << tool.main;
    EXPECT_TRUE(Shell(dir, tool.command))
        << tool.syntax << "\n"
        << testing::ReadText(dir / "tool.log") << testing::ReadText(dir / "d.asm");
  }
}

// The header compiled by sdcc: each array, found through the symbol file, holds the binary
// save's bytes; with copies each table of phases holds its copies' addresses.
TEST(Toolchains, CHeaderCompiledBySdccHoldsTheBinarySaveBytes) {
  if (!Have("sdcc")) GTEST_SKIP() << "sdcc is not installed";
  for (const bool copies : {false, true}) {
    SCOPED_TRACE(copies ? "--shifts --flip h" : "plain");
    TempDir dir;
    const std::vector<std::string> pictures = WritePictures(dir, 3);
    std::vector<std::string> header = {"save", "--quiet", "--format", "c", "--mask", "-o", "s.h"};
    std::vector<std::string> bin = {"save",      "--quiet", "--format",      "bin",        "--mask",
                                    "--out-dir", "bin",     "--palette-out", "bin/pal.bin"};
    for (std::vector<std::string>* args : {&header, &bin}) {
      if (copies) args->insert(args->end(), {"--shifts", "--flip", "h"});
      args->insert(args->end(), pictures.begin(), pictures.end());
    }
    ASSERT_EQ(RunCliTool(dir.Path(), header).status, 0);
    std::filesystem::create_directory(dir.Path() / "bin");
    ASSERT_EQ(RunCliTool(dir.Path(), bin).status, 0);

    // The array names follow the label rule in lower case: hl is a register (hl_s0 is not), 9lives
    // a digit. The palette is named after the save (the first picture).
    const std::vector<std::string> suffixes = CopySuffixes(4, copies, copies ? "h" : "");
    std::vector<std::pair<std::string, std::string>> arrays;
    for (const auto& [title, array] : std::vector<std::pair<std::string, std::string>>{
             {"p1", "p1"}, {"hl", copies ? "hl" : "hl_"}, {"9lives", "_9lives"}}) {
      for (const std::string& suffix : suffixes) {
        arrays.push_back({array + suffix, title + suffix + ".bin"});
        arrays.push_back({array + suffix + "_mask", title + suffix + "-Mask.bin"});
      }
    }
    arrays.push_back({"P1_PALETTE", "pal.bin"});
    // Each table of phases and the arrays it points at, in phase order.
    std::vector<std::pair<std::string, std::vector<std::string>>> tables;
    if (copies) {
      for (const std::string& turn : {std::string(), std::string("_h")}) {
        for (const std::string mask : {"", "_mask"}) {
          std::vector<std::string> phases;
          for (int phase = 0; phase < 4; ++phase)
            phases.push_back("p1" + turn + "_s" + std::to_string(phase) + mask);
          tables.push_back({"p1" + turn + "_shifts" + mask, phases});
        }
      }
    }
    std::string use = "unsigned char sum;\nvoid main(void) {\n";
    for (const auto& [name, file] : arrays) use += "  sum += " + name + "[0];\n";
    for (const auto& [name, phases] : tables) use += "  sum += " + name + "[0][0];\n";
    std::ofstream(dir / "main.c") << "#include \"s.h\"\n#include \"s.h\"\n" << use << "}\n";
    ASSERT_TRUE(Shell(dir, "sdcc -mz80 main.c"))
        << testing::ReadText(dir / "tool.log") << testing::ReadText(dir / "s.h");
    const std::string map = testing::ReadText(dir / "main.map");
    const auto memory = ReadIntelHex(dir / "main.ihx");
    std::ifstream symbols(dir / "main.sym");
    std::map<std::string, int> offsets;
    std::string line;
    while (std::getline(symbols, line)) {
      std::istringstream words(line);
      std::string area, name, value;
      if (words >> area >> name >> value && name[0] == '_' &&
          value.find_first_not_of("0123456789ABCDEF") == std::string::npos)
        offsets[name] = std::stoi(value, nullptr, 16);
    }
    // The symbol file's values are offsets in main's code; main's own address in the map places
    // them.
    const auto mainAt = map.find("  _main");
    ASSERT_NE(mainAt, std::string::npos);
    ASSERT_TRUE(offsets.count("_main"));
    const int code =
        std::stoi(map.substr(map.rfind('\n', mainAt) + 1, mainAt), nullptr, 16) - offsets["_main"];
    for (const auto& [name, file] : arrays) {
      ASSERT_TRUE(offsets.count("_" + name)) << name;
      const Bytes expected = testing::ReadBytes(dir.Path() / "bin" / file);
      EXPECT_EQ(Range(memory, code + offsets["_" + name], expected.size()), expected) << name;
    }
    for (const auto& [name, phases] : tables) {
      ASSERT_TRUE(offsets.count("_" + name)) << name;
      Bytes expected;
      for (const std::string& phase : phases) {
        const int address = code + offsets["_" + phase];
        expected.push_back(static_cast<std::uint8_t>(address));
        expected.push_back(static_cast<std::uint8_t>(address >> 8));
      }
      EXPECT_EQ(Range(memory, code + offsets["_" + name], expected.size()), expected) << name;
    }
  }
}

// A 4 x 3 sheet of 4 x 2 frames of one colour each: frame 6 is fully transparent, frame 9
// repeats frame 2.
void WriteSheet(const TempDir& dir) {
  Bitmap sheet(16, 6, PixelFormat::TrueColor24);
  for (int y = 0; y < sheet.Height(); ++y) {
    for (int x = 0; x < sheet.Width(); ++x) {
      const int frame = (y / 2) * 4 + x / 4 + 1;
      // Colours 2..7 and 9..14 (8 is black, which Graphics 16 makes transparent), 9 as 2.
      sheet.SetPixel(x, y, TvcRgb(frame == 9 ? 3 : frame <= 6 ? frame + 1 : frame + 2));
      if (frame == 6) sheet.SetAlpha(x, y, 0);
    }
  }
  WritePngFile(dir / "walk.png", sheet);
}

// The frame table assembles, in every dialect, to the frames' addresses in frame order: the
// repeat at the earlier frame, the empty frame 0, or with --keep-empty a frame of its own.
TEST(Toolchains, FrameTablesHoldTheFramesAddressesInEveryDialect) {
  for (const bool keepEmpty : {false, true}) {
    for (const std::string syntax : {"pasmo", "colon", "sdas"}) {
      const std::string tool = syntax == "colon" ? "z80asm" : syntax == "sdas" ? "sdasz80" : "pasmo";
      if (!Have(tool)) continue;
      SCOPED_TRACE(syntax + (keepEmpty ? " keep-empty" : ""));
      TempDir dir;
      WriteSheet(dir);
      std::vector<std::string> common = {"--quiet",  "--mode",   "16",     "--frames",
                                         "4x2",      "--dedupe", "--name", "hero", "walk.png"};
      if (keepEmpty) common.push_back("--keep-empty");
      std::vector<std::string> save = {"save", "--syntax", syntax, "-o", "x.inc"};
      save.insert(save.end(), common.begin(), common.end());
      ASSERT_EQ(RunCliTool(dir.Path(), save).status, 0);
      std::vector<std::string> bin = {"save", "--format", "bin", "--one-file", "-o", "all.bin"};
      bin.insert(bin.end(), common.begin(), common.end());
      ASSERT_EQ(RunCliTool(dir.Path(), bin).status, 0);
      const std::string text = testing::ReadText(dir / "x.inc");
      const std::string suffix = syntax == "pasmo" ? "" : syntax == "colon" ? ":" : "::";
      EXPECT_NE(text.find("\r\nhero_2" + suffix), std::string::npos) << text;
      EXPECT_NE(text.find("hero_FRAMES"), std::string::npos) << text;

      // Frames of 4 bytes one after another; frame 9 is frame 2 again.
      Bytes expected = testing::ReadBytes(dir / "all.bin");
      const std::vector<int> order = keepEmpty
                                         ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 2, 10, 11, 12}
                                         : std::vector<int>{1, 2, 3, 4, 5, 0, 7, 8, 2, 10, 11, 12};
      ASSERT_EQ(expected.size(), (keepEmpty ? 11u : 10u) * 4);
      for (const int frame : order) {
        // The place of a frame among the frames written (6 and 9 are not written, or 9 alone).
        int place = frame - 1;
        if (!keepEmpty && frame > 6) --place;
        if (frame > 9) --place;
        const int address = frame == 0 ? 0 : 4 * place;
        expected.push_back(static_cast<std::uint8_t>(address));
        expected.push_back(static_cast<std::uint8_t>(address >> 8));
      }
      const auto assembled = Assemble(dir, syntax, expected.size());
      ASSERT_TRUE(assembled) << testing::ReadText(dir / "tool.log") << text;
      EXPECT_EQ(*assembled, expected) << text;
    }
  }
}

TEST(Toolchains, HostileNamesAreRefusedWithNothingWritten) {
  for (const std::string name : {"../x", "a/b", "line\nfeed"}) {
    TempDir dir;
    const std::vector<std::string> pictures = WritePictures(dir, 1);
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, {"--format", "bin", "--one-file"}}) {
      std::vector<std::string> args = {"save", "--name", name};
      args.insert(args.end(), extra.begin(), extra.end());
      args.push_back(pictures.front());
      EXPECT_EQ(RunCliTool(dir.Path(), args).status, 1) << name;
      std::size_t files = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        ++files;
      EXPECT_EQ(files, 1u) << name;
    }
  }
}

// Names that are the tools' own words: pasmo's expression operators as labels, and C keywords and
// the compilers' double-underscore names as arrays. Each must build as it is written.
TEST(Toolchains, NamesThatAreTheToolsOwnWordsStillBuild) {
  TempDir dir;
  const std::vector<std::string> pictures = WritePictures(dir, 1);
  if (Have("pasmo")) {
    for (const std::string name :
         {"low", "HIGH", "not", "mod", "shl", "shr", "eq", "ne", "lt", "le", "gt", "ge", "nul",
          "exitm", "defined"}) {
      ASSERT_EQ(RunCliTool(dir.Path(), {"save", "--quiet", "--mask", "--name", name, "-o",
                                        "n.inc", pictures.front()})
                    .status,
                0);
      EXPECT_TRUE(Shell(dir, "pasmo --bin n.inc n.bin"))
          << name << ": " << testing::ReadText(dir / "tool.log");
    }
  }
  for (const std::string compiler : {"sdcc -mz80 -c", "gcc -std=c11 -pedantic-errors -c"}) {
    if (!Have(compiler.substr(0, compiler.find(' ')))) continue;
    for (const std::string name : {"__at", "__sfr", "__critical", "__naked", "__func__", "__asm__",
                                   "__1up", "data", "int", "naked"}) {
      ASSERT_EQ(RunCliTool(dir.Path(), {"save", "--quiet", "--format", "c", "--name", name, "-o",
                                        "n.h", pictures.front()})
                    .status,
                0);
      std::ofstream(dir / "n.c") << "#include \"n.h\"\nint f(void);\nint f(void) { return 0; }\n";
      EXPECT_TRUE(Shell(dir, compiler + " n.c"))
          << compiler << ", " << name << ": " << testing::ReadText(dir / "tool.log")
          << testing::ReadText(dir / "n.h");
    }
  }
}

}  // namespace
}  // namespace korvanta
