// Pre-shifted and mirrored copies written by the save, read back with the project's own decoder:
// each phase is the plainly saved sprite moved right by the phase, transparent where it moved
// in; each mirror is the plainly saved sprite mirrored, pixel for pixel, in every mode and at
// odd widths, in every output kind and packed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_tool.h"
#include "compress/zx0.h"
#include "core/file_output.h"
#include "core/types.h"
#include "extras/decode.h"
#include "support/bmp_builder.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

struct CopyCase {
  const char* label;
  int mode;
  int width;  // odd everywhere: a partial last byte, and Graphics 16 pixels change places
  std::string format;
  std::string flip;
  bool shifts;
  bool packed = false;
  friend void PrintTo(const CopyCase& c, std::ostream* out) { *out << c.label; }
};

constexpr int kHeight = 5;

int PerByte(int mode) { return mode == 2 ? 8 : mode == 4 ? 4 : 2; }
int GraphicsMode(int mode) { return mode == 2 ? kGraphics2 : mode == 4 ? kGraphics4 : kGraphics16; }

std::vector<std::uint8_t> Bytes(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  return {text.begin(), text.end()};
}

// The sprites a save wrote into folder, by name (pic, pic_s1, pic_h_s0, ...).
std::map<std::string, DecodedSprite> ReadSaved(const fs::path& folder, const CopyCase& c,
                                               const std::vector<std::string>& suffixes) {
  DecodeRequest request;
  request.graphicsMode = GraphicsMode(c.mode);
  request.mask = true;
  std::map<std::string, DecodedSprite> sprites;
  if (c.format == "inc" || c.format == "c") {
    request.layout = c.format == "inc" ? SpriteFileLayout::Include : SpriteFileLayout::CHeader;
    const SpriteFile file =
        ReadSprites(Bytes((folder / (c.format == "inc" ? "pic.inc" : "pic.h")).string()), request);
    for (const DecodedSprite& sprite : file.sprites) sprites[sprite.name] = sprite;
    return sprites;
  }
  request.layout = c.format == "bin" ? SpriteFileLayout::Bin : SpriteFileLayout::MaskBin;
  for (const std::string& suffix : suffixes) {
    const std::string name = "pic" + suffix;
    request.width = suffix.find("_s") != std::string::npos
                        ? (c.width / PerByte(c.mode) + 2) * PerByte(c.mode)
                        : c.width;
    // Each packed file is one stream of its own.
    const auto read = [&](const std::string& file) {
      const std::vector<std::uint8_t> bytes = Bytes((folder / file).string());
      return c.packed ? zx0::Decompress(bytes) : bytes;
    };
    std::optional<std::vector<std::uint8_t>> mask;
    if (c.format == "bin") mask = read(name + "-Mask.bin");
    const SpriteFile file = ReadSprites(read(name + ".bin"), request, mask);
    EXPECT_EQ(file.sprites.size(), 1u) << name;
    sprites[name] = file.sprites.front();
    sprites[name].name = name;
  }
  return sprites;
}

Bitmap Picture(const DecodedSprite& sprite, int mode) {
  return DecodeSpriteBytes(sprite.bytes, sprite.width, GraphicsMode(mode),
                           DefaultDecodeColours(GraphicsMode(mode)), true);
}

class SavedCopies : public ::testing::TestWithParam<CopyCase> {};

