#include "screen/cassette.h"

#include "compress/zx0.h"
#include "core/errors.h"
#include "export/zx0_unpacker.h"
#include "machine/tvc_machine.h"

namespace korvanta {
namespace {

// TVC BASIC's tokens (its keyword table counts down from FEh): PRINT, '(' and ')'. A function
// such as USR is stored by its letters.
constexpr std::uint8_t kTokenPrint = 0xDD;
constexpr std::uint8_t kTokenOpen = 0x96;
constexpr std::uint8_t kTokenClose = 0x95;
constexpr std::uint8_t kEndOfLine = 0xFF;

constexpr std::uint8_t kPagingPort = 0x02;
// Port 2 after BASIC's start is 70h (U0, U1, U2, SYS); 50h puts the video memory in page 2
// instead of U2, the program and the stack staying where they are.
constexpr std::uint8_t kPagingVideoInPage2 = 0x50;
constexpr std::uint16_t kPagingCopyAddress = 0x0003;  // P_SAVE, which the system restores from
constexpr std::uint8_t kVideoBankPort = 0x0F;         // the 64k+'s video banks (others ignore it)
constexpr std::uint8_t kCrtcAddressPort = 0x70;
constexpr std::uint8_t kCrtcDataPort = 0x71;
// Port 6: bits 0-1 the mode, 2-5 the sound's amplitude (0), 7 the printer strobe (kept high).
constexpr std::uint8_t kModeBase = 0x80;

const char* const kUnpackerName = "zx0_unpack";

void AddUnpacker(Z80Routine& routine) {
  for (const Zx0UnpackerLine& line : Zx0UnpackerLines(false)) {
    std::string code;
    for (const char c : line.code) {
      if (c == '@') {
        code += kUnpackerName;
      } else if (c != '#') {
        code += c;
      }
    }
    Z80Instruction instruction = ParseZ80Instruction(code);
    if (line.label == "@") {
      routine.Label(kUnpackerName);
    } else if (!line.label.empty()) {
      routine.Label(kUnpackerName + std::string(line.label));
    }
    if (instruction.symbol.empty()) {
      routine.Add(instruction.op, instruction.value);
    } else {
      routine.AddSymbol(instruction.op, instruction.symbol);
    }
  }
}

}  // namespace

std::vector<std::uint8_t> BasicLauncher() {
  const std::string address = std::to_string(kLoaderCodeAddress);
  std::vector<std::uint8_t> body{kTokenPrint, ' ', 'U', 'S', 'R', kTokenOpen};
  for (const char digit : address) body.push_back(static_cast<std::uint8_t>(digit));
  body.push_back(kTokenClose);
  body.push_back(kEndOfLine);
  std::vector<std::uint8_t> program;
  program.push_back(static_cast<std::uint8_t>(3 + body.size()));  // length, line number, body
  program.push_back(1);  // line 1
  program.push_back(0);
  program.insert(program.end(), body.begin(), body.end());
  program.push_back(0);  // the end of the program
  // A few zeros between the program's end and the code: RUN sets up the (empty) variable area
  // there.
  program.resize(kLoaderCodeAddress - kBasicProgramAddress, 0);
  return program;
}

Z80Routine ScreenShowRoutine(const TitleScreen& screen, bool packed, std::uint16_t dataAddress) {
  const int mode = screen.graphicsMode;
  Z80Routine r;
  r.Comment(" Shows a title screen; never returns (interrupts stay off, so nothing of the");
  r.Comment(" system redraws the border or pages memory behind its back).");
  r.Add(Z80Op::Di);
  r.Add(Z80Op::LdAN, kPagingVideoInPage2);
  r.Add(Z80Op::LdIndNNA, kPagingCopyAddress);
  r.Add(Z80Op::OutNA, kPagingPort);
  r.Add(Z80Op::LdAN, 0).Add(Z80Op::OutNA, kVideoBankPort);
  // The display starts at the first byte of the video memory.
  for (const int crtcRegister : {12, 13}) {
    r.Add(Z80Op::LdAN, crtcRegister).Add(Z80Op::OutNA, kCrtcAddressPort);
    r.Add(Z80Op::LdAN, 0).Add(Z80Op::OutNA, kCrtcDataPort);
  }
  r.Add(Z80Op::LdAN, kModeBase | (mode == kGraphics2 ? 0 : mode == kGraphics4 ? 1 : 2));
  r.Add(Z80Op::OutNA, TvcMachine::kModePort);
  for (int k = 0; k < screen.paletteCount; ++k) {
    r.Add(Z80Op::LdAN, TvcMachine::PaletteValue(screen.palette[static_cast<std::size_t>(k)]));
    r.Add(Z80Op::OutNA, TvcMachine::kPalettePort + k);
  }
  r.Add(Z80Op::LdAN, TvcMachine::BorderValue(screen.border));
  r.Add(Z80Op::OutNA, TvcMachine::kBorderPort);
  r.Add(Z80Op::LdHlNN, dataAddress);
  r.Add(Z80Op::LdDeNN, TvcMachine::kVideoAddress);
  if (packed) {
    r.AddSymbol(Z80Op::CallNN, kUnpackerName);
  } else {
    r.Add(Z80Op::LdBcNN, static_cast<int>(kScreenBytes));
    r.Add(Z80Op::Ldir);
  }
  r.Label("shown").AddSymbol(Z80Op::JrRel, "shown");
  if (packed) AddUnpacker(r);
  return r;
}

CassetteProgram ScreenCassetteProgram(const TitleScreen& screen, bool packed) {
  std::vector<std::uint8_t> data = screen.video;
  if (packed) data = zx0::Compress(screen.video).bytes;
  // The code's size does not depend on the data's address.
  const std::size_t codeBytes = EncodeZ80(ScreenShowRoutine(screen, packed, 0), 0).size();
  const auto dataAddress = static_cast<std::uint16_t>(kLoaderCodeAddress + codeBytes);
  const Z80Routine routine = ScreenShowRoutine(screen, packed, dataAddress);
  CassetteProgram program;
  program.payload = BasicLauncher();
  const std::vector<std::uint8_t> code = EncodeZ80(routine, kLoaderCodeAddress);
  program.payload.insert(program.payload.end(), code.begin(), code.end());
  program.payload.insert(program.payload.end(), data.begin(), data.end());
  program.loopAddress = Z80Labels(routine, kLoaderCodeAddress).at("shown");
  program.screenDataBytes = data.size();
  return program;
}

std::vector<std::uint8_t> CassetteFile(const std::vector<std::uint8_t>& payload) {
  if (payload.size() > kMaxCassettePayload) {
    throw KorvantaError("ECassetteError", Message(MessageId::CassetteTooLarge, payload.size()));
  }
  const std::size_t fileBytes = kCassetteHeaderBytes + payload.size();
  std::vector<std::uint8_t> file(kCassetteHeaderBytes, 0);
  file[0x00] = 0x11;  // not buffered
  file[0x01] = 0x00;  // not protected
  file[0x02] = static_cast<std::uint8_t>((fileBytes / 128) & 0xFF);
  file[0x03] = static_cast<std::uint8_t>((fileBytes / 128) >> 8);
  file[0x04] = static_cast<std::uint8_t>(fileBytes % 128);
  file[0x80] = 0x00;
  file[0x81] = 0x01;  // a program
  file[0x82] = static_cast<std::uint8_t>(payload.size() & 0xFF);
  file[0x83] = static_cast<std::uint8_t>(payload.size() >> 8);
  file[0x84] = 0xFF;  // started when loaded
  file[0x8F] = 0x00;  // version
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

}  // namespace korvanta
