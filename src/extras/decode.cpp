#include "extras/decode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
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
  const char* in = graphicsMode == kGraphics16 ? "-ban" : "-ben";
  return std::to_string(bytesPerRow) + " bájt soronként (" + std::to_string(width) +
         " képpont, " + ModeName(graphicsMode) + in + ")";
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

// A picture decode would make: refused beyond the pixel limit before any memory is taken.
void CheckDecodedSize(int width, int height) {
  if (static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(width) > kMaxDecodedPixels) {
    throw EDecodeError("túl nagy kép lenne: " + std::to_string(width) + " x " +
                       std::to_string(height) + " képpont (legfeljebb " +
                       std::to_string(kMaxDecodedPixels) + " képpont alakítható vissza)");
  }
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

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

bool IsSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The label a line starts with (trailing colons dropped), or "" for a line that starts blank.
std::string LineLabel(const std::string& line) {
  if (line.empty() || IsSpace(line[0])) return "";
  std::size_t end = 0;
  while (end < line.size() && !IsSpace(line[end])) ++end;
  std::string label = line.substr(0, end);
  while (!label.empty() && label.back() == ':') label.pop_back();
  return label;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return std::string(text);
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
      throw EDecodeError("a(z) " + std::to_string(lineNumber) + ". sor: '" + VisibleName(item) +
                         "' nem 0..255 közötti bájtérték");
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
};
struct IncludeItem {
  std::optional<Block> block;
  std::pair<std::string, std::string> equate;  // when no block
};

std::vector<IncludeItem> IncludeItems(const std::vector<std::uint8_t>& data) {
  std::vector<IncludeItem> items;
  const std::string text(data.begin(), data.end());
  bool inBlock = false;
  int lineNumber = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    ++lineNumber;
    std::string raw = text.substr(start, end - start);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const std::optional<DbLine> line = ParseDbLine(raw, lineNumber);
    if (!line) {
      inBlock = false;
      if (const auto equate = ParseEquate(raw)) items.push_back({std::nullopt, *equate});
    } else {
      if (!inBlock || line->labelled) {
        items.push_back({Block{}, {}});
        items.back().block->label = line->label;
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

// Row sizes and heights a file may state: beyond any TVC picture, and small enough that the
// picture's size in pixels stays a plain int.
constexpr int kMaxRowBytes = 4096;
constexpr int kMaxRows = 65535;

void CheckStatedSize(const std::string& what, int rowBytes, int rows) {
  if (rowBytes < 1 || rowBytes > kMaxRowBytes || rows < 0 || rows > kMaxRows) {
    throw EDecodeError(what + " mérete: " + std::to_string(rowBytes) + " bájt soronként, " +
                       std::to_string(rows) + " sor; 1.." + std::to_string(kMaxRowBytes) +
                       " bájt soronként és legfeljebb " + std::to_string(kMaxRows) +
                       " sor olvasható");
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

// Rows of one sprite as bytes, each row bytesPerRow long.
void AppendRows(const std::vector<std::vector<std::uint8_t>>& rows, const char* what,
                int bytesPerRow, int width, int graphicsMode, std::vector<std::uint8_t>& into) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (static_cast<int>(rows[r].size()) != bytesPerRow) {
      throw EDecodeError(std::string(what) + ", " + std::to_string(r + 1) + ". sor: " +
                         std::to_string(rows[r].size()) + " bájt, a szélesség ehhez: " +
                         RowWords(bytesPerRow, width, graphicsMode));
    }
    into.insert(into.end(), rows[r].begin(), rows[r].end());
  }
}

SpriteFile IncludeSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request) {
  const int mode = request.graphicsMode;
  const std::vector<IncludeItem> items = IncludeItems(data);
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
  if (found.empty()) throw EDecodeError("az include fájlban nincsenek sprite-sorok (DB sorok)");
  for (const Found& f : found) {
    if (f.copyOf >= 0) {
      DecodedSprite copy = file.sprites[static_cast<std::size_t>(f.copyOf)];
      copy.name = f.name;
      file.sprites.push_back(std::move(copy));
      continue;
    }
    if (request.mask && f.mask == nullptr)
      throw EDecodeError("az include fájlban nincs maszk a sprite után");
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
    CheckStatedSize("sprite " + f.name, bytesPerRow, 0);  // its rows are in the file
    DecodedSprite sprite;
    sprite.name = f.name;
    sprite.width = request.width > 0 ? request.width : bytesPerRow * perByte;
    sprite.bytes.bytesPerRow = bytesPerRow;
    sprite.bytes.height = static_cast<int>(block.rows.size());
    AppendRows(block.rows, "sprite", bytesPerRow, sprite.width, mode, sprite.bytes.sprite);
    if (f.mask != nullptr) {
      if (f.mask->rows.size() != block.rows.size()) {
        throw EDecodeError("a maszk " + std::to_string(f.mask->rows.size()) +
                           " soros, a sprite " + std::to_string(block.rows.size()) + " soros");
      }
      AppendRows(f.mask->rows, "maszk", bytesPerRow, sprite.width, mode, sprite.bytes.mask);
    }
    file.sprites.push_back(std::move(sprite));
  }
  return file;
}

// ---- C headers ------------------------------------------------------------------------------

std::string WithoutComments(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) break;
      i = end + 1;
      out += ' ';
    } else if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  return out;
}

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::optional<int> CNumber(const std::string& token) {
  int value = 0;
  const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
  const char* begin = token.data() + (hex ? 2 : 0);
  const char* end = token.data() + token.size();
  const auto [ptr, ec] = std::from_chars(begin, end, value, hex ? 16 : 10);
  if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
  return value;
}

struct CHeaderParts {
  std::vector<std::pair<std::string, std::string>> defines;  // in file order
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> arrays;
};

CHeaderParts ParseCHeader(const std::vector<std::uint8_t>& data) {
  const std::string text = WithoutComments(std::string(data.begin(), data.end()));
  CHeaderParts parts;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trimmed(std::string_view(text).substr(start, end - start));
    if (line.starts_with("#define")) {
      std::string rest = Trimmed(std::string_view(line).substr(7));
      std::size_t n = 0;
      while (n < rest.size() && IsNameChar(rest[n])) ++n;
      if (n > 0) parts.defines.emplace_back(rest.substr(0, n), Trimmed(rest.substr(n)));
    }
    start = end + 1;
  }
  // "unsigned char NAME[...] = { values }"; pointer tables ("unsigned char* const") are left.
  const std::string keyword = "unsigned char";
  for (std::size_t at = text.find(keyword); at != std::string::npos;
       at = text.find(keyword, at + 1)) {
    std::size_t i = at + keyword.size();
    while (i < text.size() && IsSpace(text[i])) ++i;
    if (i >= text.size() || !IsNameChar(text[i])) continue;
    std::size_t n = i;
    while (n < text.size() && IsNameChar(text[n])) ++n;
    const std::string name = text.substr(i, n - i);
    const std::size_t open = text.find('{', n);
    const std::size_t bracket = text.find('[', n);
    if (open == std::string::npos || bracket == std::string::npos || bracket > open) continue;
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos) throw EDecodeError("befejezetlen tömb: " + name);
    std::vector<std::uint8_t> values;
    std::string token;
    for (std::size_t k = open + 1; k <= close; ++k) {
      const char c = text[k];
      if (c == ',' || c == '}' || IsSpace(c)) {
        if (!token.empty()) {
          const auto value = CNumber(token);
          if (!value || *value < 0 || *value > 255) {
            throw EDecodeError("tömb " + name + ": '" + VisibleName(token) +
                               "' nem 0..255 közötti bájtérték");
          }
          values.push_back(static_cast<std::uint8_t>(*value));
          token.clear();
        }
      } else {
        token += c;
      }
    }
    parts.arrays.emplace_back(name, std::move(values));
    at = close;
  }
  return parts;
}