TEST_P(SavedCopies, DecodeToThePlainSpriteMovedAndMirrored) {
  const CopyCase& c = GetParam();
  TempFolder scratch;
  const fs::path plain = scratch.Path() / "plain";
  const fs::path copies = scratch.Path() / "copies";
  for (const fs::path& folder : {plain, copies}) {
    fs::create_directories(folder);
    // Every value of the mode and the masked one (index 0: the transparent colour, slot 0, dark)
    // scattered, so a pixel out of place shows.
    WriteWholeFile((folder / "pic.bmp").string(),
                   [&] {
                     const std::vector<std::uint8_t> bytes = testing_support::EncodeTestBmp(
                         4, c.width, kHeight, [](int x, int y) {
                           static const std::uint32_t kValues[] = {0, 1, 2, 3, 9, 14, 0, 7};
                           return kValues[(x * 3 + y * 5 + x * y) % 8];
                         });
                     return std::string(bytes.begin(), bytes.end());
                   }());
  }
  std::vector<std::string> save = {"save",   "--quiet", "--mode", std::to_string(c.mode),
                                   "--format", c.format, "--mask", "-o"};
  save.push_back(c.format == "inc" ? "pic.inc" : c.format == "c" ? "pic.h" : ".");
  if (c.packed) save.insert(save.end(), {"--compress", "zx0"});
  save.push_back("pic.bmp");
  testing_support::ToolRun run = testing_support::RunCliTool(plain, save);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> withCopies = save;
  withCopies.insert(withCopies.begin() + 1, {"--flip", c.flip});
  if (c.shifts) withCopies.insert(withCopies.begin() + 1, "--shifts");
  run = testing_support::RunCliTool(copies, withCopies);
  ASSERT_EQ(run.status, 0) << run.err;

  const DecodedSprite source = ReadSaved(plain, c, {""}).at("pic");
  const Bitmap original = Picture(source, c.mode);
  // The copies in the order they are written: the sprite, then its mirror, each in phases.
  std::vector<std::string> suffixes;
  for (const std::string& turn : {std::string(), "_" + c.flip}) {
    if (!c.shifts) suffixes.push_back(turn);
    for (int phase = 0; c.shifts && phase < PerByte(c.mode); ++phase)
      suffixes.push_back(turn + "_s" + std::to_string(phase));
  }
  const std::map<std::string, DecodedSprite> saved = ReadSaved(copies, c, suffixes);
  ASSERT_EQ(saved.size(), suffixes.size());
  for (const std::string& suffix : suffixes) {
    SCOPED_TRACE("pic" + suffix);
    ASSERT_TRUE(saved.count("pic" + suffix));
    const DecodedSprite& copy = saved.at("pic" + suffix);
    const bool mirrored = suffix.starts_with("_" + c.flip);
    const bool h = mirrored && c.flip != "v";
    const bool v = mirrored && c.flip != "h";
    const int phase = c.shifts ? std::stoi(suffix.substr(suffix.rfind('s') + 1)) : 0;
    if (suffix.empty()) {
      // The plain copy beside a mirror is the plain save's bytes.
      EXPECT_EQ(copy.bytes.sprite, source.bytes.sprite);
      EXPECT_EQ(copy.bytes.mask, source.bytes.mask);
    }
    if (c.shifts) {
      EXPECT_EQ(copy.bytes.bytesPerRow, source.bytes.bytesPerRow + 1);
    } else {
      EXPECT_EQ(copy.bytes.bytesPerRow, source.bytes.bytesPerRow);
    }
    ASSERT_EQ(copy.bytes.height, kHeight);
    const Bitmap picture = Picture(copy, c.mode);
    // Without phases the pixels past the sprite's width are the plain save's padding.
    const int checked = c.shifts ? picture.Width() : c.width;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < checked; ++x) {
        const int moved = x - phase;
        if (moved < 0 || moved >= c.width) {
          EXPECT_EQ(picture.Alpha(x, y), 0) << x << "," << y;
          continue;
        }
        const int fromX = h ? c.width - 1 - moved : moved;
        const int fromY = v ? kHeight - 1 - y : y;
        ASSERT_EQ(picture.Alpha(x, y), original.Alpha(fromX, fromY)) << x << "," << y;
        if (original.Alpha(fromX, fromY) != 0) {
          EXPECT_EQ(picture.DisplayColor(x, y), original.DisplayColor(fromX, fromY))
              << x << "," << y;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryModeAndOutput, SavedCopies,
    ::testing::Values(CopyCase{"g16_inc_shifts_h", 16, 7, "inc", "h", true},
                      CopyCase{"g4_maskbin_shifts_hv", 4, 9, "maskbin", "hv", true},
                      CopyCase{"g2_bin_shifts_v", 2, 13, "bin", "v", true},
                      CopyCase{"g4_c_shifts_v", 4, 9, "c", "v", true},
                      CopyCase{"g16_bin_mirror_hv", 16, 7, "bin", "hv", false},
                      CopyCase{"g2_inc_mirror_h", 2, 13, "inc", "h", false},
                      CopyCase{"g4_c_mirror_h", 4, 9, "c", "h", false},
                      // Each copy its own packed stream, in its own file or block.
                      CopyCase{"g16_bin_packed_shifts_h", 16, 7, "bin", "h", true, true},
                      CopyCase{"g4_maskbin_packed_shifts_hv", 4, 9, "maskbin", "hv", true, true}),
    [](const auto& info) { return std::string(info.param.label); });

// The one-file save holds every copy in the order of the files (each copy's sprite, then its
// mask); a file named on the command line gets its copies beside it, named after it.
TEST(SavedCopyFiles, OneFileHoldsTheCopiesInOrderAndANamedFileGetsThemBeside) {
  TempFolder scratch;
  const std::vector<std::uint8_t> picture =
      testing_support::EncodeTestBmp(4, 9, 3, [](int x, int y) { return (x + 2 * y) % 4; });
  WriteWholeFile(scratch / "pic.bmp", std::string(picture.begin(), picture.end()));
  const std::vector<std::string> common = {"--quiet", "--mode",   "4",    "--format", "bin",
                                           "--mask",  "--shifts", "--flip", "h"};
  const auto save = [&](std::vector<std::string> output) {
    std::vector<std::string> args = {"save"};
    args.insert(args.end(), common.begin(), common.end());
    args.insert(args.end(), output.begin(), output.end());
    args.push_back("pic.bmp");
    const testing_support::ToolRun run = testing_support::RunCliTool(scratch.Path(), args);
    EXPECT_EQ(run.status, 0) << run.err;
  };
  save({"-o", "."});
  save({"--one-file", "-o", "all.bin"});
  save({"-o", "hero.bin"});
  std::string expected;
  for (const std::string turn : {"", "_h"}) {
    for (int phase = 0; phase < 4; ++phase) {
      const std::string suffix = turn + "_s" + std::to_string(phase);
      const std::string sprite = ReadWholeFile(scratch / ("pic" + suffix + ".bin"));
      const std::string mask = ReadWholeFile(scratch / ("pic" + suffix + "-Mask.bin"));
      EXPECT_EQ(sprite.size(), 4u * 3u) << suffix;  // 9 pixels: 3 bytes, one more for phases
      expected += sprite + mask;
      EXPECT_EQ(ReadWholeFile(scratch / ("hero" + suffix + ".bin")), sprite) << suffix;
      EXPECT_EQ(ReadWholeFile(scratch / ("hero" + suffix + "-Mask.bin")), mask) << suffix;
    }
  }
  EXPECT_EQ(ReadWholeFile(scratch / "all.bin"), expected);
  EXPECT_FALSE(fs::exists(scratch / "hero.bin"));
}

}  // namespace
}  // namespace korvanta
