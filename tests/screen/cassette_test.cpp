// The title screen's cassette file: its headers read back field by field, its BASIC line is the
// TVC's tokens, its machine code is what pasmo makes of its text, and its payload, loaded at
// 19EFh into the emulated TVC and run from the code's start, leaves on the screen exactly the
// title screen (mode, palette, border, every pixel), plain and packed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "export/asm_syntax.h"
#include "machine/tvc_machine.h"
#include "screen/cassette.h"
#include "screen/screen.h"

namespace korvanta {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A picture with detail everywhere: blobs of colour and noise.
Bitmap Photo(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Bitmap picture(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int noise = static_cast<int>(random() % 40);
      picture.SetPixel(x, y,
                       RgbPixel{static_cast<std::uint8_t>((x * 255 / width + noise) % 256),
                                static_cast<std::uint8_t>((y * 255 / height + noise) % 256),
                                static_cast<std::uint8_t>(((x + y) % 97) * 2 + noise)});
    }
  }
  return picture;
}

TitleScreen ScreenOf(int mode, int border, bool bestPalette, int dither) {
  ScreenRequest request;
  request.graphicsMode = mode;
  request.border = border;
  request.bestPalette = bestPalette;
  Settings settings;
  settings.matchMethod = kMatchNearest;
  settings.dither = dither;
  return MakeTitleScreen(Photo(640, 300, static_cast<unsigned>(mode + 1)), request,
                         ConverterState{}, settings);
}

int Word(const Bytes& bytes, std::size_t at) { return bytes[at] | bytes[at + 1] << 8; }

TEST(Cassette, HeadersReadBackAndTheProgramShowsTheScreen) {
  struct Case {
    int mode;
    int border;
    bool packed;
  };
  for (const Case c : {Case{kGraphics2, 1, false}, Case{kGraphics4, 9, false},
                       Case{kGraphics16, 4, false}, Case{kGraphics2, 0, true},
                       Case{kGraphics4, 12, true}, Case{kGraphics16, 15, true}}) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.packed ? " packed" : " plain"));
    const TitleScreen screen = ScreenOf(c.mode, c.border, c.mode != kGraphics16, kDitherFloydSteinberg);
    const CassetteProgram program = ScreenCassetteProgram(screen, c.packed);
    const Bytes file = CassetteFile(program.payload);

    // The 128-byte block: not buffered, not protected, the file's whole blocks and the bytes
    // of the last one, zeros.
    ASSERT_GT(file.size(), 0x90u);
    EXPECT_EQ(file[0x00], 0x11);
    EXPECT_EQ(file[0x01], 0x00);
    EXPECT_EQ(Word(file, 0x02) * 128 + file[0x04], static_cast<int>(file.size()));
    EXPECT_LT(file[0x04], 128);
    for (std::size_t k = 0x05; k < 0x80; ++k) ASSERT_EQ(file[k], 0) << k;
    // The program header: a program, the whole payload's length, started when loaded.
    EXPECT_EQ(file[0x80], 0x00);
    EXPECT_EQ(file[0x81], 0x01);
    const int length = Word(file, 0x82);
    EXPECT_EQ(length, static_cast<int>(file.size()) - 0x90);
    EXPECT_EQ(length, static_cast<int>(program.payload.size()));
    EXPECT_EQ(file[0x84], 0xFF);
    for (std::size_t k = 0x85; k < 0x8F; ++k) ASSERT_EQ(file[k], 0) << k;
    EXPECT_EQ(file[0x8F], 0x00);
    EXPECT_LE(length, 26 * 1024);
    if (c.packed) {
      EXPECT_LT(program.screenDataBytes, kScreenBytes);
    }

    // Loaded as the TVC loads it, with memory as BASIC leaves it (U2 in page 2, not video).
    const Bytes payload(file.begin() + 0x90, file.begin() + 0x90 + length);
    TvcMachine machine;
    machine.Out(TvcMachine::kPagingPort, 0x70);
    machine.Out(TvcMachine::kModePort, 0x83 - (c.mode == kGraphics2 ? 2 : 0));
    machine.Load(kBasicProgramAddress, payload);
    long tStates = 0;
    const std::uint16_t loop = machine.RunToLoop(kLoaderCodeAddress, tStates);
    EXPECT_EQ(loop, program.loopAddress);
    EXPECT_EQ(machine.GraphicsMode(), c.mode);
    EXPECT_EQ(machine.BorderColour(), c.border);
    for (int k = 0; k < screen.paletteCount; ++k)
      EXPECT_EQ(machine.PaletteColour(k), screen.palette[static_cast<std::size_t>(k)]) << k;
    ASSERT_TRUE(std::equal(screen.video.begin(), screen.video.end(), machine.Video().begin()));
    const Bitmap shown = machine.RenderScreen();
    const Bitmap expected = RenderTitleScreen(screen);
    for (int y = 0; y < TvcMachine::kScreenHeight; ++y) {
      ASSERT_TRUE(std::equal(shown.Row(y), shown.Row(y) + 3 * TvcMachine::kScreenWidth,
                             expected.Row(y)))
          << "line " << y;
    }
  }
}