SpriteFile CHeaderSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request) {
  const int mode = request.graphicsMode;
  const CHeaderParts parts = ParseCHeader(data);
  SpriteFile file;
  auto number = [&](const std::string& name) -> std::optional<int> {
    for (const auto& [define, value] : parts.defines) {
      if (define == name) return CNumber(value);
    }
    return std::nullopt;
  };
  // An array by name, following "#define name other" to the array it names again.
  auto array = [&](std::string name) -> const std::vector<std::uint8_t>* {
    for (int hops = 0; hops < 8; ++hops) {
      for (const auto& [arrayName, values] : parts.arrays) {
        if (arrayName == name) return &values;
      }
      bool followed = false;
      for (const auto& [define, value] : parts.defines) {
        if (define == name) {
          name = value;
          followed = true;
          break;
        }
      }
      if (!followed) return nullptr;
    }
    return nullptr;
  };
  auto lowerCase = [](std::string text) { return Lower(text); };
  for (const auto& [name, values] : parts.arrays) {
    if (name.ends_with("_PALETTE") && file.colours.empty())
      file.colours = PaletteColours(values, mode);
  }
  // The sprites, in the order of their size defines.
  const std::string widthSuffix = "_WIDTH_BYTES";
  std::vector<std::string> prefixes;
  for (const auto& [define, value] : parts.defines) {
    if (define.size() > widthSuffix.size() && define.ends_with(widthSuffix))
      prefixes.push_back(define.substr(0, define.size() - widthSuffix.size()));
  }
  // The one array of the one-file option: the array that is no sprite's own.
  const std::vector<std::uint8_t>* shared = nullptr;
  for (const auto& [name, values] : parts.arrays) {
    if (name.ends_with("_PALETTE") || name.ends_with("_mask")) continue;
    if (std::find(prefixes.begin(), prefixes.end(), Upper(name)) == prefixes.end()) {
      shared = &values;
      break;
    }
  }
  auto take = [&](const std::vector<std::uint8_t>& from, int offset, std::size_t count,
                  const std::string& what) {
    if (offset < 0 || static_cast<std::size_t>(offset) + count > from.size()) {
      throw EDecodeError(what + ": " + std::to_string(count) + " bájt kell a(z) " +
                         std::to_string(offset) + ". bájttól, a tömbben " +
                         std::to_string(from.size()) + " bájt van");
    }
    return std::vector<std::uint8_t>(from.begin() + offset,
                                     from.begin() + offset + static_cast<std::ptrdiff_t>(count));
  };
  for (const std::string& prefix : prefixes) {
    const std::optional<int> rowBytes = number(prefix + widthSuffix);
    const std::optional<int> height = number(prefix + "_HEIGHT");
    if (!rowBytes || !height) throw EDecodeError("nem számok a méretei: " + prefix);
    CheckStatedSize(prefix, *rowBytes, *height);
    DecodedSprite sprite;
    sprite.name = lowerCase(prefix);
    sprite.bytes.bytesPerRow = *rowBytes;
    sprite.bytes.height = *height;
    sprite.width = request.width > 0 ? request.width : *rowBytes * PixelsPerByte(mode);
    if (BytesPerRow(sprite.width, mode) != *rowBytes) {
      throw EDecodeError(prefix + widthSuffix + ": " + std::to_string(*rowBytes) +
                         ", a szélesség ehhez: " + RowWords(BytesPerRow(sprite.width, mode),
                                                            sprite.width, mode));
    }
    const std::size_t size = static_cast<std::size_t>(*rowBytes) * static_cast<std::size_t>(*height);
    if (const std::optional<int> offset = number(prefix + "_OFFSET")) {
      if (shared == nullptr) throw EDecodeError("a fejlécben nincs tömb ehhez: " + prefix);
      sprite.bytes.sprite = take(*shared, *offset, size, "sprite " + sprite.name);
      if (const std::optional<int> maskOffset = number(prefix + "_MASK_OFFSET"))
        sprite.bytes.mask = take(*shared, *maskOffset, size, "maszk " + sprite.name);
    } else {
      const std::vector<std::uint8_t>* bytes = array(sprite.name);
      if (bytes == nullptr) throw EDecodeError("a fejlécben nincs ilyen tömb: " + sprite.name);
      sprite.bytes.sprite = take(*bytes, 0, size, "sprite " + sprite.name);
      if (const std::vector<std::uint8_t>* mask = array(sprite.name + "_mask"))
        sprite.bytes.mask = take(*mask, 0, size, "maszk " + sprite.name);
    }
    if (request.mask && sprite.bytes.mask.empty())
      throw EDecodeError("a fejlécben nincs maszk ehhez: " + sprite.name);
    file.sprites.push_back(std::move(sprite));
  }
  if (file.sprites.empty()) throw EDecodeError("a fejlécben nincs sprite (nincs _WIDTH_BYTES define)");
  return file;
}

