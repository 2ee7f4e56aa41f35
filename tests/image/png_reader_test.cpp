// PNG pictures: every file of the PngSuite corpus, pixel values against a reference decoder,
// interlaced files against their plain twins, the size limit, damaged files, and what the
// PNG writer makes read back the same.
#include "image/png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "image/alloc_counter.h"
#include "image/picture_file.h"
#include "image/picture_test_support.h"
#include "image/png_writer.h"
#include "support/process_measure.h"
#include "support/temp_folder.h"

namespace korvanta {
namespace {

namespace fs = std::filesystem;
using testing::FileBytes;
using testing::RgbaBytes;

const fs::path kSuite = fs::path(KORVANTA_SHARED_DIR) / "pngsuite";

std::uint64_t Fnv1a64(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325u;
  for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3u;
  return hash;
}

PictureReadResult ReadBytes(const std::vector<std::uint8_t>& bytes) {
  return ReadPicture(bytes.data(), bytes.size());
}

TEST(PngSuite, CorruptFilesAreRefusedAndAllOthersRead) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kSuite)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".png") continue;
    ++files;
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = FileBytes(entry.path().string());
    const PictureReadResult fromFile = ReadPictureFile(entry.path().string());
    const PictureReadResult fromMemory = ReadBytes(bytes);
    EXPECT_EQ(fromFile.status, fromMemory.status);
    if (name[0] == 'x') {
      EXPECT_EQ(fromMemory.status, PictureStatus::Unreadable);
      EXPECT_TRUE(fromMemory.frames.empty());
      continue;
    }
    ASSERT_EQ(fromMemory.status, PictureStatus::Ok);
    EXPECT_EQ(fromMemory.container, "PNG");
    ASSERT_EQ(fromMemory.frames.size(), 1u);
    const Bitmap& frame = fromMemory.frames[0];
    EXPECT_EQ(frame.Format(), PixelFormat::TrueColor24);
    EXPECT_EQ(frame.Width(), fromMemory.width);
    EXPECT_EQ(frame.Height(), fromMemory.height);
    EXPECT_EQ(RgbaBytes(frame), RgbaBytes(fromFile.frames.at(0)));
  }
  EXPECT_EQ(files, 175);
}

// Hashes of the RGBA bytes ImageMagick decodes (data/make_png_references.py): every colour
// type and bit depth, tRNS in each colour type, 16-bit rounding, and files whose gamma,
// chromaticity or significant-bits chunks must not change a value.
TEST(PngSuite, PixelsEqualTheReferenceDecode) {
  std::ifstream table(std::string(KORVANTA_TEST_DATA_DIR) + "/image/data/png_references.txt");
  ASSERT_TRUE(table);
  std::string line;
  int checked = 0;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hash;
    int width = 0, height = 0;
    fields >> name >> width >> height >> hash;
    SCOPED_TRACE(name);
    const PictureReadResult r = ReadPictureFile((kSuite / (name + ".png")).string());
    ASSERT_EQ(r.status, PictureStatus::Ok);
    EXPECT_EQ(r.width, width);
    EXPECT_EQ(r.height, height);
    EXPECT_EQ(Fnv1a64(RgbaBytes(r.frames.at(0))), std::stoull(hash, nullptr, 16));
    ++checked;
  }
  EXPECT_GE(checked, 20);
}

TEST(PngSuite, DepthTextAndAlphaPlaneFollowTheFile) {
  struct Case {
    const char* file;
    const char* depth;
    bool alphaPlane;
  };
  const Case cases[] = {
      {"basn0g01", "1 bit grey", false},        {"basn0g02", "2 bit grey", false},
      {"basn0g16", "16 bit grey", false},       {"basn2c08", "8 bit RGB", false},
      {"basn2c16", "16 bit RGB", false},        {"basn3p01", "1 bit indexed", false},
      {"basn3p04", "4 bit indexed", false},     {"basn3p08", "8 bit indexed", false},
      {"basn4a08", "8 bit grey + alpha", true}, {"basn4a16", "16 bit grey + alpha", true},
      {"basn6a08", "8 bit RGBA", true},         {"basn6a16", "16 bit RGBA", true},
      {"tbbn0g04", "4 bit grey", true},  // tRNS: one grey level transparent
      {"tbrn2c08", "8 bit RGB", true},          {"tbbn3p08", "8 bit indexed", true},
      {"tp0n3p08", "8 bit indexed", false},  // no tRNS
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const PictureReadResult r = ReadPictureFile((kSuite / (std::string(c.file) + ".png")).string());
    ASSERT_EQ(r.status, PictureStatus::Ok);
    EXPECT_EQ(r.depth, c.depth);
    EXPECT_EQ(r.frames.at(0).HasAlpha(), c.alphaPlane);
  }
}

