// One source for text and code: what pasmo, z80asm and sdasz80 make of the routines' text in
// their dialects is, byte for byte, what Korvanta encodes itself and runs on the machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "export/asm_syntax.h"
#include "extras/blitter.h"
#include "extras/draw_code.h"
#include "extras/z80_code.h"

#include "support/random_cells.h"

namespace korvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Goes to EncodeZ80 and, in decimal, into each wrapper source's origin line; absolute addresses in
// the routines come out equal only if both sides start at the same place.
constexpr std::uint16_t kOrigin = 4096;
// The wrappers define SPRITE_VRAM_POS with this value and the test hands EncodeZ80 the same one,
// because the routines' text refers to the symbol without defining it.
constexpr std::uint16_t kVramPos = 3840;

// A scratch directory that lives as long as the object. Pass it by reference: a copy's destructor
// would delete the directory while the original still uses it.
class Folder {
 public:
  Folder() {
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char name[] = "/tmp/korvanta-asm-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Succeeds only on exit status 0. The cd comes first so that relative names in the command, and
// tool.log, resolve inside the folder.
bool Run(const Folder& folder, const std::string& command) {
  return std::system(("cd '" + folder.File("") + "' && " + command + " > tool.log 2>&1").c_str()) ==
         0;
}

// The bytes of an Intel hex file from address from on, count of them.
Bytes IntelHexRange(const std::string& path, int from, std::size_t count) {
  std::map<int, std::uint8_t> memory;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Only data records (type 00) count. The shortest record has 11 characters: colon, length,
    // address, type and checksum. For example, :02100000AFC976 puts AF at 4096 and C9 at 4097; the
    // checksum 76 is not verified.
    if (line.size() < 11 || line[0] != ':' || line.substr(7, 2) != "00") continue;
    const int length = std::stoi(line.substr(1, 2), nullptr, 16);
    const int address = std::stoi(line.substr(3, 4), nullptr, 16);
    for (int k = 0; k < length; ++k) {
      memory[address + k] = static_cast<std::uint8_t>(
          std::stoi(line.substr(9 + 2 * static_cast<std::size_t>(k), 2), nullptr, 16));
    }
  }
  Bytes bytes;
  for (std::size_t k = 0; k < count; ++k) {
    const auto found = memory.find(from + static_cast<int>(k));
    // An address that no record covers becomes 0xEE, so the result has count bytes and those after
    // a gap keep their positions.
    bytes.push_back(found == memory.end() ? 0xEE : found->second);
  }
  return bytes;
}

// A case exists only if the build defines that tool's path; otherwise the result is empty, which
// the test reports as a failure.
std::string ToolPath(int syntax) {
  switch (syntax) {
#ifdef KORVANTA_PASMO_PATH
    case kAsmPasmo:
      return KORVANTA_PASMO_PATH;
#endif
#ifdef KORVANTA_Z80ASM_PATH
    case kAsmColon:
      return KORVANTA_Z80ASM_PATH;
#endif
#ifdef KORVANTA_SDASZ80_PATH
    case kAsmSdas:
      return KORVANTA_SDASZ80_PATH;
#endif
    default:
      return "";
  }
}

// The routine assembled by the dialect's assembler at kOrigin; nothing when it refused.
std::optional<Bytes> Assemble(const Z80Routine& routine, int syntax, std::size_t count,
                              std::string& log) {
  // Deleted on return, so the log and the output must be read into memory before then.
  Folder folder;
  const std::string tool = ToolPath(syntax);
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // assembler starts.
  std::ofstream(folder.File("r.asm")) << Z80Text(routine, syntax);
  bool ok = false;
  if (syntax == kAsmPasmo) {
    std::ofstream(folder.File("main.asm"))
        << "SPRITE_VRAM_POS EQU " << kVramPos << "\n ORG " << kOrigin << "\n INCLUDE \"r.asm\"\n";
    ok = Run(folder, "'" + tool + "' --bin main.asm out.bin");
  } else if (syntax == kAsmColon) {
    std::ofstream(folder.File("main.asm")) << "SPRITE_VRAM_POS: EQU " << kVramPos << "\n ORG "
                                           << kOrigin << "\n INCLUDE \"r.asm\"\n";
    ok = Run(folder, "'" + tool + "' -o out.bin main.asm");
  } else {
    std::ofstream(folder.File("main.s")) << " .area _KORVANTA (ABS)\n .org " << kOrigin
                                         << "\nSPRITE_VRAM_POS == " << kVramPos
                                         << "\n .include \"r.asm\"\n";
    // sdasz80 writes a relocatable file, so a link step is needed to get final bytes; the linker
    // is taken from the assembler's own directory.
    const std::string linker =
        (std::filesystem::path(tool).parent_path() / "sdldz80").string();
    ok = Run(folder, "'" + tool + "' -o main.rel main.s && '" + linker + "' -i out.ihx main.rel");
  }
  log = ReadText(folder.File("tool.log"));
  if (!ok) return std::nullopt;
  // Only the hex path uses count. The binary outputs are read whole, so surplus bytes there show
  // up as a difference.
  if (syntax == kAsmSdas) return IntelHexRange(folder.File("out.ihx"), kOrigin, count);
  return ReadBytes(folder.File("out.bin"));
}

SpriteCells Scattered(int mode, int width, int height) {
  return testing_support::RandomCells(mode, width, height, true,
                                      static_cast<unsigned>(mode * 31 + width));
}

struct NamedRoutine {
  std::string what;
  Z80Routine routine;
};

// Every kind of routine the generators write: compiled in each mode (classic and fast, shifted
// with their table, mirrored), and both blitters.
std::vector<NamedRoutine> EveryRoutine() {
  std::vector<NamedRoutine> routines;
  for (const int mode : {kGraphics2, kGraphics4, kGraphics16}) {
    // Thirteen pixels fill no whole number of bytes at 8, 4 or 2 pixels per byte, so the last byte
    // of a row is partial in each mode.
    const SpriteCells cells = Scattered(mode, 13, 5);
    const std::string name = "mode" + std::to_string(mode);
    routines.push_back({name, DrawRoutines(cells, "hero", false, Flip::None)});
    routines.push_back({name + " shifted, mirrored", DrawRoutines(cells, "hero", true, Flip::Both)});
    routines.push_back({name + " maskbin blitter", BlitterRoutine(BlitterKind::Masked, mode)});
    routines.push_back({name + " bin blitter", BlitterRoutine(BlitterKind::Plain, mode)});
  }
  return routines;
}

TEST(OneSource, EveryDialectsAssemblerMakesKorvantasOwnBytes) {
  const std::vector<NamedRoutine> routines = EveryRoutine();
  for (const int syntax : {kAsmPasmo, kAsmColon, kAsmSdas}) {
    if (ToolPath(syntax).empty()) {
      ADD_FAILURE() << "no assembler for " << DialectOf(syntax).cliName;
      continue;
    }
    for (const NamedRoutine& named : routines) {
      SCOPED_TRACE(named.what + " in " + std::string(DialectOf(syntax).cliName));
      const Bytes ours = EncodeZ80(named.routine, kOrigin, {{kSpriteVramPos, kVramPos}});
      std::string log;
      const std::optional<Bytes> theirs = Assemble(named.routine, syntax, ours.size(), log);
      // A refused source ends the whole test, with the tool's log and the text; differing bytes
      // below are recorded and the loop goes on.
      ASSERT_TRUE(theirs) << log << Z80Text(named.routine, syntax);
      EXPECT_EQ(*theirs, ours) << Z80Text(named.routine, syntax);
    }
  }
}

TEST(OneSource, EncodingRefusesWhatCannotBeEncoded) {
  Z80Routine unknown;
  // No label or passed symbol has this name, so there is no address to encode.
  unknown.AddSymbol(Z80Op::LdHlInd, "NOWHERE");
  EXPECT_THROW(EncodeZ80(unknown, 0), KorvantaError);
  Z80Routine far;
  far.Label("back").Add(Z80Op::Ret);
  // The label is at 0, RET takes 1 byte and each LD (HL),n 2, so DJNZ sits at 141 and its jump
  // counts from 143. The displacement of -143 is below the -128 a signed byte can hold.
  for (int i = 0; i < 70; ++i) far.Add(Z80Op::LdIndHlN, 1);
  far.AddSymbol(Z80Op::DjnzRel, "back");
  EXPECT_THROW(EncodeZ80(far, 0), KorvantaError);
  Z80Routine wide;
  // One more than the largest value the instruction's single operand byte can hold; it must throw
  // and not wrap to 0.
  wide.Add(Z80Op::LdAN, 256);
  EXPECT_THROW(EncodeZ80(wide, 0), KorvantaError);
}

}  // namespace
}  // namespace korvanta
