// --compress zx0 through the command line: every packed output unpacks to exactly the bytes
// the same save writes unpacked, the include and C forms carry the sizes and margins, decode
// reads packed files and refuses bad ones without writing, and the unpacker command writes our
// routine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli_tool.h"
#include "compress/zx0.h"
#include "core/settings.h"
#include "export/asm_syntax.h"
#include "export/zx0_unpacker.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::RunCliTool;
using testing_support::TempFolder;
using testing_support::ToolRun;

Bytes Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The example pictures in a fresh folder.
void CopyExamples(const TempFolder& dir) {
  for (const char* name : {"hero.bmp", "ship.bmp", "ball.bmp"})
    std::filesystem::copy_file(std::string(KORVANTA_TEST_DATA_DIR) + "/../examples/" + name, dir / name);
}

TEST(Compress, PackedBinarySavesUnpackToTheUnpackedSave) {
  struct Case {
    const char* label;
    std::vector<std::string> args;  // after "save --mode 16"
    std::vector<std::string> files;
    enum { EachFile, Table, Bundle } kind;
  };
  const Case cases[] = {
      {"bin with mask files", {"--format", "bin", "--mask"}, {"hero.bin", "hero-Mask.bin", "ball.bin", "ship-Mask.bin"}, Case::EachFile},
      {"mask + sprite", {"--format", "maskbin", "--mask"}, {"hero.bin", "ship.bin"}, Case::EachFile},
      {"one file, a stream per picture", {"--format", "bin", "--mask", "--one-file", "--name", "All"}, {"All.bin"}, Case::Table},
      {"one file, one stream", {"--format", "maskbin", "--mask", "--one-file", "--name", "All", "--compress-bundle"}, {"All.bin"}, Case::Bundle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder plain, packed;
    CopyExamples(plain);
    CopyExamples(packed);
    std::vector<std::string> args = {"save", "--mode", "16"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    for (const char* p : {"hero.bmp", "ship.bmp", "ball.bmp"}) args.push_back(p);
    std::vector<std::string> plainArgs;
    for (const std::string& a : args)
      if (a != "--compress-bundle") plainArgs.push_back(a);
    ASSERT_EQ(RunCliTool(plain.Path(), plainArgs).status, 0);
    args.insert(args.begin() + 1, {"--compress", "zx0"});
    const ToolRun run = RunCliTool(packed.Path(), args);
    ASSERT_EQ(run.status, 0) << run.err;
    for (const std::string& file : c.files) {
      const Bytes unpacked = Read(plain / file);
      const Bytes stream = Read(packed / file);
      if (c.kind == Case::EachFile || c.kind == Case::Bundle) {
        EXPECT_EQ(zx0::Decompress(stream), unpacked) << file;
        const std::string title = c.kind == Case::Bundle ? "All" : file.substr(0, file.find('.'));
        EXPECT_NE(run.out.find(title + ": " + std::to_string(unpacked.size()) + " -> " +
                               std::to_string(stream.size()) + " bájt (ZX0)\n"),
                  std::string::npos)
            << run.out;
      } else {
        // Three 16-bit offsets, then the streams in picture order, each ending where the next
        // one starts.
        ASSERT_GE(stream.size(), 6u);
        Bytes joined;
        for (int k = 0; k < 3; ++k) {
          const std::size_t from = stream[2 * k] | (stream[2 * k + 1] << 8);
          const std::size_t to = k < 2 ? (stream[2 * k + 2] | (stream[2 * k + 3] << 8)) : stream.size();
          ASSERT_LE(from, to);
          const Bytes part = zx0::Decompress(std::span<const std::uint8_t>(stream).subspan(from, to - from));
          joined.insert(joined.end(), part.begin(), part.end());
        }
        EXPECT_EQ(joined, unpacked);
      }
    }
  }
}

TEST(Compress, DataThatGrowsIsStillPackedAndTheUserIsTold) {
  TempFolder dir;
  std::filesystem::copy_file(std::string(KORVANTA_TEST_DATA_DIR) + "/golden/save_bin_one/in/a.bmp", dir / "a.bmp");
  const ToolRun run = RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "bin", "--compress", "zx0", "a.bmp"});
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes packed = Read(dir / "a.bin");
  EXPECT_EQ(zx0::Decompress(packed), Read(std::string(KORVANTA_TEST_DATA_DIR) + "/golden/save_bin_one/out/a.bin"));
  EXPECT_NE(run.out.find("a: 4 -> " + std::to_string(packed.size()) + " bájt (ZX0)\nFigyelem: a: tömörítve nagyobb lett"), std::string::npos) << run.out;
}

