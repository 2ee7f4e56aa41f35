// Binary files: plain rows, mask + sprite pairs, the sprite block then the mask block, and the
// TRSE header in front of either.
#include <optional>
#include <span>

#include "compress/zx0.h"
#include "convert/packing/packing.h"
#include "core/types.h"
#include "extras/decode_parts.h"

namespace korvanta::decoding {

SpriteBytes BinaryBytes(const std::vector<std::uint8_t>& data, std::size_t offset, bool mask,
                        int bytesPerRow, std::optional<int> rows, const DecodeRequest& request) {
  const std::size_t rowSize = static_cast<std::size_t>(bytesPerRow) * (mask ? 2 : 1);
  const std::size_t size = data.size() - offset;
  const int width = request.width > 0 ? request.width : bytesPerRow * PixelsPerByte(request.graphicsMode);
  if (!rows) {
    if (size == 0) throw EDecodeError(MessageId::DecodeNoBytes);
    if (size % rowSize != 0) {
      throw EDecodeError(
          Message(mask ? MessageId::DecodeNotWholeMaskedRows : MessageId::DecodeNotWholeRows, size,
                  RowWords(bytesPerRow, width, request.graphicsMode)));
    }
    rows = static_cast<int>(size / rowSize);
  } else if (size < rowSize * static_cast<std::size_t>(*rows)) {
    throw EDecodeError(Message(MessageId::DecodeTooShort, *rows, rowSize,
                               rowSize * static_cast<std::size_t>(*rows), size));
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

SpriteBytes BinWithMask(const std::vector<std::uint8_t>& data, int bytesPerRow,
                        const std::optional<std::vector<std::uint8_t>>& maskFile,
                        const DecodeRequest& request) {
  if (maskFile) {
    SpriteBytes bytes = BinaryBytes(data, 0, false, bytesPerRow, std::nullopt, request);
    if (maskFile->size() != data.size()) {
      throw EDecodeError(Message(MessageId::DecodeMaskFileSize, maskFile->size(), data.size()));
    }
    bytes.mask = *maskFile;
    return bytes;
  }
  const std::size_t block = data.size() / 2;
  if (data.size() % 2 != 0 || block % static_cast<std::size_t>(bytesPerRow) != 0 || block == 0) {
    const int width =
        request.width > 0 ? request.width : bytesPerRow * PixelsPerByte(request.graphicsMode);
    throw EDecodeError(Message(MessageId::DecodeNotTwoBlocks, data.size(),
                               RowWords(bytesPerRow, width, request.graphicsMode)));
  }
  SpriteBytes bytes;
  bytes.bytesPerRow = bytesPerRow;
  bytes.height = static_cast<int>(block / static_cast<std::size_t>(bytesPerRow));
  bytes.sprite.assign(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(block));
  bytes.mask.assign(data.begin() + static_cast<std::ptrdiff_t>(block), data.end());
  return bytes;
}

SpriteBytes TrseBytes(const std::vector<std::uint8_t>& data, const DecodeRequest& request,
                      int& width) {
  if (data.size() < 3) throw EDecodeError(MessageId::DecodeTrseTooShort);
  if (data[0] != 1 && data[0] != 2) {
    throw EDecodeError(Message(MessageId::DecodeTrseBadType, static_cast<int>(data[0])));
  }
  const int mode = request.graphicsMode;
  if (request.width == 0 && data[1] == 0) throw EDecodeError(MessageId::DecodeTrseZeroRow);
  width = request.width > 0 ? request.width : data[1] * PixelsPerByte(mode);
  const int bytesPerRow = BytesPerRow(width, mode);
  if (data[1] != bytesPerRow) {
    throw EDecodeError(Message(MessageId::DecodeTrseRowBytes, static_cast<int>(data[1]),
                               RowWords(bytesPerRow, width, mode)));
  }
  // A height byte of 255 stands for 255 rows or more: the data tells how many. Below it the
  // header's rows are read; a one-file save's further sprites may follow them.
  const bool mask = data[0] == 2;
  std::optional<int> rows;
  if (data[2] < 255) rows = data[2];
  SpriteBytes bytes = BinaryBytes(data, 3, mask, bytesPerRow, rows, request);
  if (bytes.height < 255 && !rows) {
    throw EDecodeError(Message(MessageId::DecodeTrseTooFewRows, bytes.height));
  }
  return bytes;
}

std::vector<std::uint8_t> UnpackBinary(const std::vector<std::uint8_t>& packed) {
  // An offset table: its first entry is its own size (two bytes per picture), the entries rise
  // and all point inside the file. A stream can start like that too, so the table is taken
  // only when every part it names is a whole stream; else the file is one stream.
  std::vector<std::size_t> offsets;
  if (packed.size() >= 3) {
    const std::size_t first = packed[0] | (std::size_t{packed[1]} << 8);
    if (first >= 2 && first % 2 == 0 && first < packed.size()) {
      for (std::size_t k = 0; k < first; k += 2) {
        const std::size_t offset = packed[k] | (std::size_t{packed[k + 1]} << 8);
        if (offset >= packed.size() || (!offsets.empty() && offset <= offsets.back())) {
          offsets.clear();
          break;
        }
        offsets.push_back(offset);
      }
    }
  }
  if (!offsets.empty()) {
    offsets.push_back(packed.size());
    std::vector<std::uint8_t> bytes;
    try {
      for (std::size_t k = 0; k + 1 < offsets.size(); ++k) {
        const std::span<const std::uint8_t> part(packed.data() + offsets[k], offsets[k + 1] - offsets[k]);
        // A few bytes of stream can stand for 64 KB: the whole stays within what decode reads.
        const std::vector<std::uint8_t> picture =
            zx0::Decompress(part, kMaxSpriteFileBytes - bytes.size());
        bytes.insert(bytes.end(), picture.begin(), picture.end());
      }
      return bytes;
    } catch (const zx0::Zx0Error&) {
      // Not a table after all, or a broken one: the file as one stream says which.
    }
  }
  return zx0::Decompress(packed);
}

std::vector<std::uint8_t> UnpackNamedStream(std::span<const std::uint8_t> stream,
                                            const std::string& name, std::size_t& unpacked) {
  try {
    std::vector<std::uint8_t> bytes = zx0::Decompress(stream, kMaxSpriteFileBytes - unpacked);
    unpacked += bytes.size();
    return bytes;
  } catch (const zx0::Zx0Error& error) {
    throw EDecodeError(Message(MessageId::NamedThing, name, error.Text()));
  }
}

}  // namespace korvanta::decoding