TEST(PngSuite, InterlacedFilesEqualTheirPlainTwins) {
  int pairs = 0;
  for (const auto& entry : fs::directory_iterator(kSuite)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("basi", 0) != 0) continue;
    std::string twin = name;
    twin[3] = 'n';
    SCOPED_TRACE(name);
    const PictureReadResult interlaced = ReadPictureFile(entry.path().string());
    const PictureReadResult plain = ReadPictureFile((kSuite / twin).string());
    ASSERT_EQ(interlaced.status, PictureStatus::Ok);
    ASSERT_EQ(plain.status, PictureStatus::Ok);
    EXPECT_EQ(interlaced.depth, plain.depth);
    EXPECT_EQ(RgbaBytes(interlaced.frames.at(0)), RgbaBytes(plain.frames.at(0)));
    ++pairs;
  }
  EXPECT_EQ(pairs, 15);
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// A valid PNG whose IHDR declares another size (with its checksum made right).
std::vector<std::uint8_t> DeclaringSize(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = EncodePng(Bitmap(2, 2, PixelFormat::TrueColor24));
  PutBigEndian(bytes, 16, width);
  PutBigEndian(bytes, 20, height);
  PutBigEndian(bytes, 29, Crc32(&bytes[12], 17));
  return bytes;
}

TEST(PngReader, SizeLimitIsDecidedFromTheHeaderAlone) {
  struct Case {
    std::uint32_t width, height;
    PictureStatus expected;
  };
  const Case cases[] = {
      {513, 1, PictureStatus::TooLarge},          {1, 481, PictureStatus::TooLarge},
      {100000, 100000, PictureStatus::TooLarge},  {0x7FFFFFFF, 0x7FFFFFFF, PictureStatus::TooLarge},
      {0x80000000, 1, PictureStatus::Unreadable},  // beyond what PNG allows
      {0, 1, PictureStatus::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::vector<std::uint8_t> bytes = DeclaringSize(c.width, c.height);
    testing::ResetAllocationPeak();
    const PictureReadResult r = ReadBytes(bytes);
    EXPECT_LT(testing::AllocationPeakSinceReset(), 1024u);
    EXPECT_EQ(r.status, c.expected);
    EXPECT_TRUE(r.frames.empty());
    if (c.expected == PictureStatus::TooLarge) {
      EXPECT_EQ(r.width, static_cast<int>(c.width));
      EXPECT_EQ(r.height, static_cast<int>(c.height));
    }
  }
  // The largest picture we take is read whole.
  const PictureReadResult largest =
      ReadBytes(EncodePng(Bitmap(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24)));
  EXPECT_EQ(largest.status, PictureStatus::Ok);
}

// The image data is checked by the chunk checksum and by inflate (the zlib stream's own
// Adler-32 is not looked at, to save its cost): a changed byte is refused either way.
TEST(PngReader, DamagedImageDataIsRefused) {
  Bitmap bitmap(40, 30, PixelFormat::TrueColor24);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) bitmap.SetPixel(x, y, {std::uint8_t(x * 6), std::uint8_t(y), 9});
  }
  bitmap.SetAlpha(3, 4, 0);
  const std::vector<std::uint8_t> bytes = EncodePng(bitmap);
  ASSERT_EQ(ReadBytes(bytes).status, PictureStatus::Ok);
  std::size_t idat = 8;
  while (std::memcmp(&bytes[idat + 4], "IDAT", 4) != 0) {
    idat += 12 + ((std::size_t{bytes[idat]} << 24) | (std::size_t{bytes[idat + 1]} << 16) |
                  (std::size_t{bytes[idat + 2]} << 8) | bytes[idat + 3]);
  }
  const std::size_t length = (std::size_t{bytes[idat + 2]} << 8) | bytes[idat + 3];
  const std::size_t deflate = idat + 8 + 2;  // after the zlib header
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t mask;
    bool fixCrc;
    MessageId reason;
  };
  const Case cases[] = {
      // The rows are inflated as the chunk streams in: the damaged data is met before the
      // chunk's checksum is.
      {"a data byte, checksum left", deflate + 5, 0x10, false, kReasonDamaged},
      {"the chunk checksum itself", idat + 8 + length, 0x01, false, kReasonBadCrc},
      // The first block made of the reserved type: only inflate can tell.
      {"a reserved block type, checksum made right", deflate, 0x06, true, kReasonDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> damaged = bytes;
    damaged[c.at] |= c.mask;
    if (damaged == bytes) damaged[c.at] ^= c.mask;
    if (c.fixCrc) PutBigEndian(damaged, idat + 8 + length, Crc32(&damaged[idat + 4], length + 4));
    const PictureReadResult r = ReadBytes(damaged);
    EXPECT_EQ(r.status, PictureStatus::Unreadable);
    EXPECT_EQ(r.reason, c.reason);
    EXPECT_TRUE(r.frames.empty());
  }
}