TEST(Compress, PackedIncludeAssemblesToTheStreamsAndTheirSizes) {
  TempFolder dir;
  CopyExamples(dir);
  ASSERT_EQ(RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "bin", "--mask", "hero.bmp"}).status, 0);
  const ToolRun run = RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "inc", "--mask", "--compress", "zx0", "-o", "hero.inc", "hero.bmp"});
  ASSERT_EQ(run.status, 0) << run.err;
  if (std::system("command -v pasmo >/dev/null 2>&1") != 0) GTEST_SKIP() << "pasmo is not installed";
  // The packed bytes under the labels, then the equates' values as words.
  std::ofstream(dir / "main.asm") << " ORG 0\n INCLUDE \"hero.inc\"\n DW hero_SIZE,hero_DELTA,heroMask_SIZE,heroMask_DELTA\n";
  ASSERT_EQ(std::system(("cd '" + dir.Path().string() + "' && pasmo --bin main.asm out.bin >/dev/null 2>&1").c_str()), 0)
      << Read(dir / "hero.inc").size();
  const Bytes sprite = Read(dir / "hero.bin");
  const Bytes mask = Read(dir / "hero-Mask.bin");
  const zx0::Packed spritePacked = zx0::Compress(sprite);
  const zx0::Packed maskPacked = zx0::Compress(mask);
  Bytes expected = spritePacked.bytes;
  expected.insert(expected.end(), maskPacked.bytes.begin(), maskPacked.bytes.end());
  for (int value : {static_cast<int>(sprite.size()), spritePacked.delta, static_cast<int>(mask.size()), maskPacked.delta}) {
    expected.push_back(static_cast<std::uint8_t>(value));
    expected.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  EXPECT_EQ(Read(dir / "out.bin"), expected);
}

