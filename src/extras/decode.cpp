#include "extras/decode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

#include "compress/zx0.h"
#include "convert/packing.h"
#include "convert/tvc_colors.h"
#include "core/file_output.h"
#include "core/types.h"
#include "image/bmp_writer.h"
#include "image/png_writer.h"

namespace korvanta {
namespace {

std::string ModeName(int graphicsMode) {
  return graphicsMode == kGraphics2   ? "Graphics 2"
         : graphicsMode == kGraphics4 ? "Graphics 4"
                                      : "Graphics 16";
}

std::string RowWords(int bytesPerRow, int width, int graphicsMode) {
  return std::to_string(bytesPerRow) + (bytesPerRow == 1 ? " byte" : " bytes") + " a row (" +
         std::to_string(width) + " pixels in " + ModeName(graphicsMode) + ")";
}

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

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The byte values of one DB line, its directive found as a word of its own ("DB", ".db",
// "defb"); nothing when the line is no DB line.
struct DbLine {
  bool labelled = false;
  bool sizeLine = false;
  std::vector<std::uint8_t> bytes;
};

std::optional<DbLine> ParseDbLine(const std::string& raw, int lineNumber) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  DbLine parsed;
  const std::size_t comment = line.find(';');
  if (comment != std::string::npos) {
    parsed.sizeLine = line.find("sprite width, height", comment) != std::string::npos;
    line.resize(comment);
  }
  const std::string lower = Lower(line);
  std::size_t at = std::string::npos;
  std::size_t length = 0;
  for (const std::string_view directive :
       {std::string_view(".db"), std::string_view("defb"), std::string_view("db")}) {
    for (std::size_t from = 0; (from = lower.find(directive, from)) != std::string::npos; ++from) {
      const bool startsWord =
          from == 0 || std::isspace(static_cast<unsigned char>(lower[from - 1]));
      const std::size_t end = from + directive.size();
      const bool endsWord =
          end == lower.size() || std::isspace(static_cast<unsigned char>(lower[end]));
      if (startsWord && endsWord) {
        at = from;
        length = directive.size();
        break;
      }
    }
    if (at != std::string::npos) break;
  }
  if (at == std::string::npos) return std::nullopt;
  parsed.labelled = !line.empty() && !std::isspace(static_cast<unsigned char>(line[0])) && at != 0;
  std::string_view rest(line);
  rest.remove_prefix(at + length);
  while (true) {
    const std::size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front())))
      item.remove_prefix(1);
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back())))
      item.remove_suffix(1);
    int value = -1;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (ec != std::errc() || end != item.data() + item.size() || value < 0 || value > 255) {
      // The size line holds the width and height, which may pass 255.
      if (parsed.sizeLine) return parsed;
      throw EDecodeError("line " + std::to_string(lineNumber) + ": '" + std::string(item) +
                         "' is not a byte value 0..255");
    }
    parsed.bytes.push_back(static_cast<std::uint8_t>(value));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return parsed;
}

// The blocks of DB rows in an include file: a block starts at a labelled DB line or after any
// other line (an empty line, a comment); the size line is left out.
std::vector<std::vector<std::vector<std::uint8_t>>> IncludeBlocks(
    const std::vector<std::uint8_t>& data) {
  std::vector<std::vector<std::vector<std::uint8_t>>> blocks;
  const std::string text(data.begin(), data.end());
  bool inBlock = false;
  int lineNumber = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    const std::optional<DbLine> line = ParseDbLine(text.substr(start, end - start), lineNumber);
    if (!line) {
      inBlock = false;
    } else {
      if (!inBlock || line->labelled) blocks.emplace_back();
      inBlock = true;
      if (!line->sizeLine) blocks.back().push_back(line->bytes);
    }
    start = end + 1;
  }
  return blocks;
}

SpriteBytes IncludeBytes(const std::vector<std::uint8_t>& data, const DecodeRequest& request,
                         int bytesPerRow) {
  const auto blocks = IncludeBlocks(data);
  if (blocks.empty() || blocks.front().empty())
    throw EDecodeError("the include file holds no DB lines of sprite rows");
  if (request.mask && blocks.size() < 2)
    throw EDecodeError("the include file holds no mask block after the sprite");
  SpriteBytes bytes;
  bytes.bytesPerRow = bytesPerRow;
  bytes.height = static_cast<int>(blocks[0].size());
  const auto append = [&](const std::vector<std::vector<std::uint8_t>>& rows, const char* what,
                          std::vector<std::uint8_t>& into) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      if (static_cast<int>(rows[r].size()) != bytesPerRow) {
        throw EDecodeError(std::string(what) + " row " + std::to_string(r + 1) + " holds " +
                           std::to_string(rows[r].size()) + " bytes; the width needs " +
                           RowWords(bytesPerRow, request.width, request.graphicsMode));
      }
      into.insert(into.end(), rows[r].begin(), rows[r].end());
    }
  };
  append(blocks[0], "sprite", bytes.sprite);
  if (request.mask) {
    if (blocks[1].size() != blocks[0].size()) {
      throw EDecodeError("the mask has " + std::to_string(blocks[1].size()) + " rows, the sprite " +
                         std::to_string(blocks[0].size()));
    }
    append(blocks[1], "mask", bytes.mask);
  }
  return bytes;
}

