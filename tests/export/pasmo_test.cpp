// The include files through a real Z80 assembler (Debian's pasmo): every DB line must assemble,
// and the bytes must be those that the binary save writes for the same pictures.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/packing/packing.h"
#include "export/export_test_support.h"
#include "export/save_driver.h"

namespace korvanta {
namespace {

using testing::Bytes;
using testing::operator+;
using testing::TempDir;

bool HavePasmo() {
  return std::system("command -v pasmo >/dev/null 2>&1") == 0;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct Picture {
  std::string title;
  int width;
  int height;
  int bitsPerPixel;
};

// Widths that leave a partial byte in every mode, a 4-bit and a 24-bit picture.
const std::vector<Picture> kPictures = {{"p1", 13, 5, 4}, {"p2", 7, 3, 24}, {"p3", 20, 2, 4}};

struct PasmoCase {
  std::string label;
  int graphicsMode;
  bool mask;
  bool size;
  int pictures;      // the first 1 or 3 of kPictures
  std::string name;  // typed into the sprite name field
  friend void PrintTo(const PasmoCase& c, std::ostream* out) { *out << c.label; }
};

class Pasmo : public ::testing::TestWithParam<PasmoCase> {};

TEST_P(Pasmo, AssembledIncludeEqualsTheBinarySave) {
  if (!HavePasmo()) GTEST_SKIP() << "pasmo is not installed";
  const PasmoCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < c.pictures; ++i) {
    const Picture& p = kPictures[static_cast<std::size_t>(i)];
    const std::string path = dir / (p.title + ".bmp");
    testing::WriteBytes(
        path, testing::EncodeTestBmp(p.bitsPerPixel, p.width, p.height,
                                     [](int x, int y) -> std::uint32_t {
                                       const auto v = static_cast<std::uint32_t>(x * 37 + y * 101);
                                       return (v * 2654435761u) >> 8;
                                     }));
    paths.push_back(path);
  }
  std::filesystem::create_directory(dir.Path() / "bin");

  ConverterState state;
  Settings settings;
  testing::ScriptedUi ui;
  settings.graphicsMode = c.graphicsMode;
  settings.withMask = c.mask;
  settings.saveWidthAndHeight = c.size;
  ASSERT_TRUE(testing::OpenPictures(state, settings, ui, paths, c.name));
  ui.saveAnswer = dir / "x.inc";
  SaveSprites(state, settings, ui, false);
  // The same pictures as sprite and mask files, in a folder of their own.
  settings.exportMode = kExportBin;
  settings.withMask = true;
  settings.binaryOutputFolder = dir / "bin/";
  if (c.graphicsMode != kGraphics16) settings.paletteOutputFile = dir / "bin/palette.bin";
  SaveSprites(state, settings, ui, false);
  ASSERT_EQ(ui.Texts("message"), std::vector<std::string>{});

  Bytes expected;
  for (int i = 0; i < c.pictures; ++i) {
    const Picture& p = kPictures[static_cast<std::size_t>(i)];
    if (c.size) {
      expected.push_back(static_cast<std::uint8_t>(BytesPerRow(p.width, c.graphicsMode)));
      expected.push_back(static_cast<std::uint8_t>(p.height));
    }
    expected = expected + testing::ReadBytes(dir.Path() / "bin" / (p.title + ".bin"));
    if (c.mask)
      expected = expected + testing::ReadBytes(dir.Path() / "bin" / (p.title + "-Mask.bin"));
  }
  // Graphics 2 and 4: the palette register values close the data, as the palette file has them.
  if (c.graphicsMode != kGraphics16) {
    const Bytes palette = testing::ReadBytes(dir.Path() / "bin" / "palette.bin");
    EXPECT_EQ(palette.size(), c.graphicsMode == kGraphics2 ? 2u : 4u);
    expected = expected + palette;
  }

  {
    std::ofstream main(dir / "main.asm", std::ios::binary);
    main << "        ORG 0\r\n        INCLUDE \"x.inc\"\r\n";
  }
  const std::string command =
      "cd " + Quote(dir.Path().string()) + " && pasmo --bin main.asm out.bin > pasmo.log 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << testing::ReadText(dir / "pasmo.log") << testing::ReadText(dir / "x.inc");
  EXPECT_EQ(testing::ReadBytes(dir / "out.bin"), expected) << testing::ReadText(dir / "x.inc");
}

INSTANTIATE_TEST_SUITE_P(
    Includes, Pasmo,
    ::testing::Values(PasmoCase{"g2_plain_one", kGraphics2, false, false, 1, "Hero"},
                      PasmoCase{"g4_mask_size_one", kGraphics4, true, true, 1, "Hero"},
                      PasmoCase{"g16_mask_size_one_long_name", kGraphics16, true, true, 1,
                                "Abcdefghijklmnopq"},
                      PasmoCase{"g2_mask_three", kGraphics2, true, false, 3, "my hero"},
                      PasmoCase{"g4_size_three", kGraphics4, false, true, 3, "Hero"},
                      PasmoCase{"g16_mask_size_three_longest_name", kGraphics16, true, true, 3,
                                "Abcdefghijklmnopqrst"}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace korvanta