TEST(Compress, CHeaderCarriesSizesMarginsAndThePrototype) {
  TempFolder dir;
  CopyExamples(dir);
  const ToolRun run = RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "c", "--compress", "zx0", "-o", "s.h", "ball.bmp"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string header = ReadWholeFile(dir / "s.h");
  EXPECT_NE(header.find("#define BALL_SIZE 32\r\n"), std::string::npos) << header;
  EXPECT_NE(header.find("#define BALL_DELTA "), std::string::npos);
  EXPECT_NE(header.find(kZx0UnpackerPrototype), std::string::npos);
  ASSERT_TRUE(std::filesystem::exists(dir / kZx0UnpackerSourceName));
  if (std::system("command -v sdasz80 >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("cd '" + dir.Path().string() + "' && sdasz80 -o u.rel " + kZx0UnpackerSourceName + " >/dev/null 2>&1").c_str()), 0);
  }
}

TEST(Compress, DecodeReadsPackedFilesAndRefusesBadStreams) {
  TempFolder dir;
  CopyExamples(dir);
  ASSERT_EQ(RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "bin", "hero.bmp", "-o", "plain.bin"}).status, 0);
  ASSERT_EQ(RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "bin", "--compress", "zx0", "hero.bmp", "-o", "packed.bin"}).status, 0);
  ASSERT_EQ(RunCliTool(dir.Path(), {"decode", "--mode", "16", "--width", "12", "plain.bin", "-o", "plain.bmp"}).status, 0);
  const ToolRun run = RunCliTool(dir.Path(), {"decode", "--mode", "16", "--width", "12", "--compress", "zx0", "packed.bin", "-o", "packed.bmp"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(dir / "packed.bmp"), Read(dir / "plain.bmp"));

  const Bytes packed = Read(dir / "packed.bin");
  struct Bad {
    const char* label;
    Bytes bytes;
    const char* english;
  };
  const Bad bad[] = {
      {"cut short", Bytes(packed.begin(), packed.end() - 2), "ends before its end mark"},
      {"offset before the start", zx0::Encode(Bytes(8, 1), {{1, 0}, {7, 5}}).bytes, "before the start"},
      {"never ends", Bytes(64, 0), "more bytes than allowed"},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.label);
    std::ofstream(dir / "bad.bin", std::ios::binary).write(reinterpret_cast<const char*>(b.bytes.data()), static_cast<std::streamsize>(b.bytes.size()));
    const ToolRun refused = RunCliTool(dir.Path(), {"decode", "--mode", "16", "--width", "12", "--compress", "zx0", "bad.bin", "-o", "bad.png"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("bad.bin"), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
    setenv("KORVANTA_LANG", "en", 1);
    const ToolRun english = RunCliTool(dir.Path(), {"decode", "--mode", "16", "--width", "12", "--compress", "zx0", "bad.bin", "-o", "bad.png"});
    unsetenv("KORVANTA_LANG");
    EXPECT_NE(english.err.find(b.english), std::string::npos) << english.err;
  }
}

// Every packed form decode reads gives the picture of the same save unpacked: the include
// file's label blocks (with masks, the size line inside the stream, and a second dialect), the
// one-file save's offset table, the one-file save packed as a whole, and a C header's arrays
// (each sprite's and mask's own, a repeat naming an earlier one, or the one array cut at its
// offsets) in every mode.
TEST(Compress, DecodeReadsEveryPackedSaveLikeItsUnpackedTwin) {
  struct Case {
    const char* label;
    const char* mode;
    std::vector<std::string> save;    // after "save --mode MODE"
    std::string file;                 // what the save writes
    std::vector<std::string> decode;  // after "decode --mode MODE"
  };
  const Case cases[] = {
      {"include, masks and sizes", "16", {"--format", "inc", "--mask", "--size", "-o", "s.inc"}, "s.inc", {"--format", "inc"}},
      {"include for sdasz80", "16", {"--format", "inc", "--syntax", "sdas", "-o", "s.inc"}, "s.inc", {"--format", "inc"}},
      {"one file, offset table", "16", {"--format", "bin", "--one-file", "--name", "All"}, "All.bin", {"--format", "bin", "--width", "12"}},
      {"one file, one stream", "16", {"--format", "maskbin", "--mask", "--one-file", "--name", "All", "--compress-bundle"}, "All.bin", {"--format", "maskbin", "--width", "12"}},
      {"C, arrays with masks", "16", {"--format", "c", "--mask", "-o", "s.h"}, "s.h", {"--format", "c"}},
      {"C, a repeat names its twin", "2", {"--format", "c", "--mask", "--dedupe", "-o", "s.h"}, "s.h", {"--format", "c"}},
      {"C, one array with masks", "4", {"--format", "c", "--mask", "--one-file", "--name", "All", "-o", "s.h"}, "s.h", {"--format", "c"}},
      {"C, one array, a repeat", "16", {"--format", "c", "--one-file", "--dedupe", "--name", "All", "-o", "s.h"}, "s.h", {"--format", "c"}},
      {"C, arrays", "4", {"--format", "c", "-o", "s.h"}, "s.h", {"--format", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder plain, packed;
    for (const TempFolder* dir : {&plain, &packed}) {
      CopyExamples(*dir);
      // Pictures of one width, so that a one-file save reads back as one sprite of all rows.
      std::filesystem::copy_file(*dir / "hero.bmp", *dir / "twin.bmp");
      std::vector<std::string> args = {"save", "--mode", c.mode};
      for (const std::string& a : c.save)
        if (dir == &packed || a != "--compress-bundle") args.push_back(a);
      if (dir == &packed) args.insert(args.begin() + 1, {"--compress", "zx0"});
      args.insert(args.end(), {"hero.bmp", "twin.bmp"});
      if (c.file != "All.bin") args.push_back("ship.bmp");
      const ToolRun saved = RunCliTool(dir->Path(), args);
      ASSERT_EQ(saved.status, 0) << saved.err;
      args = {"decode", "--mode", c.mode};
      args.insert(args.end(), c.decode.begin(), c.decode.end());
      if (dir == &packed) args.insert(args.begin() + 1, {"--compress", "zx0"});
      args.insert(args.end(), {c.file, "-o", "back.png"});
      const ToolRun decoded = RunCliTool(dir->Path(), args);
      ASSERT_EQ(decoded.status, 0) << decoded.err;
    }
    EXPECT_NE(Read(packed / c.file), Read(plain / c.file));
    EXPECT_EQ(Read(packed / "back.png"), Read(plain / "back.png"));
  }
}

// A packed include or C header whose stream is broken, or an include whose width is nowhere:
// the file and the label or array are named, nothing is written.
TEST(Compress, DecodeRefusesBrokenPackedIncludesAndHeaders) {
  TempFolder dir;
  CopyExamples(dir);
  ASSERT_EQ(RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "inc", "--compress", "zx0", "hero.bmp", "-o", "s.inc"}).status, 0);
  ASSERT_EQ(RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "c", "--compress", "zx0", "--mask", "hero.bmp", "-o", "s.h"}).status, 0);
  const std::string text = ReadWholeFile(dir / "s.inc");
  // The last byte of the stream (the end mark's) dropped; the size comment dropped.
  std::string cut = text;
  const std::size_t lineEnd = cut.find('\n', cut.rfind("DB"));
  ASSERT_NE(lineEnd, std::string::npos);
  cut.erase(cut.rfind(',', lineEnd), lineEnd - cut.rfind(',', lineEnd));
  const std::string unsized = std::regex_replace(text, std::regex("; [^\n]* pixel, ZX0\r?\n"), "");
  ASSERT_NE(unsized, text);
  // The mask array's last value dropped.
  std::string header = ReadWholeFile(dir / "s.h");
  const std::size_t maskEnd = header.find("};", header.find("hero_mask[]"));
  ASSERT_NE(maskEnd, std::string::npos);
  const std::size_t lastComma = header.rfind(',', maskEnd);
  const std::size_t valueStart = header.find_last_of(", \n", lastComma - 1) + 1;
  header.erase(valueStart, lastComma + 1 - valueStart);
  struct Bad {
    const char* label;
    std::string content;
    const char* format;
    const char* name;  // the label or array named
    const char* english;
  };
  for (const Bad& b : {Bad{"include cut short", cut, "inc", "hero", "packed data"},
                       Bad{"include without width", unsized, "inc", "hero", "--width is needed"},
                       Bad{"C mask cut short", header, "c", "hero_mask", "packed data"}}) {
    SCOPED_TRACE(b.label);
    const std::string file = std::string("bad.") + (b.format == std::string("c") ? "h" : "inc");
    std::ofstream(dir / file) << b.content;
    setenv("KORVANTA_LANG", "en", 1);
    const ToolRun refused = RunCliTool(dir.Path(), {"decode", "--mode", "16", "--format", b.format, "--compress", "zx0", file, "-o", "bad.png"});
    unsetenv("KORVANTA_LANG");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(file), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(b.name), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(b.english), std::string::npos) << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.png"));
  }
}

