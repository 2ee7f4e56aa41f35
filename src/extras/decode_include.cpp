// Include files: the DB lines under each label, the mask after its sprite, the palette line,
// and the second names the dedupe option writes for repeated sprites.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

#include "convert/packing/packing.h"
#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "core/types.h"
#include "extras/decode_parts.h"

namespace korvanta::decoding {
namespace {

// The byte values of one DB line, its directive found as a word of its own ("DB", ".db",
// "defb"), with its label; nothing when the line is no DB line.
struct DbLine {
  bool labelled = false;
  std::string label;
  bool sizeLine = false;
  bool palette = false;
  std::vector<std::uint8_t> bytes;
  std::vector<int> size;  // the size line's width in bytes and height
};


// The label a line starts with (trailing colons dropped), or "" for a line that starts blank.
std::string LineLabel(const std::string& line) {
  if (line.empty() || IsSpace(line[0])) return "";
  std::size_t end = 0;
  while (end < line.size() && !IsSpace(line[end])) ++end;
  std::string label = line.substr(0, end);
  while (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

std::optional<DbLine> ParseDbLine(const std::string& raw, int lineNumber) {
  std::string line = raw;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  DbLine parsed;
  const std::size_t comment = line.find(';');
  if (comment != std::string::npos) {
    const std::string remark = Lower(std::string_view(line).substr(comment));
    parsed.sizeLine = remark.find("sprite width, height") != std::string::npos;
    parsed.palette = remark.find("palette") != std::string::npos;
    line.resize(comment);
  }
  const std::string lower = Lower(line);
  std::size_t at = std::string::npos;
  std::size_t length = 0;
  for (const std::string_view directive :
       {std::string_view(".db"), std::string_view("defb"), std::string_view("db")}) {
    for (std::size_t from = 0; (from = lower.find(directive, from)) != std::string::npos; ++from) {
      const bool startsWord = from == 0 || IsSpace(lower[from - 1]);
      const std::size_t end = from + directive.size();
      const bool endsWord = end == lower.size() || IsSpace(lower[end]);
      if (startsWord && endsWord) {
        at = from;
        length = directive.size();
        break;
      }
    }
    if (at != std::string::npos) break;
  }
  if (at == std::string::npos) return std::nullopt;
  parsed.labelled = !line.empty() && !IsSpace(line[0]) && at != 0;
  if (parsed.labelled) parsed.label = LineLabel(line);
  std::string_view rest(line);
  rest.remove_prefix(at + length);
  while (true) {
    const std::size_t comma = rest.find(',');
    const std::string item = Trimmed(rest.substr(0, comma));
    int value = -1;
    const auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), value);
    const bool number = ec == std::errc() && end == item.data() + item.size();
    // The size line holds the width and height, which may pass 255.
    if (parsed.sizeLine && number) {
      parsed.size.push_back(value);
    } else if (!number || value < 0 || value > 255) {
      if (parsed.sizeLine) return parsed;
      throw EDecodeError(Message(MessageId::DecodeLineBadByte, lineNumber, VisibleName(item)));
    } else {
      parsed.bytes.push_back(static_cast<std::uint8_t>(value));
    }
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return parsed;
}

// "label EQU target", "label: EQU target", "label == target": the repeat of a sprite that the
// dedupe option writes as a second name for the earlier bytes.
std::optional<std::pair<std::string, std::string>> ParseEquate(const std::string& raw) {
  std::string line = raw.substr(0, raw.find(';'));
  const std::string label = LineLabel(line);
  if (label.empty()) return std::nullopt;
  const std::size_t gap = line.find_first_of(" \t\r");
  if (gap == std::string::npos) return std::nullopt;
  const std::string rest = Trimmed(std::string_view(line).substr(gap));
  for (const std::string_view word : {std::string_view("equ"), std::string_view("==")}) {
    if (Lower(rest.substr(0, word.size())) == word &&
        (rest.size() == word.size() || IsSpace(rest[word.size()]))) {
      const std::string target = Trimmed(std::string_view(rest).substr(word.size()));
      if (target.empty()) return std::nullopt;
      return std::make_pair(label, target);
    }
  }
  return std::nullopt;
}

// A block of DB rows: it starts at a labelled DB line or after any other line (an empty line,
// a comment); the size line is kept apart.
struct Block {
  std::string label;
  bool palette = false;
  std::vector<int> size;
  std::vector<std::vector<std::uint8_t>> rows;
  // A packed save's comment above the block ("; hero 16x8 pixel, ZX0"): the picture's size,
  // which the packed bytes no longer show by their rows. 0: no such comment.
  int packedWidth = 0;
  int packedHeight = 0;
};
struct IncludeItem {
  std::optional<Block> block;
  std::pair<std::string, std::string> equate;  // when no block
};

// "; hero 16x8 pixel, ZX0": the width and height in pixels, or nothing.
std::optional<std::pair<int, int>> PackedSizeComment(const std::string& raw) {
  const std::size_t comment = raw.find(';');
  if (comment == std::string::npos || !Trimmed(std::string_view(raw).substr(0, comment)).empty())
    return std::nullopt;
  const std::string text = Trimmed(std::string_view(raw).substr(comment + 1));
  if (!text.ends_with(" pixel, ZX0")) return std::nullopt;
  const std::string size = text.substr(0, text.size() - 11);
  const std::size_t space = size.rfind(' ');
  const std::size_t cross = size.rfind('x');
  const std::size_t from = space == std::string::npos ? 0 : space + 1;
  if (cross == std::string::npos || cross < from) return std::nullopt;
  int width = 0;
  int height = 0;
  const char* w = size.data() + from;
  const char* h = size.data() + cross + 1;
  const auto [wEnd, wError] = std::from_chars(w, size.data() + cross, width);
  const auto [hEnd, hError] = std::from_chars(h, size.data() + size.size(), height);
  if (wError != std::errc() || hError != std::errc() || wEnd != size.data() + cross ||
      hEnd != size.data() + size.size() || width < 1 || width > 65535 || height < 0 ||
      height > 65535)
    return std::nullopt;
  return std::make_pair(width, height);
}

std::vector<IncludeItem> IncludeItems(const std::vector<std::uint8_t>& data) {
  std::vector<IncludeItem> items;
  const std::string text(data.begin(), data.end());
  bool inBlock = false;
  int lineNumber = 0;
  std::pair<int, int> packedSize{0, 0};
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    std::string raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::optional<DbLine> line = ParseDbLine(raw, lineNumber);
    if (!line) {
      inBlock = false;
      if (const auto size = PackedSizeComment(raw)) packedSize = *size;
      if (const auto equate = ParseEquate(raw)) items.push_back({std::nullopt, *equate});
    } else {
      if (!inBlock || line->labelled) {
        items.push_back({Block{}, {}});
        items.back().block->label = line->label;
        items.back().block->packedWidth = packedSize.first;
        items.back().block->packedHeight = packedSize.second;
      }
      inBlock = true;
      Block& block = *items.back().block;
      if (line->palette) block.palette = true;
      if (line->sizeLine) {
        block.size = line->size;
      } else {
        block.rows.push_back(line->bytes);
      }
    }
    start = end + 1;
  }
  return items;
}

// Rows of one sprite as bytes, each row bytesPerRow long.
void AppendRows(const std::vector<std::vector<std::uint8_t>>& rows, MessageId what, int bytesPerRow,
                int width, int graphicsMode, std::vector<std::uint8_t>& into) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (static_cast<int>(rows[r].size()) != bytesPerRow) {
      throw EDecodeError(Message(MessageId::DecodeRowWidth, what, r + 1, rows[r].size(),
                                 RowWords(bytesPerRow, width, graphicsMode)));
    }
    into.insert(into.end(), rows[r].begin(), rows[r].end());
  }
}

