// The sprite writers on pictures built in memory: line layout of the include file, byte
// order of the binary files, the TRSE header and its limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "core/file_output.h"
#include "core/text_encoding.h"
#include "export/asm_writer.h"
#include "export/bin_writer.h"
#include "export/export_test_support.h"
#include "export/packed_output.h"
#include "export/sprite_names.h"
#include "export/trse_writer.h"
#include "image/bitmap.h"

namespace korvanta {
namespace {

using testing::Bytes;
using testing::TempDir;

// A 4-bit picture whose colour indexes are the given rows (top first).
Bitmap IndexedPicture(const std::vector<std::vector<int>>& rows) {
  Bitmap picture(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()),
                 PixelFormat::Indexed4);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      picture.SetIndex(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    }
  }
  return picture;
}

Bitmap UniformPicture(int width, int height, int index) {
  return IndexedPicture(std::vector<std::vector<int>>(
      static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width), index)));
}

PackingContext Context(int graphicsMode, int transparentColor = 0) {
  PackingContext context;
  context.graphicsMode = graphicsMode;
  context.transparentColor = transparentColor;
  return context;
}

// --- labels ----------------------------------------------------------------------------------

TEST(SpriteNames, TrimmedFieldWithUnderscoresOrSprite) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "Sprite"},   {"   \t ", "Sprite"},   {" my hero ", "my_hero"},
      {"a  b", "a__b"}, {"\x01Hős\r\n", "Hős"}, {"x.y-z", "x.y-z"},
  };
  for (const auto& [field, label] : cases) EXPECT_EQ(GetSpriteName(field), label) << field;
  EXPECT_EQ(PadRight("Hős", 5), "Hős  ");
  EXPECT_EQ(PadRight("Hero", 3), "Hero");
}

// --- TRSE header ---------------------------------------------------------------------------

struct RowBytesCase {
  int graphicsMode;
  int width;
  int expected;  // -1: ERangeError, -2: EIntOverflow
};

class TrseRowBytes : public ::testing::TestWithParam<RowBytesCase> {};