TEST(Compress, UnpackerCommandAndRefusedCombinations) {
  TempFolder dir;
  CopyExamples(dir);
  const ToolRun toScreen = RunCliTool(dir.Path(), {"unpacker", "--syntax", "colon", "--fast"});
  EXPECT_EQ(toScreen.status, 0);
  EXPECT_EQ(toScreen.out, Zx0UnpackerSource(kAsmColon, true));
  EXPECT_EQ(RunCliTool(dir.Path(), {"unpacker", "--syntax", "sdas", "-o", "u.s"}).status, 0);
  EXPECT_NE(ReadWholeFile(dir / "u.s").find("zx0_unpack::"), std::string::npos);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"save", "--format", "bin", "--compress", "zx0", "--compress-bundle", "hero.bmp"},
        std::vector<std::string>{"save", "--trse", "--compress", "zx0", "hero.bmp"},
        std::vector<std::string>{"save", "--compress", "lz4", "hero.bmp"},
        // The unpacker beside an include file needs packing and an include file; the palette
        // beside a binary needs a palette (Graphics 2 or 4) and a binary.
        std::vector<std::string>{"save", "--unpacker-beside", "hero.bmp"},
        std::vector<std::string>{"save", "--format", "bin", "--compress", "zx0",
                                 "--unpacker-beside", "hero.bmp"},
        std::vector<std::string>{"save", "--mode", "16", "--format", "bin", "--palette-beside",
                                 "hero.bmp"},
        std::vector<std::string>{"save", "--mode", "4", "--palette-beside", "hero.bmp"}}) {
    const ToolRun refused = RunCliTool(dir.Path(), args);
    EXPECT_EQ(refused.status, 2) << args[1];
  }
  // A packed C header's routine goes into zx0_unpack.s beside the header; standard output has
  // no beside, so the combination is refused before anything is written.
  const ToolRun toStandardOutput = RunCliTool(dir.Path(), {"save", "--mode", "16", "--format", "c", "--compress", "zx0", "-o", "-", "hero.bmp"});
  EXPECT_EQ(toStandardOutput.status, 2);
  EXPECT_EQ(toStandardOutput.out, "");
  EXPECT_NE(toStandardOutput.err.find("zx0_unpack.s"), std::string::npos) << toStandardOutput.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "zx0_unpack.s"));
}

}  // namespace
}  // namespace korvanta