// A packed include holds under each label the ZX0 stream of the bytes the unpacked save would
// hold there (the size line's two bytes first when it has one). Each such block is unpacked
// and cut back into the rows the unpacked file would have, so that the rest of the reading is
// the same for both.
void UnpackBlocks(std::vector<IncludeItem>& items, const DecodeRequest& request) {
  std::size_t unpacked = 0;
  for (IncludeItem& item : items) {
    if (!item.block || item.block->palette || item.block->rows.empty()) continue;
    Block& block = *item.block;
    std::vector<std::uint8_t> stream;
    for (const auto& row : block.rows) stream.insert(stream.end(), row.begin(), row.end());
    const std::vector<std::uint8_t> bytes = UnpackNamedStream(stream, block.label, unpacked);
    const int width = request.width > 0 ? request.width : block.packedWidth;
    if (width < 1) {
      throw EDecodeError(
          Message(MessageId::NamedThing, block.label, MessageId::DecodePackedNoWidth));
    }
    const int bytesPerRow = BytesPerRow(width, request.graphicsMode);
    const std::size_t rowSize = static_cast<std::size_t>(bytesPerRow);
    // The size line: two bytes more than the stated rows, or (without a stated height) two
    // bytes that state this width and the rows that follow.
    const bool sized =
        bytes.size() >= 2 && (bytes.size() - 2) % rowSize == 0 &&
        (block.packedHeight > 0
             ? bytes.size() == rowSize * static_cast<std::size_t>(block.packedHeight) + 2
             : bytes[0] == bytesPerRow && (bytes.size() - 2) / rowSize == bytes[1]);
    block.size.clear();
    std::size_t at = 0;
    if (sized) {
      block.size = {bytes[0], bytes[1]};
      at = 2;
    }
    block.rows.clear();
    for (; at < bytes.size(); at += rowSize) {
      block.rows.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + rowSize, bytes.size())));
    }
  }
}

}  // namespace