// Rows of plain or mask + sprite bytes from data[offset..], rows of them or all there are.
SpriteBytes BinaryBytes(const std::vector<std::uint8_t>& data, std::size_t offset, bool mask,
                        int bytesPerRow, std::optional<int> rows, const DecodeRequest& request) {
  const std::size_t rowSize = static_cast<std::size_t>(bytesPerRow) * (mask ? 2 : 1);
  const std::size_t size = data.size() - offset;
  const std::string layout = mask ? " of mask + sprite" : "";
  if (!rows) {
    if (size == 0) throw EDecodeError("the file holds no sprite bytes");
    if (size % rowSize != 0) {
      throw EDecodeError(
          "the file's " + std::to_string(size) + " bytes" + layout +
          " do not make whole rows: " + RowWords(bytesPerRow, request.width, request.graphicsMode) +
          (mask ? ", each with its mask byte" : ""));
    }
    rows = static_cast<int>(size / rowSize);
  } else if (size < rowSize * static_cast<std::size_t>(*rows)) {
    throw EDecodeError("the file is too short: " + std::to_string(*rows) + " rows of " +
                       std::to_string(rowSize) + " bytes need " +
                       std::to_string(rowSize * static_cast<std::size_t>(*rows)) + ", it holds " +
                       std::to_string(size));
  }
  SpriteBytes bytes;
  bytes.bytesPerRow = bytesPerRow;
  bytes.height = *rows;
  const std::size_t count = static_cast<std::size_t>(bytesPerRow) * static_cast<std::size_t>(*rows);
  for (std::size_t i = 0; i < count; ++i) {
    if (mask) {
      bytes.mask.push_back(data[offset + 2 * i]);
      bytes.sprite.push_back(data[offset + 2 * i + 1]);
    } else {
      bytes.sprite.push_back(data[offset + i]);
    }
  }
  return bytes;
}

}  // namespace

std::vector<int> DefaultDecodeColours(int graphicsMode) {
  if (graphicsMode == kGraphics2) return {0, 15};
  if (graphicsMode == kGraphics4) return {0, 15, 10, 13};
  return {};
}

SpriteBytes ReadSpriteBytes(const std::vector<std::uint8_t>& data, const DecodeRequest& request) {
  if (request.width < 1) throw EDecodeError("the width must be at least one pixel");
  const int bytesPerRow = BytesPerRow(request.width, request.graphicsMode);
  switch (request.layout) {
    case SpriteFileLayout::Bin:
      return BinaryBytes(data, 0, request.mask, bytesPerRow, std::nullopt, request);
    case SpriteFileLayout::MaskBin:
      return BinaryBytes(data, 0, true, bytesPerRow, std::nullopt, request);
    case SpriteFileLayout::Include:
      return IncludeBytes(data, request, bytesPerRow);
    case SpriteFileLayout::Trse:
      break;
  }
  if (data.size() < 3) throw EDecodeError("the file is too short for a TRSE header");
  if (data[0] != 1 && data[0] != 2) {
    throw EDecodeError("the TRSE sprite type is " + std::to_string(data[0]) +
                       "; 1 (sprite) or 2 (masked sprite) expected");
  }
  if (data[1] != bytesPerRow) {
    throw EDecodeError("the TRSE header says " + std::to_string(data[1]) +
                       " bytes a row; the width needs " +
                       RowWords(bytesPerRow, request.width, request.graphicsMode));
  }
  // A height byte of 255 stands for 255 rows or more: the data tells how many. Below it the
  // header's rows are read; a one-file save's further sprites may follow them.
  const bool mask = data[0] == 2;
  std::optional<int> rows;
  if (data[2] < 255) rows = data[2];
  SpriteBytes bytes = BinaryBytes(data, 3, mask, bytesPerRow, rows, request);
  if (bytes.height < 255 && !rows) {
    throw EDecodeError("the TRSE header's height 255 needs 255 rows or more; the file holds " +
                       std::to_string(bytes.height));
  }
  return bytes;
}

Bitmap DecodeSpriteBytes(const SpriteBytes& bytes, const DecodeRequest& request,
                         bool alphaForMask) {
  const int mode = request.graphicsMode;
  const std::vector<int> colours =
      request.colours.empty() ? DefaultDecodeColours(mode) : request.colours;
  const auto colourOf = [&](int value) {
    return mode == kGraphics16 ? value : colours.at(static_cast<std::size_t>(value));
  };
  const std::vector<PositionDecoder> decoders = MakeDecoders(mode);
  const int perByte = PixelsPerByte(mode);
  Bitmap picture(request.width, bytes.height, PixelFormat::TrueColor24);
  for (int y = 0; y < bytes.height; ++y) {
    for (int x = 0; x < request.width; ++x) {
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

Bitmap DecodeSpriteFile(const std::string& input, const std::string& output,
                        const DecodeRequest& request) {
  const std::string extension = Lower(std::filesystem::path(output).extension().string());
  if (extension != ".png" && extension != ".bmp")
    throw EDecodeError("the picture must be a .png or .bmp file: " + output);
  const std::string text = ReadWholeFile(input);
  std::vector<std::uint8_t> data(text.begin(), text.end());
  if (request.zx0) data = zx0::Decompress(data);
  const bool png = extension == ".png";
  Bitmap picture = DecodeSpriteBytes(ReadSpriteBytes(data, request), request, png);
  if (png)
    WritePngFile(output, picture);
  else
    WriteBmpFile(output, picture);
  return picture;
}

}  // namespace korvanta