TEST(PngReader, EveryCutOfAFileIsRefused) {
  Bitmap bitmap(9, 7, PixelFormat::TrueColor24);
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 9; ++x) bitmap.SetPixel(x, y, {std::uint8_t(x * 28), std::uint8_t(y), 7});
  }
  const std::vector<std::uint8_t> bytes = EncodePng(bitmap);
  ASSERT_EQ(ReadBytes(bytes).status, PictureStatus::Ok);
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    const PictureReadResult r = ReadPicture(bytes.data(), size);
    EXPECT_EQ(r.status, PictureStatus::Unreadable) << "cut at " << size;
    // Short of the signature it is no PNG at all; after it, the file is cut short.
    EXPECT_EQ(r.reason, size < 8 ? kReasonNotAPicture : kReasonCutShort) << "cut at " << size;
    EXPECT_TRUE(r.frames.empty());
  }
}

// A chunk as the file holds it: length, type, data, checksum over type and data.
std::vector<std::uint8_t> Chunk(const char* type, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> chunk(8);
  PutBigEndian(chunk, 0, static_cast<std::uint32_t>(data.size()));
  std::memcpy(&chunk[4], type, 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  chunk.resize(chunk.size() + 4);
  PutBigEndian(chunk, chunk.size() - 4, Crc32(&chunk[4], data.size() + 4));
  return chunk;
}

// Text chunks whose text inflates to textBytes each: a small file that asks for much memory.
// iTXt: the international kind, compressed, with empty language and translated keyword.
std::vector<std::uint8_t> TextBombs(bool international, int count, std::size_t textBytes) {
  const std::vector<std::uint8_t> text(textBytes, 'A');
  uLongf packedSize = compressBound(text.size());
  std::vector<std::uint8_t> packed(packedSize);
  EXPECT_EQ(compress2(packed.data(), &packedSize, text.data(), text.size(), 9), Z_OK);
  packed.resize(packedSize);
  std::vector<std::uint8_t> data = {'C', 'o', 'm', 'm', 'e', 'n', 't', 0};
  if (international) data.insert(data.end(), {1, 0, 0, 0});  // compressed, method, "", ""
  else data.push_back(0);                                     // method
  data.insert(data.end(), packed.begin(), packed.end());
  const std::vector<std::uint8_t> chunk = Chunk(international ? "iTXt" : "zTXt", data);
  std::vector<std::uint8_t> chunks;
  for (int i = 0; i < count; ++i) chunks.insert(chunks.end(), chunk.begin(), chunk.end());
  return chunks;
}

// Hostile and careless files around an 8 x 8 picture: what the reader does is bounded by the
// picture, not by the file. The kernel counts the bytes read and the memory held; large runs
// of zeros stay holes in the file, so the files cost the test nothing to write.
TEST(PngReader, WorkAndMemoryAreBoundedByThePictureNotTheFile) {
  testing_support::TempFolder folder;
  Bitmap picture(8, 8, PixelFormat::TrueColor24);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) picture.SetPixel(x, y, {std::uint8_t(x * 30), std::uint8_t(y), 5});
  }
  const std::vector<std::uint8_t> png = EncodePng(picture);
  const std::vector<std::uint8_t> head(png.begin(), png.begin() + 33);  // signature, IHDR
  const std::vector<std::uint8_t> image(png.begin() + 33, png.end() - 12);
  const std::vector<std::uint8_t> end = Chunk("IEND", {});
  constexpr std::uint64_t kJunk = 48u << 20;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> beforeImage;
    std::vector<std::uint8_t> afterImage;  // written, then kJunk zero bytes where junk is set
    bool junk;
    std::vector<std::uint8_t> tail;  // after the junk
    PictureStatus expected;
  };
  std::vector<std::uint8_t> bigChunkHeader(8);
  PutBigEndian(bigChunkHeader, 0, static_cast<std::uint32_t>(kJunk));
  std::memcpy(&bigChunkHeader[4], "juNk", 4);
  std::vector<std::uint8_t> bigChunkTail(4);  // its checksum (never read), then the end chunk
  bigChunkTail.insert(bigChunkTail.end(), end.begin(), end.end());
  const Case cases[] = {
      {"40 zTXt chunks of 7 MB text each", TextBombs(false, 40, 7u << 20), {}, false, end,
       PictureStatus::Ok},
      {"40 iTXt chunks of 7 MB text each", TextBombs(true, 40, 7u << 20), {}, false, end,
       PictureStatus::Ok},
      {"a 48 MB chunk after the image data", {}, bigChunkHeader, true, bigChunkTail,
       PictureStatus::Ok},
      {"48 MB of zeros after the image data", {}, {}, true, {}, PictureStatus::Unreadable},
      {"text chunks after the image data", {}, TextBombs(false, 40, 7u << 20), false, end,
       PictureStatus::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "picture.png";
    std::vector<std::uint8_t> bytes = head;
    bytes.insert(bytes.end(), c.beforeImage.begin(), c.beforeImage.end());
    bytes.insert(bytes.end(), image.begin(), image.end());
    bytes.insert(bytes.end(), c.afterImage.begin(), c.afterImage.end());
    // What the reader may read: the file up to the image data's end, and a chunk header.
    const std::uint64_t bound = head.size() + c.beforeImage.size() + image.size() + 64 * 1024;
    folder.Write("picture.png", bytes);
    if (c.junk) fs::resize_file(path, bytes.size() + kJunk);
    std::ofstream(path, std::ios::binary | std::ios::app)
        .write(reinterpret_cast<const char*>(c.tail.data()),
               static_cast<std::streamsize>(c.tail.size()));
    const testing_support::PeakMemory memory;
    const std::uint64_t readBefore = testing_support::BytesReadSoFar();
    const PictureReadResult r = ReadPictureFile(path);
    const std::uint64_t read = testing_support::BytesReadSoFar() - readBefore;
    EXPECT_EQ(r.status, c.expected);
    if (c.expected == PictureStatus::Ok) {
      ASSERT_EQ(r.frames.size(), 1u);
      EXPECT_EQ(RgbaBytes(r.frames[0]), RgbaBytes(picture));
    }
    EXPECT_LE(read, bound);
    if (memory.Measurable()) {
      EXPECT_LT(memory.GrowthBytes(), 16u << 20);
    }
  }
}