// ---- binary files ---------------------------------------------------------------------------

// Rows of plain or mask + sprite bytes from data[offset..], rows of them or all there are.
SpriteBytes BinaryBytes(const std::vector<std::uint8_t>& data, std::size_t offset, bool mask,
                        int bytesPerRow, std::optional<int> rows, const DecodeRequest& request) {
  const std::size_t rowSize = static_cast<std::size_t>(bytesPerRow) * (mask ? 2 : 1);
  const std::size_t size = data.size() - offset;
  const std::string layout = mask ? " (maszk + sprite)" : "";
  const int width = request.width > 0 ? request.width : bytesPerRow * PixelsPerByte(request.graphicsMode);
  if (!rows) {
    if (size == 0) throw EDecodeError("a fájlban nincsenek sprite-bájtok");
    if (size % rowSize != 0) {
      throw EDecodeError("a fájl " + std::to_string(size) + " bájtja" + layout +
                         " nem ad ki egész sorokat: " +
                         RowWords(bytesPerRow, width, request.graphicsMode) +
                         (mask ? ", mindegyik a maszkbájtjával" : ""));
    }
    rows = static_cast<int>(size / rowSize);
  } else if (size < rowSize * static_cast<std::size_t>(*rows)) {
    throw EDecodeError("túl rövid a fájl: " + std::to_string(*rows) + " sor, soronként " +
                       std::to_string(rowSize) + " bájt: " +
                       std::to_string(rowSize * static_cast<std::size_t>(*rows)) +
                       " bájt kell, " + std::to_string(size) + " bájt áll benne");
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

// A plain binary with its mask: the sprite block then the mask block in one file (the one-file
// save), or the mask in a file of its own.
SpriteBytes BinWithMask(const std::vector<std::uint8_t>& data, int bytesPerRow,
                        const std::optional<std::vector<std::uint8_t>>& maskFile,
                        const DecodeRequest& request) {
  if (maskFile) {
    SpriteBytes bytes = BinaryBytes(data, 0, false, bytesPerRow, std::nullopt, request);
    if (maskFile->size() != data.size()) {
      throw EDecodeError("a maszkfájl " + std::to_string(maskFile->size()) +
                         " bájtos, a sprite-fájl " + std::to_string(data.size()) + " bájtos");
    }
    bytes.mask = *maskFile;
    return bytes;
  }
  const std::size_t block = data.size() / 2;
  if (data.size() % 2 != 0 || block % static_cast<std::size_t>(bytesPerRow) != 0 || block == 0) {
    const int width =
        request.width > 0 ? request.width : bytesPerRow * PixelsPerByte(request.graphicsMode);
    throw EDecodeError("a fájl " + std::to_string(data.size()) +
                       " bájtja nem ad ki egész sorokból álló sprite- és maszkblokkot: " +
                       RowWords(bytesPerRow, width, request.graphicsMode));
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
  if (data.size() < 3) throw EDecodeError("túl rövid a fájl egy TRSE fejléchez");
  if (data[0] != 1 && data[0] != 2) {
    throw EDecodeError("a TRSE sprite típusa " + std::to_string(data[0]) +
                       ", pedig 1 (sprite) vagy 2 (maszkos sprite) lehet");
  }
  const int mode = request.graphicsMode;
  if (request.width == 0 && data[1] == 0) throw EDecodeError("a TRSE fejléc szerint 0 bájt egy sor");
  width = request.width > 0 ? request.width : data[1] * PixelsPerByte(mode);
  const int bytesPerRow = BytesPerRow(width, mode);
  if (data[1] != bytesPerRow) {
    throw EDecodeError("a TRSE fejléc szerint " + std::to_string(data[1]) +
                       " bájt egy sor, a szélesség ehhez: " + RowWords(bytesPerRow, width, mode));
  }
  // A height byte of 255 stands for 255 rows or more: the data tells how many. Below it the
  // header's rows are read; a one-file save's further sprites may follow them.
  const bool mask = data[0] == 2;
  std::optional<int> rows;
  if (data[2] < 255) rows = data[2];
  SpriteBytes bytes = BinaryBytes(data, 3, mask, bytesPerRow, rows, request);
  if (bytes.height < 255 && !rows) {
    throw EDecodeError("a TRSE fejléc 255-ös magasságához legalább 255 sor kell, a fájlban csak " +
                       std::to_string(bytes.height) + " sor áll");
  }
  return bytes;
}

}  // namespace

std::vector<int> DefaultDecodeColours(int graphicsMode) {
  if (graphicsMode == kGraphics2) return {0, 15};
  if (graphicsMode == kGraphics4) return {0, 15, 10, 13};
  return {};
}

SpriteFile ReadSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request,
                       const std::optional<std::vector<std::uint8_t>>& maskFile) {
  if (request.width < 0) throw EDecodeError("a szélesség legalább egy képpont");
  const bool needsWidth =
      request.layout == SpriteFileLayout::Bin || request.layout == SpriteFileLayout::MaskBin;
  if (needsWidth && request.width < 1) throw EDecodeError("a szélesség legalább egy képpont");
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
  if (bytes.height <= 0) throw EDecodeError("az adatban nincsenek sprite-sorok");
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
    throw EDecodeError("a kép .png vagy .bmp fájl lehet: " + output);
  OutputBatch batch({input});
  const std::string text = ReadWholeFile(input, kMaxSpriteFileBytes);
  std::vector<std::uint8_t> data(text.begin(), text.end());
  if (request.zx0) data = zx0::Decompress(data);
  std::optional<std::vector<std::uint8_t>> maskFile;
  if (request.layout == SpriteFileLayout::Bin && request.mask) {
    const std::string maskPath = MaskFileOf(input);
    std::error_code error;
    if (std::filesystem::is_regular_file(maskPath, error)) {
      batch.AddInput(maskPath);
      const std::string maskText = ReadWholeFile(maskPath, kMaxSpriteFileBytes);
      maskFile.emplace(maskText.begin(), maskText.end());
      if (request.zx0) maskFile = zx0::Decompress(*maskFile);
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
