#include "extras/decode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string_view>

#include "compress/zx0.h"
#include "convert/packing/packing.h"
#include "convert/colours/tvc_colors.h"
#include "core/picture_entry.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "core/types.h"
#include "extras/decode_parts.h"
#include "image/bmp_writer.h"
#include "image/png_writer.h"

namespace korvanta {
namespace decoding {

Message RowWords(int bytesPerRow, int width, int graphicsMode) {
  const MessageId words = graphicsMode == kGraphics2   ? MessageId::DecodeRowWords2
                          : graphicsMode == kGraphics4 ? MessageId::DecodeRowWords4
                                                       : MessageId::DecodeRowWords16;
  return Message(words, bytesPerRow, width);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// Row sizes and heights a file may state: beyond any TVC picture, and small enough that the
// picture's size in pixels stays a plain int.
constexpr int kMaxRowBytes = 4096;
constexpr int kMaxRows = 65535;

void CheckStatedSize(const Message& what, int rowBytes, int rows) {
  if (rowBytes < 1 || rowBytes > kMaxRowBytes || rows < 0 || rows > kMaxRows) {
    throw EDecodeError(
        Message(MessageId::DecodeStatedSize, what, rowBytes, rows, kMaxRowBytes, kMaxRows));
  }
}

int PixelValueCount(int graphicsMode) {
  return graphicsMode == kGraphics2 ? 2 : graphicsMode == kGraphics4 ? 4 : 0;
}

// The TVC colours of palette register values; empty when a value is no colour's or the count
// is not the mode's.
std::vector<int> PaletteColours(const std::vector<std::uint8_t>& values, int graphicsMode) {
  if (static_cast<int>(values.size()) != PixelValueCount(graphicsMode)) return {};
  std::vector<int> colours;
  for (const std::uint8_t value : values) {
    const int colour = ColourOfPaletteRegister(value);
    if (colour < 0) return {};
    colours.push_back(colour);
  }
  return colours;
}

}  // namespace decoding

using namespace decoding;

namespace {

// The values PixelBits takes for the pixel values of a mode, in value order: Graphics 2 has
// dark (0..5) and light (6..15), Graphics 4 the palette slots, Graphics 16 the colours.
std::vector<int> PackingValues(int graphicsMode) {
  switch (graphicsMode) {
    case kGraphics2:
      return {0, 15};
    case kGraphics4:
      return {0, 1, 2, 3};
    default:
      return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  }
}

// For one position of a byte: the bits the pixel owns, the mask bits that make it transparent,
// and the pixel value of each pattern of its bits, all taken from PixelBits so that reading
// stays the exact inverse of writing.
struct PositionDecoder {
  std::uint8_t spriteBits = 0;
  std::uint8_t maskBits = 0;
  std::array<std::uint8_t, 256> valueOf{};
};

std::vector<PositionDecoder> MakeDecoders(int graphicsMode) {
  const int perByte = PixelsPerByte(graphicsMode);
  const std::vector<int> values = PackingValues(graphicsMode);
  std::vector<PositionDecoder> decoders(static_cast<std::size_t>(perByte));
  for (int position = 1; position <= perByte; ++position) {
    PositionDecoder& decoder = decoders[static_cast<std::size_t>(position - 1)];
    // Value 0 made transparent marks every bit the pixel owns in the mask.
    decoder.maskBits = PixelBits(position, 0, true, graphicsMode, 0);
    for (std::size_t k = 0; k < values.size(); ++k) {
      const std::uint8_t bits = PixelBits(position, values[k], false, graphicsMode, -1);
      decoder.spriteBits |= bits;
      decoder.valueOf[bits] = static_cast<std::uint8_t>(k);
    }
  }
  return decoders;
}

// A picture decode would make: refused beyond the pixel limit before any memory is taken.
void CheckDecodedSize(int width, int height) {
  if (static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(width) > kMaxDecodedPixels) {
    throw EDecodeError(Message(MessageId::DecodeTooLarge, width, height, kMaxDecodedPixels));
  }
}

}  // namespace

std::vector<int> DefaultDecodeColours(int graphicsMode) {
  if (graphicsMode == kGraphics2) return {0, 15};
  if (graphicsMode == kGraphics4) return {0, 15, 10, 13};
  return {};
}

SpriteFile ReadSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request,
                       const std::optional<std::vector<std::uint8_t>>& maskFile) {
  if (request.width < 0) throw EDecodeError(MessageId::DecodeNoWidth);
  const bool needsWidth =
      request.layout == SpriteFileLayout::Bin || request.layout == SpriteFileLayout::MaskBin;
  if (needsWidth && request.width < 1) throw EDecodeError(MessageId::DecodeNoWidth);
  switch (request.layout) {
    case SpriteFileLayout::Include:
      return IncludeSprites(data, request);
    case SpriteFileLayout::CHeader:
      return CHeaderSprites(data, request);
    default:
      break;
  }
  DecodedSprite sprite;
  sprite.width = request.width;
  const int bytesPerRow = BytesPerRow(request.width, request.graphicsMode);
  if (request.layout == SpriteFileLayout::Trse) {
    sprite.bytes = TrseBytes(data, request, sprite.width);
  } else if (request.layout == SpriteFileLayout::MaskBin) {
    sprite.bytes = BinaryBytes(data, 0, true, bytesPerRow, std::nullopt, request);
  } else if (request.mask) {
    sprite.bytes = BinWithMask(data, bytesPerRow, maskFile, request);
  } else {
    sprite.bytes = BinaryBytes(data, 0, false, bytesPerRow, std::nullopt, request);
  }
  SpriteFile file;
  file.sprites.push_back(std::move(sprite));
  return file;
}

Bitmap DecodeSpriteBytes(const SpriteBytes& bytes, int width, int mode,
                         const std::vector<int>& colours, bool alphaForMask) {
  const auto colourOf = [&](int value) {
    return mode == kGraphics16 ? value : colours.at(static_cast<std::size_t>(value));
  };
  const std::vector<PositionDecoder> decoders = MakeDecoders(mode);
  const int perByte = PixelsPerByte(mode);
  if (bytes.height <= 0) throw EDecodeError(MessageId::DecodeNoRows);
  CheckDecodedSize(width, bytes.height);
  Bitmap picture(width, bytes.height, PixelFormat::TrueColor24);
  for (int y = 0; y < bytes.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t at =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(bytes.bytesPerRow) +
          static_cast<std::size_t>(x / perByte);
      const PositionDecoder& decoder = decoders[static_cast<std::size_t>(x % perByte)];
      const bool transparent =
          !bytes.mask.empty() && (bytes.mask[at] & decoder.maskBits) == decoder.maskBits;
      const int value = transparent ? 0 : decoder.valueOf[bytes.sprite[at] & decoder.spriteBits];
      picture.SetPixel(x, y, TvcRgb(colourOf(value)));
      if (transparent && alphaForMask) picture.SetAlpha(x, y, 0);
    }
  }
  return picture;
}