// "1 PRINT USR(6659)": length, line number 1, PRINT (DDh), a blank, the letters of USR (a
// function is stored by its name), '(' (96h), the digits, ')' (95h), FFh ending the line, 00h
// ending the program, then zeros up to the code at 1A03h.
TEST(Cassette, TheBasicLineIsTheTvcsTokens) {
  const Bytes expected = {0x0F, 0x01, 0x00, 0xDD, ' ', 'U', 'S', 'R', 0x96, '6', '6', '5', '9',
                          0x95, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(BasicLauncher(), expected);
  EXPECT_EQ(kBasicProgramAddress + expected.size(), kLoaderCodeAddress);
}

TEST(Cassette, ALargerPayloadIsRefusedWithItsSize) {
  EXPECT_NO_THROW(CassetteFile(Bytes(26 * 1024, 0)));
  try {
    CassetteFile(Bytes(26 * 1024 + 1, 0));
    FAIL() << "not refused";
  } catch (const KorvantaError& error) {
    EXPECT_NE(error.Text().Hungarian().find("26625"), std::string::npos)
        << error.Text().Hungarian();
    EXPECT_NE(error.Text().Hungarian().find("--compress zx0"), std::string::npos)
        << error.Text().Hungarian();
  }
}

#ifdef KORVANTA_PASMO_PATH
TEST(Cassette, PasmoMakesTheSameMachineCode) {
  for (const bool packed : {false, true}) {
    const TitleScreen screen = ScreenOf(kGraphics4, 3, true, kDitherNone);
    const Z80Routine routine = ScreenShowRoutine(screen, packed, 0x2000);
    const Bytes ours = EncodeZ80(routine, kLoaderCodeAddress);
    char name[] = "/tmp/korvanta-cas-XXXXXX";
    const std::string folder = mkdtemp(name);
    std::ofstream(folder + "/main.asm")
        << " ORG " << kLoaderCodeAddress << "\n" << Z80Text(routine, kAsmPasmo);
    const std::string command = "cd '" + folder + "' && '" KORVANTA_PASMO_PATH
                                "' --bin main.asm out.bin > log.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << Z80Text(routine, kAsmPasmo);
    std::ifstream in(folder + "/out.bin", std::ios::binary);
    const Bytes theirs{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(theirs, ours) << Z80Text(routine, kAsmPasmo);
    std::filesystem::remove_all(folder);
  }
}
#endif

// What the picture leaves free is one value, the border's, even where dithering runs next to
// it.
TEST(TitleScreen, TheFreePartIsTheBorderColourWhole) {
  for (const int mode : {kGraphics2, kGraphics4, kGraphics16}) {
    SCOPED_TRACE(mode);
    const TitleScreen screen = ScreenOf(mode, 1, true, kDitherFloydSteinberg);
    // 640 x 300 in contain: the picture spans the width, 300 * 512 / 640 = 240 units = 120
    // lines in the middle; lines 0..59 and 180..239 are free.
    const std::vector<std::uint8_t> top(screen.video.begin(), screen.video.begin() + 64 * 60);
    const std::vector<std::uint8_t> bottom(screen.video.begin() + 64 * 180, screen.video.end());
    for (const std::uint8_t byte : top) ASSERT_EQ(byte, top.front());
    for (const std::uint8_t byte : bottom) ASSERT_EQ(byte, top.front());
    const Bitmap shown = RenderTitleScreen(screen);
    const std::uint8_t* corner = shown.Row(0);
    EXPECT_EQ((RgbPixel{corner[0], corner[1], corner[2]}), TvcRgb(1));
  }
}

}  // namespace
}  // namespace korvanta