Bitmap Gradient(int width, int height) {
  Bitmap bitmap(width, height, PixelFormat::TrueColor24);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bitmap.SetPixel(x, y, {std::uint8_t(x * 40), std::uint8_t(y * 50), std::uint8_t(x ^ y)});
    }
  }
  return bitmap;
}

TEST(PngWriter, WhatItWritesReadsBackTheSame) {
  testing_support::TempFolder folder;
  Bitmap opaque = Gradient(6, 5);
  Bitmap translucent = Gradient(6, 5);
  translucent.SetAlpha(0, 0, 0);
  translucent.SetAlpha(5, 4, 127);
  Bitmap indexed(3, 2, PixelFormat::Indexed4, {{0, 0, 0}, {10, 20, 30}, {200, 100, 50}});
  indexed.SetIndex(1, 0, 2);
  indexed.SetIndex(2, 1, 1);

  struct Case {
    const char* name;
    const Bitmap& bitmap;
    const char* depth;
  };
  const Case cases[] = {{"opaque.png", opaque, "8 bit RGB"},
                        {"translucent.png", translucent, "8 bit RGBA"},
                        {"indexed.png", indexed, "8 bit RGB"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WritePngFile(folder / c.name, c.bitmap);
    const PictureReadResult r = ReadPictureFile(folder / c.name);
    ASSERT_EQ(r.status, PictureStatus::Ok);
    EXPECT_EQ(r.container, "PNG");
    EXPECT_EQ(r.depth, c.depth);
    EXPECT_EQ(r.frames.at(0).HasAlpha(), c.bitmap.HasAlpha());
    EXPECT_EQ(RgbaBytes(r.frames.at(0)), RgbaBytes(c.bitmap));
  }
}

TEST(PngWriter, FailuresRaiseInOutErrors) {
  testing_support::TempFolder folder;
  try {
    WritePngFile(folder / "missing/x.png", Gradient(2, 2));
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Text().Hungarian(), "A mappa nem létezik: " + folder / "missing");
  }
  try {
    WritePngFile(folder / "empty.png", Bitmap());
    FAIL() << "no error";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Text().Hungarian().rfind("A PNG kép nem írható: ", 0), 0u)
        << error.Text().Hungarian();
  }
  EXPECT_FALSE(fs::exists(folder / "empty.png"));
}

}  // namespace
}  // namespace korvanta