std::string MaskFileOf(const std::string& input) {
  const std::filesystem::path path(input);
  return (path.parent_path() / (path.stem().string() + "-Mask" + path.extension().string()))
      .string();
}

std::vector<DecodedPicture> DecodeSpriteFile(const std::string& input, const std::string& output,
                                             const DecodeRequest& request, bool intoFolder) {
  const std::string extension = Lower(std::filesystem::path(output).extension().string());
  if (!intoFolder && extension != ".png" && extension != ".bmp")
    throw EDecodeError(Message(MessageId::DecodeBadOutput, output));
  OutputBatch batch({input});
  const std::string text = ReadWholeFile(input, kMaxSpriteFileBytes);
  std::vector<std::uint8_t> data(text.begin(), text.end());
  const bool packedBinary = request.zx0 && (request.layout == SpriteFileLayout::Bin ||
                                            request.layout == SpriteFileLayout::MaskBin);
  if (packedBinary) data = UnpackBinary(data);
  std::optional<std::vector<std::uint8_t>> maskFile;
  if (request.layout == SpriteFileLayout::Bin && request.mask) {
    const std::string maskPath = MaskFileOf(input);
    std::error_code error;
    if (std::filesystem::is_regular_file(maskPath, error)) {
      batch.AddInput(maskPath);
      const std::string maskText = ReadWholeFile(maskPath, kMaxSpriteFileBytes);
      maskFile.emplace(maskText.begin(), maskText.end());
      if (packedBinary) maskFile = UnpackBinary(*maskFile);
    }
  }
  const SpriteFile file = ReadSprites(data, request, maskFile);
  const int mode = request.graphicsMode;
  std::vector<int> colours = request.colours;
  if (colours.empty()) colours = file.colours;
  if (colours.empty()) colours = DefaultDecodeColours(mode);
  // Every picture is decoded before anything is written.
  std::vector<Bitmap> pictures;
  for (const DecodedSprite& sprite : file.sprites) {
    pictures.push_back(DecodeSpriteBytes(sprite.bytes, sprite.width, mode, colours,
                                         intoFolder || extension == ".png"));
  }
  std::vector<DecodedPicture> written;
  if (intoFolder) {
    std::filesystem::create_directories(output);
    std::vector<std::string> names;
    const std::string title = std::filesystem::path(input).stem().string();
    for (std::size_t k = 0; k < pictures.size(); ++k) {
      std::string name = file.sprites[k].name;
      if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        name = pictures.size() == 1 ? title : title + "_" + std::to_string(k + 1);
      std::string unique = name;
      for (int n = 2; std::find(names.begin(), names.end(), unique) != names.end(); ++n)
        unique = name + "_" + std::to_string(n);
      names.push_back(unique);
      const std::string path = (std::filesystem::path(output) / (unique + ".png")).string();
      WritePngFile(path, pictures[k]);
      written.push_back({path, pictures[k].Width(), pictures[k].Height()});
    }
    batch.Commit();
    return written;
  }
  Bitmap sheet;
  if (pictures.size() == 1) {
    sheet = std::move(pictures.front());
  } else {
    // Side by side from the left; below a lower sprite the sheet shows value 0, transparent.
    int width = 0;
    int height = 0;
    for (const Bitmap& picture : pictures) {
      width += picture.Width();
      height = std::max(height, picture.Height());
    }
    CheckDecodedSize(width, height);
    sheet = Bitmap(width, height, PixelFormat::TrueColor24);
    const RgbPixel background = TvcRgb(mode == kGraphics16 ? 0 : colours.front());
    int left = 0;
    for (const Bitmap& picture : pictures) {
      for (int y = 0; y < height; ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
          if (y >= picture.Height()) {
            sheet.SetPixel(left + x, y, background);
            if (extension == ".png") sheet.SetAlpha(left + x, y, 0);
            continue;
          }
          sheet.SetPixel(left + x, y, picture.DisplayColor(x, y));
          if (picture.HasAlpha() && picture.Alpha(x, y) < 255)
            sheet.SetAlpha(left + x, y, picture.Alpha(x, y));
        }
      }
      left += picture.Width();
    }
  }
  if (extension == ".png")
    WritePngFile(output, sheet);
  else
    WriteBmpFile(output, sheet);
  written.push_back({output, sheet.Width(), sheet.Height()});
  batch.Commit();
  return written;
}

}  // namespace korvanta