TEST_P(TrseRowBytes, FitsTheByteOrFailsWithTheRightKind) {
  const RowBytesCase& c = GetParam();
  if (c.expected >= 0) {
    EXPECT_EQ(GetTrseRowBytes(c.width, c.graphicsMode), c.expected);
  } else if (c.expected == -1) {
    EXPECT_THROW(GetTrseRowBytes(c.width, c.graphicsMode), ERangeError);
  } else {
    EXPECT_THROW(GetTrseRowBytes(c.width, c.graphicsMode), EIntOverflow);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TrseRowBytes,
    ::testing::Values(RowBytesCase{kGraphics2, 1, 1}, RowBytesCase{kGraphics2, 8, 1},
                      RowBytesCase{kGraphics2, 9, 2}, RowBytesCase{kGraphics4, 10, 3},
                      RowBytesCase{kGraphics16, 510, 255}, RowBytesCase{kGraphics16, 511, -2},
                      RowBytesCase{kGraphics16, 512, -1}, RowBytesCase{kGraphics16, 513, -1},
                      RowBytesCase{kGraphics4, 1020, 255}, RowBytesCase{kGraphics4, 1021, -2},
                      RowBytesCase{kGraphics4, 1023, -2}, RowBytesCase{kGraphics4, 1024, -1},
                      RowBytesCase{kGraphics2, 2040, 255}, RowBytesCase{kGraphics2, 2041, -2},
                      RowBytesCase{kGraphics2, 2048, -1}));

TEST(TrseHeader, TypeRowBytesAndHeightCappedAt255) {
  TempDir dir;
  const std::string path = dir / "h.bin";
  BinFile out;
  out.Open(path);
  WriteTrseHeader(out, UniformPicture(10, 2, 0), kGraphics4, true);
  WriteTrseHeader(out, UniformPicture(8, 8, 0), kGraphics2, false);
  WriteTrseHeader(out, UniformPicture(2, 300, 0), kGraphics16, false);
  out.Close();
  EXPECT_EQ(testing::ReadBytes(path), (Bytes{2, 3, 2, 1, 1, 8, 1, 1, 255}));
}

TEST(TrseHeader, TooWideLeavesTheTypeByteAlone) {
  TempDir dir;
  const std::string path = dir / "w.bin";
  BinFile out;
  out.Open(path);
  EXPECT_THROW(WriteTrseHeader(out, UniformPicture(511, 1, 0), kGraphics16, true), EIntOverflow);
  out.Close();
  EXPECT_EQ(testing::ReadBytes(path), (Bytes{2}));
}

// --- binary writers --------------------------------------------------------------------------

TEST(BinWriters, MaskByteGoesBeforeItsSpriteByteAndPartialBytesHoldZeroBits) {
  // Graphics 16, black transparent, 3 pixels: the third pixel alone in the last byte pair.
  const Bitmap picture = IndexedPicture({{9, 0, 14}, {0, 15, 0}});
  TempDir dir;
  const std::string interleaved = dir / "i.bin";
  const std::string spriteOnly = dir / "s.bin";
  const std::string maskOnly = dir / "m.bin";
  BinFile out;
  out.Open(interleaved);
  WriteBinSprite(out, picture, Context(kGraphics16), true);
  out.Open(spriteOnly);
  WriteBinSprite(out, picture, Context(kGraphics16), false);
  out.Open(maskOnly);
  WriteBinMask(out, picture, Context(kGraphics16));
  out.Close();
  // Row 0: 9 left (130), 0 right (mask 85); 14 left (168) alone. Row 1: 0 left (mask 170),
  // 15 right (85); 0 left alone (mask 170).
  EXPECT_EQ(testing::ReadBytes(interleaved), (Bytes{85, 130, 0, 168, 170, 85, 170, 0}));
  EXPECT_EQ(testing::ReadBytes(spriteOnly), (Bytes{130, 168, 85, 0}));
  EXPECT_EQ(testing::ReadBytes(maskOnly), (Bytes{85, 0, 170, 170}));
}

TEST(BinWriters, EveryRowStartsANewByte) {
  // Graphics 2, 9 pixels a row: two bytes a row, the ninth pixel in bit 7 of the second.
  const Bitmap picture =
      IndexedPicture({{15, 0, 0, 0, 0, 0, 0, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 0, 0}});
  TempDir dir;
  const std::string path = dir / "g2.bin";
  BinFile out;
  out.Open(path);
  WriteBinSprite(out, picture, Context(kGraphics2), false);
  WriteBinMask(out, picture, Context(kGraphics2));
  out.Close();
  EXPECT_EQ(testing::ReadBytes(path), (Bytes{129, 128, 0, 0, 126, 0, 255, 128}));
}

// --- assembler writer ----------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(AsmWriter, SeveralFilesLayoutHasNoBlocksAndTheSizeLineCarriesTheFullHeight) {
  const Bitmap picture = UniformPicture(17, 480, 15);  // Graphics 2: three bytes a row
  TempDir dir;
  const std::string path = dir / "x.inc";
  TextFile out;
  out.Open(path);
  WriteAsmSprite(out, picture, Context(kGraphics2), "Tall", true, false);
  WriteAsmSprite(out, IndexedPicture({{15, 0}}), Context(kGraphics2), "Small", false, false);
  out.Close();
  const std::vector<std::string> lines = Lines(testing::ReadText(path));
  ASSERT_EQ(lines.size(), 482u);
  EXPECT_EQ(lines[0], "Tall                 DB 3,480 ;sprite width, height");
  EXPECT_EQ(lines[1], "                     DB 255,255,128");
  EXPECT_EQ(lines[480], "                     DB 255,255,128");
  EXPECT_EQ(lines[481], "Small                DB 128");
}

struct LabelCase {
  std::string name;
  std::string spriteLine;
  std::string maskLine;
  friend void PrintTo(const LabelCase& c, std::ostream* out) { *out << c.name; }
};

class AsmLabels : public ::testing::TestWithParam<LabelCase> {};

