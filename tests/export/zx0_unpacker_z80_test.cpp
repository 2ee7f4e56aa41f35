// Our ZX0 unpackers, assembled by pasmo, z80asm and sdasz80 from the text we emit, run on the
// emulated Z80: every input of the round-trip table comes back byte for byte, unpacked over
// its own packed data at the margin the packer reports. The runs measure the routines' bytes
// and their T-states per unpacked byte (printed, and held to the figures in their headers).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>

#include "compress/zx0.h"
#include "compress/zx0_inputs.h"
#include "export/asm_syntax.h"
#include "export/zx0_unpacker.h"
#include "support/temp_folder.h"

#ifdef KORVANTA_HAVE_Z80EX
#include <z80ex.h>
#endif

namespace korvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing_support::TempFolder;

constexpr int kOrigin = 0x0100;

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

bool Shell(const TempFolder& dir, const std::string& command) {
  const int status =
      std::system(("cd '" + dir.Path().string() + "' && (" + command + ") > tool.log 2>&1").c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The routine's bytes as the dialect's assembler builds them at kOrigin, or nothing.
std::optional<Bytes> Assemble(int syntax, bool fast, std::string& log) {
  TempFolder dir;
  std::ofstream(dir / "unpack.asm") << Zx0UnpackerSource(syntax, fast);
  bool built = false;
  if (syntax == kAsmPasmo) {
    std::ofstream(dir / "main.asm") << " ORG " << kOrigin << "\n INCLUDE \"unpack.asm\"\n";
    built = Shell(dir, "pasmo --bin main.asm out.bin");
  } else if (syntax == kAsmColon) {
    std::ofstream(dir / "main.asm") << " ORG " << kOrigin << "\n INCLUDE \"unpack.asm\"\n";
    built = Shell(dir, "z80asm -o out.bin main.asm");
  } else {
    std::ofstream(dir / "main.s") << " .area _ZX0 (ABS)\n .org " << kOrigin << "\n .include \"unpack.asm\"\n";
    built = Shell(dir, "sdasz80 -o main.rel main.s && sdldz80 -i out.ihx main.rel");
    if (built) {
      // Intel hex to bytes from kOrigin.
      std::map<int, std::uint8_t> memory;
      std::ifstream in(dir / "out.ihx");
      std::string line;
      while (std::getline(in, line)) {
        if (line.size() < 11 || line[0] != ':' || std::stoi(line.substr(7, 2), nullptr, 16) != 0) continue;
        const int count = std::stoi(line.substr(1, 2), nullptr, 16);
        const int address = std::stoi(line.substr(3, 4), nullptr, 16);
        for (int k = 0; k < count; ++k)
          memory[address + k] = static_cast<std::uint8_t>(std::stoi(line.substr(9 + 2 * static_cast<std::size_t>(k), 2), nullptr, 16));
      }
      Bytes bytes;
      for (int a = kOrigin; memory.count(a) != 0; ++a) bytes.push_back(memory[a]);
      return bytes;
    }
  }
  log = std::string((std::istreambuf_iterator<char>(std::ifstream(dir / "tool.log").rdbuf())), {});
  if (!built) return std::nullopt;
  return ReadAll(dir / "out.bin");
}

struct Dialect {
  int syntax;
  const char* tool;
};
constexpr Dialect kDialects[] = {{kAsmPasmo, "pasmo"}, {kAsmColon, "z80asm"}, {kAsmSdas, "sdasz80"}};

TEST(Zx0Unpacker, EveryDialectBuildsTheSameRoutine) {
  for (const bool fast : {false, true}) {
    std::optional<Bytes> first;
    for (const Dialect& d : kDialects) {
      if (!Have(d.tool)) continue;
      SCOPED_TRACE(std::string(d.tool) + (fast ? " fast" : " small"));
      std::string log;
      const std::optional<Bytes> bytes = Assemble(d.syntax, fast, log);
      ASSERT_TRUE(bytes.has_value()) << log << Zx0UnpackerSource(d.syntax, fast);
      EXPECT_EQ(static_cast<int>(bytes->size()), Zx0UnpackerFiguresOf(fast).bytes);
      if (first) {
        EXPECT_EQ(*bytes, *first);
      }
      first = bytes;
    }
  }
}

#ifdef KORVANTA_HAVE_Z80EX

using Memory = std::array<std::uint8_t, 65536>;
Z80EX_BYTE ReadMemory(Z80EX_CONTEXT*, Z80EX_WORD address, int, void* memory) {
  return (*static_cast<Memory*>(memory))[address];
}
void WriteMemory(Z80EX_CONTEXT*, Z80EX_WORD address, Z80EX_BYTE value, void* memory) {
  (*static_cast<Memory*>(memory))[address] = value;
}
Z80EX_BYTE ReadPort(Z80EX_CONTEXT*, Z80EX_WORD, void*) { return 0xFF; }
void WritePort(Z80EX_CONTEXT*, Z80EX_WORD, Z80EX_BYTE, void*) {}
Z80EX_BYTE ReadInterruptVector(Z80EX_CONTEXT*, void*) { return 0xFF; }

constexpr int kOutput = 0x0400;
constexpr int kStackTop = 0x0300;

struct Z80Run {
  Bytes memoryAfter;
  long tStates = 0;
  long copyTStates = 0;  // in LDIR and LDI: moving bytes, as against reading the stream
  bool returned = false;
  int hl = 0, de = 0, sp = 0;
  int lowestSp = 0xFFFF;
};

// Unpacks in place: the output at kOutput, the packed data ending `delta` bytes after it.
Z80Run Unpack(const Bytes& routine, const zx0::Packed& packed, std::size_t size, Memory& memory) {
  memory.fill(0xC7);
  std::copy(routine.begin(), routine.end(), memory.begin() + kOrigin);
  memory[0] = 0x76;  // HALT, where the routine returns to
  const std::size_t end = kOutput + size + static_cast<std::size_t>(packed.delta);
  const std::size_t start = end - packed.bytes.size();
  std::copy(packed.bytes.begin(), packed.bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(start));
  memory[kStackTop - 2] = 0;
  memory[kStackTop - 1] = 0;
  Z80EX_CONTEXT* cpu = z80ex_create(ReadMemory, &memory, WriteMemory, &memory, ReadPort, nullptr,
                                    WritePort, nullptr, ReadInterruptVector, nullptr);
  z80ex_set_reg(cpu, regPC, kOrigin);
  z80ex_set_reg(cpu, regSP, kStackTop - 2);
  z80ex_set_reg(cpu, regHL, static_cast<Z80EX_WORD>(start));
  z80ex_set_reg(cpu, regDE, kOutput);
  Z80Run run;
  // The emulator steps over an ED prefix on its own, so the step after a moving prefix moves too.
  bool prefixMoved = false;
  while (!z80ex_doing_halt(cpu) && run.tStates < 100000000L) {
    const int pc = z80ex_get_reg(cpu, regPC);
    const bool moving = prefixMoved || (memory[static_cast<std::size_t>(pc)] == 0xED &&
                                        (memory[static_cast<std::size_t>((pc + 1) & 0xFFFF)] & 0xEF) == 0xA0);
    const int t = z80ex_step(cpu);
    run.tStates += t;
    run.lowestSp = std::min(run.lowestSp, static_cast<int>(z80ex_get_reg(cpu, regSP)));
    if (moving) run.copyTStates += t;
    prefixMoved = moving && !prefixMoved && z80ex_get_reg(cpu, regPC) == ((pc + 1) & 0xFFFF);
  }
  run.returned = z80ex_doing_halt(cpu) != 0;
  run.tStates -= 4;  // the HALT itself
  run.hl = z80ex_get_reg(cpu, regHL);
  run.de = z80ex_get_reg(cpu, regDE);
  run.sp = z80ex_get_reg(cpu, regSP);
  z80ex_destroy(cpu);
  return run;
}

TEST(Zx0Unpacker, RestoresEveryInputInPlaceOnTheZ80) {
  const bool pasmo = Have("pasmo");
  if (!pasmo) GTEST_SKIP() << "pasmo is not installed";
  for (const bool fast : {false, true}) {
    std::string log;
    const std::optional<Bytes> routine = Assemble(kAsmPasmo, fast, log);
    ASSERT_TRUE(routine.has_value()) << log;
    const Zx0UnpackerFigures figures = Zx0UnpackerFiguresOf(fast);
    for (const auto& [name, input] : zx0::test::RoundTripInputs(KORVANTA_TEST_DATA_DIR)) {
      if (input.empty()) continue;  // nothing to unpack: the routine is never called
      SCOPED_TRACE(name + (fast ? " (fast)" : " (small)"));
      const zx0::Packed packed = zx0::Compress(input);
      static Memory memory;
      const Z80Run run = Unpack(*routine, packed, input.size(), memory);
      ASSERT_TRUE(run.returned);
      EXPECT_EQ(run.sp, kStackTop);
      EXPECT_GE(run.lowestSp, kStackTop - 2 - 2) << "the headers promise 2 bytes of stack besides the CALL";
      EXPECT_EQ(run.de, kOutput + static_cast<int>(input.size()));
      EXPECT_EQ(run.hl, static_cast<int>((kOutput + input.size() + static_cast<std::size_t>(packed.delta)) & 0xFFFF));
      EXPECT_TRUE(std::equal(input.begin(), input.end(), memory.begin() + kOutput)) << "bytes differ";
      // Nothing else written but the stack below its top.
      for (int a = kStackTop; a < kOutput; ++a) ASSERT_EQ(memory[static_cast<std::size_t>(a)], 0xC7) << a;
      const double perByte = static_cast<double>(run.tStates) / static_cast<double>(input.size());
      std::cout << "[ zx0 z80 ] " << (fast ? "fast " : "small") << " " << routine->size() << " bytes, "
                << name << ": " << input.size() << " -> " << packed.bytes.size() << " bytes (delta "
                << packed.delta << "), " << run.tStates << " T-states, " << perByte << " T/byte ("
                << static_cast<double>(run.copyTStates) / static_cast<double>(input.size())
                << " moving bytes, "
                << static_cast<double>(run.tStates - run.copyTStates) / static_cast<double>(input.size())
                << " reading the stream)\n";
      // The routine's header gives these figures rounded ("about 47"); parses of the same size
      // may differ in their blocks, and so by a little in time.
      if (name == "screen rose_photo") {
        EXPECT_LT(perByte, figures.tStatesPerByte + 0.5);
      } else if (name.starts_with("screen") && name.ends_with("floyd_steinberg")) {
        EXPECT_LT(perByte, figures.ditheredTStatesPerByte + 0.5);
      }
    }
  }
}

#endif

}  // namespace
}  // namespace korvanta