SpriteFile IncludeSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request) {
  const int mode = request.graphicsMode;
  std::vector<IncludeItem> items = IncludeItems(data);
  if (request.zx0) UnpackBlocks(items, request);
  SpriteFile file;
  struct Found {
    const Block* sprite = nullptr;
    const Block* mask = nullptr;
    std::string name;
    int copyOf = -1;  // a repeat: the sprite it names again
  };
  std::vector<Found> found;
  auto spriteNamed = [&](const std::string& label) {
    for (std::size_t k = 0; k < found.size(); ++k) {
      if (!label.empty() && found[k].name == label) return static_cast<int>(k);
    }
    return -1;
  };
  for (const IncludeItem& item : items) {
    if (!item.block) {
      const int target = spriteNamed(item.equate.second);
      if (target >= 0) found.push_back({nullptr, nullptr, item.equate.first, target});
      continue;
    }
    const Block& block = *item.block;
    if (block.palette) {
      if (file.colours.empty() && !block.rows.empty())
        file.colours = PaletteColours(block.rows.front(), mode);
      continue;
    }
    // A mask is labelled after its sprite with "Mask" (the label rule may have guarded the
    // sprite's own label, b_ and bMask) and follows it.
    const std::string& label = block.label;
    if (label.size() > 4 && label.ends_with("Mask")) {
      int owner = spriteNamed(label.substr(0, label.size() - 4));
      if (owner < 0 && !found.empty()) owner = static_cast<int>(found.size()) - 1;
      if (owner >= 0 && found[static_cast<std::size_t>(owner)].mask == nullptr &&
          found[static_cast<std::size_t>(owner)].sprite != nullptr) {
        found[static_cast<std::size_t>(owner)].mask = &block;
        continue;
      }
    }
    if (block.rows.empty()) continue;
    found.push_back({&block, nullptr, label, -1});
  }
  if (found.empty()) throw EDecodeError(MessageId::DecodeNoDbRows);
  for (const Found& f : found) {
    if (f.copyOf >= 0) {
      DecodedSprite copy = file.sprites[static_cast<std::size_t>(f.copyOf)];
      copy.name = f.name;
      file.sprites.push_back(std::move(copy));
      continue;
    }
    if (request.mask && f.mask == nullptr) throw EDecodeError(MessageId::DecodeNoMaskBlock);
    const Block& block = *f.sprite;
    const int perByte = PixelsPerByte(mode);
    int bytesPerRow = 0;
    if (request.width > 0) {
      bytesPerRow = BytesPerRow(request.width, mode);
    } else if (!block.size.empty()) {
      bytesPerRow = block.size.front();
    } else {
      bytesPerRow = static_cast<int>(block.rows.front().size());
    }
    CheckStatedSize(Message(MessageId::DecodeSpriteNamed, f.name), bytesPerRow,
                    0);  // its rows are in the file
    DecodedSprite sprite;
    sprite.name = f.name;
    sprite.width = request.width > 0 ? request.width : bytesPerRow * perByte;
    sprite.bytes.bytesPerRow = bytesPerRow;
    sprite.bytes.height = static_cast<int>(block.rows.size());
    AppendRows(block.rows, MessageId::DecodeSprite, bytesPerRow, sprite.width, mode,
               sprite.bytes.sprite);
    if (f.mask != nullptr) {
      if (f.mask->rows.size() != block.rows.size()) {
        throw EDecodeError(
            Message(MessageId::DecodeMaskRows, f.mask->rows.size(), block.rows.size()));
      }
      AppendRows(f.mask->rows, MessageId::DecodeMask, bytesPerRow, sprite.width, mode,
                 sprite.bytes.mask);
    }
    file.sprites.push_back(std::move(sprite));
  }
  return file;
}

}  // namespace korvanta::decoding