// Labels shorter than the 21-character column are padded to it; a label that fills it gets one
// blank so that "DB" stays a word of its own.
TEST_P(AsmLabels, FirstRowOfSpriteAndMask) {
  const LabelCase& c = GetParam();
  TempDir dir;
  const std::string path = dir / "x.inc";
  TextFile out;
  out.Open(path);
  const Bitmap picture = IndexedPicture({{1, 0, 0, 0}});
  WriteAsmSprite(out, picture, Context(kGraphics4), c.name, false, false);
  WriteAsmMask(out, picture, Context(kGraphics4), c.name, false);
  out.Close();
  const std::vector<std::string> lines = Lines(Cp1250ToUtf8(testing::ReadText(path)));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], c.spriteLine);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], c.maskLine);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, AsmLabels,
    ::testing::Values(LabelCase{"Abcdefghijklmnop",  // 16 characters: mask label 20
                                "Abcdefghijklmnop     DB 128", "AbcdefghijklmnopMask DB 119"},
                      LabelCase{"Abcdefghijklmnopq",  // 17: mask label exactly 21
                                "Abcdefghijklmnopq    DB 128", "AbcdefghijklmnopqMask DB 119"},
                      LabelCase{"Abcdefghijklmnopqrst",  // 20, the longest name the field holds
                                "Abcdefghijklmnopqrst DB 128", "AbcdefghijklmnopqrstMask DB 119"},
                      LabelCase{"Kéményseprő_árvíztűr",  // 20 characters, more bytes in UTF-8
                                "Kemenysepro_arviztur DB 128", "Kemenysepro_arvizturMask DB 119"}));

// Comments keep the name's letters, in Windows-1250; the label loses its accents.
TEST(AsmWriter, NonAsciiNamesKeepTheirLettersInCommentsOnly) {
  TempDir dir;
  const std::string path = dir / "x.inc";
  TextFile out;
  out.Open(path);
  WriteAsmSprite(out, IndexedPicture({{0}}), Context(kGraphics16), "Sün", false, true);
  out.Close();
  EXPECT_EQ(testing::ReadText(path),
            ";{S\xFC"
            "n 1x1 pixel (1x1 byte)\r\n"
            "Sun" +
                std::string(18, ' ') + "DB 0\r\n;}\r\n");
}

// The one-file offset table holds 16-bit offsets: a stream may start at byte 65535 and no later,
// and the refusal names the stream and where it would start.
TEST(OffsetTableFile, LastOffsetFitsSixteenBits) {
  const std::vector<std::uint8_t> fits = OffsetTableFile({std::vector<std::uint8_t>(65531, 7), {9}});
  ASSERT_EQ(fits.size(), 4u + 65531u + 1u);
  EXPECT_EQ((std::vector<int>{fits[0], fits[1], fits[2], fits[3]}), (std::vector<int>{4, 0, 0xFF, 0xFF}));
  EXPECT_EQ(fits.back(), 9);
  try {
    OffsetTableFile({std::vector<std::uint8_t>(65532, 7), {9}});
    ADD_FAILURE() << "an offset of 65536 was written";
  } catch (const ERangeError& error) {
    EXPECT_TRUE(error.Text() == MessageId::OffsetTableTooLarge);
    EXPECT_NE(error.Text().In(Language::English).find("stream 2 would start at byte 65536"),
              std::string::npos)
        << error.Text().In(Language::English);
  }
}

// Packing takes at most 64 KB at a time: one byte more is refused with the data's name and size
// rather than a bare range error, before any packing work.
TEST(PackForSave, RefusesMoreThanTheZ80CanHoldByName) {
  testing::ScriptedUi ui;
  try {
    PackForSave(std::vector<std::uint8_t>(65536, 0), "hero", ui);
    ADD_FAILURE() << "65536 bytes were packed";
  } catch (const ERangeError& error) {
    EXPECT_TRUE(error.Text() == MessageId::PackTooLarge);
    EXPECT_EQ(error.Text().In(Language::English).rfind("hero: 65536 bytes", 0), 0u)
        << error.Text().In(Language::English);
  }
}

}  // namespace
}  // namespace korvanta
