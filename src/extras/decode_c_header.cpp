// C headers: the arrays and the size, offset and mask defines the C save writes; packed or not.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>
#include <optional>
#include <span>
#include <string_view>

#include "convert/packing/packing.h"
#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "core/types.h"
#include "extras/decode_parts.h"

namespace korvanta::decoding {
namespace {

// Copies the text without its comments. A block comment becomes one space, so the tokens on either
// side stay apart, and one that never closes drops the rest of the text.
std::string WithoutComments(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string::npos) break;
      // Stops on the closing slash, which the loop's own step then passes.
      i = end + 1;
      out += ' ';
    } else if (text.compare(i, 2, "//") == 0) {
      while (i < text.size() && text[i] != '\n') ++i;
      // The skip has consumed the line's end, so it is put back: defines are read line by line,
      // and without it the next line would run into this one.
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

// Reads a token as decimal or 0x hex and gives nothing unless the whole token is a number that
// fits an int: "0x1F" gives 31, "010" gives 10, and "12u", "(12)" and an empty token give nothing.
// A minus sign gets through in "-1", so callers check the range themselves.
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

// Makes two passes over the comment-free text, first line by line for the defines, then by keyword
// for the arrays, which may span many lines.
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
      // A define without a value is kept with an empty one, which CNumber later reads as no
      // number.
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
    // The star of a pointer table is no name character, so the table is passed over here.
    if (i >= text.size() || !IsNameChar(text[i])) continue;
    std::size_t n = i;
    while (n < text.size() && IsNameChar(text[n])) ++n;
    const std::string name = text.substr(i, n - i);
    const std::size_t open = text.find('{', n);
    const std::size_t bracket = text.find('[', n);
    // The bracket must come before the brace; otherwise the keyword does not open an array with a
    // list of values.
    if (open == std::string::npos || bracket == std::string::npos || bracket > open) continue;
    const std::size_t close = text.find('}', open);
    if (close == std::string::npos)
      throw EDecodeError(Message(MessageId::DecodeArrayUnended, name));
    std::vector<std::uint8_t> values;
    std::string token;
    // The closing brace is part of the walk because it ends the last value when no comma follows.
    // In "{1, 0x02}" the comma stores 1, the space finds no token, and the brace stores 2.
    for (std::size_t k = open + 1; k <= close; ++k) {
      const char c = text[k];
      if (c == ',' || c == '}' || IsSpace(c)) {
        if (!token.empty()) {
          const auto value = CNumber(token);
          // The range is checked before the cast to a byte, which would otherwise turn 256 into 0.
          if (!value || *value < 0 || *value > 255) {
            throw EDecodeError(Message(MessageId::DecodeArrayBadByte, name, VisibleName(token)));
          }
          values.push_back(static_cast<std::uint8_t>(*value));
          token.clear();
        }
      } else {
        token += c;
      }
    }
    parts.arrays.emplace_back(name, std::move(values));
    // The search resumes behind this array's values.
    at = close;
  }
  return parts;
}

}  // namespace

// Collects defines and arrays first, then builds one sprite for each width define. The array
// pointers used below point into parts, which therefore has to stay unchanged until the end.
SpriteFile CHeaderSprites(const std::vector<std::uint8_t>& data, const DecodeRequest& request) {
  const int mode = request.graphicsMode;
  const CHeaderParts parts = ParseCHeader(data);
  SpriteFile file;
  // The first define of a name counts; a missing one and one that is no number both give nothing.
  auto number = [&](const std::string& name) -> std::optional<int> {
    for (const auto& [define, value] : parts.defines) {
      if (define == name) return CNumber(value);
    }
    return std::nullopt;
  };
  // An array by name, following "#define name other" to the array it names again.
  auto array = [&](std::string name) -> const std::vector<std::uint8_t>* {
    // The limit of eight rounds ends a circle such as two defines that name each other.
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
    // The first palette array that yields colours is used; later ones are ignored.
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
  std::string sharedName;
  for (const auto& [name, values] : parts.arrays) {
    if (name.ends_with("_PALETTE") || name.ends_with("_mask")) continue;
    // Prefixes come from the defines in capitals, so the array name is raised to capitals to
    // compare: array hero belongs to HERO_WIDTH_BYTES and is not the shared one.
    if (std::find(prefixes.begin(), prefixes.end(), Upper(name)) == prefixes.end()) {
      shared = &values;
      sharedName = name;
      break;
    }
  }
  // Copies count bytes from offset, or raises. The negative test comes first because the cast
  // would turn such an offset into a huge one. Offset 32 with 16 bytes needs 48, so an array of 40
  // is refused.
  auto take = [&](const std::vector<std::uint8_t>& from, int offset, std::size_t count,
                  const Message& what) {
    if (offset < 0 || static_cast<std::size_t>(offset) + count > from.size()) {
      throw EDecodeError(Message(MessageId::DecodeArrayShort, what, count, offset, from.size()));
    }
    return std::vector<std::uint8_t>(from.begin() + offset,
                                     from.begin() + offset + static_cast<std::ptrdiff_t>(count));
  };
  // A packed header's arrays hold ZX0 streams of the bytes the unpacked save writes there: a
  // sprite's or mask's own array is one stream, and in the one array each stream runs from its
  // offset to the next offset a define names (or the array's end). Each stream is unpacked once
  // (a repeat names the same one again).
  std::vector<int> streamStarts;
  for (const auto& [define, value] : parts.defines) {
    // This ending also matches the _MASK_OFFSET defines, so a sprite's stream ends where its
    // mask's begins.
    if (!define.ends_with("_OFFSET")) continue;
    if (const std::optional<int> offset = CNumber(value)) streamStarts.push_back(*offset);
  }
  std::sort(streamStarts.begin(), streamStarts.end());
  // The key is array and offset together, since sprites with arrays of their own all start at
  // offset 0.
  std::map<std::pair<const std::vector<std::uint8_t>*, int>, std::vector<std::uint8_t>> unpacked;
  std::size_t unpackedBytes = 0;
  // Gives the count bytes of a sprite or mask. Unpacked data is cut straight from the array;
  // packed data is unpacked from the offset on and cut from the start of the result.
  auto bytesOf = [&](const std::vector<std::uint8_t>& from, const std::string& arrayName,
                     int offset, std::size_t count, const Message& what) {
    if (!request.zx0) return take(from, offset, count, what);
    auto known = unpacked.find({&from, offset});
    if (known == unpacked.end()) {
      // Checked before the pointer is moved by offset, which must not leave the array.
      if (offset < 0 || static_cast<std::size_t>(offset) > from.size()) {
        throw EDecodeError(Message(MessageId::DecodeArrayShort, what, count, offset, from.size()));
      }
      std::size_t end = from.size();
      if (&from == shared) {
        // Takes the first start beyond this offset, so repeats of the same offset are skipped.
        // With starts 0, 20, 20 and 50, the stream at 20 covers bytes 20 to 49.
        const auto next = std::upper_bound(streamStarts.begin(), streamStarts.end(), offset);
        if (next != streamStarts.end() && static_cast<std::size_t>(*next) < end)
          end = static_cast<std::size_t>(*next);
      }
      const std::span<const std::uint8_t> stream(from.data() + offset,
                                                 end - static_cast<std::size_t>(offset));
      const std::string place =
          &from == shared ? arrayName + " + " + std::to_string(offset) : arrayName;
      // The running total unpackedBytes is shared by all streams, so the size limit holds for the
      // header as a whole.
      known = unpacked.emplace(std::make_pair(&from, offset),
                               UnpackNamedStream(stream, place, unpackedBytes))
                  .first;
    }
    return take(known->second, 0, count, what);
  };
  for (const std::string& prefix : prefixes) {
    const std::optional<int> rowBytes = number(prefix + widthSuffix);
    const std::optional<int> height = number(prefix + "_HEIGHT");
    if (!rowBytes || !height) throw EDecodeError(Message(MessageId::DecodeSizesNotNumbers, prefix));
    CheckStatedSize(Message::Verbatim(prefix), *rowBytes, *height);
    DecodedSprite sprite;
    sprite.name = lowerCase(prefix);
    sprite.bytes.bytesPerRow = *rowBytes;
    sprite.bytes.height = *height;
    sprite.width = request.width > 0 ? request.width : *rowBytes * PixelsPerByte(mode);
    // An asked width may differ from the full row, but it must need exactly the row bytes the
    // header states.
    if (BytesPerRow(sprite.width, mode) != *rowBytes) {
      throw EDecodeError(Message(MessageId::DecodeWidthNeeds, prefix + widthSuffix, *rowBytes,
                                 RowWords(BytesPerRow(sprite.width, mode), sprite.width, mode)));
    }
    const std::size_t size = static_cast<std::size_t>(*rowBytes) * static_cast<std::size_t>(*height);
    // A numeric offset define decides that the sprite lies in the shared array; without one, an
    // array with the sprite's lower-case name is looked up.
    if (const std::optional<int> offset = number(prefix + "_OFFSET")) {
      if (shared == nullptr) throw EDecodeError(Message(MessageId::DecodeNoSharedArray, prefix));
      sprite.bytes.sprite = bytesOf(*shared, sharedName, *offset, size,
                                    Message(MessageId::DecodeSpriteNamed, sprite.name));
      // A sprite without this define keeps an empty mask, which means it has none.
      if (const std::optional<int> maskOffset = number(prefix + "_MASK_OFFSET"))
        sprite.bytes.mask = bytesOf(*shared, sharedName, *maskOffset, size,
                                    Message(MessageId::DecodeMaskNamed, sprite.name));
    } else {
      const std::vector<std::uint8_t>* bytes = array(sprite.name);
      if (bytes == nullptr) throw EDecodeError(Message(MessageId::DecodeNoArray, sprite.name));
      sprite.bytes.sprite = bytesOf(*bytes, sprite.name, 0, size,
                                    Message(MessageId::DecodeSpriteNamed, sprite.name));
      const std::string maskName = sprite.name + "_mask";
      // A missing mask array is no error here; it is refused below only when the request asks for
      // masks.
      if (const std::vector<std::uint8_t>* mask = array(maskName))
        sprite.bytes.mask =
            bytesOf(*mask, maskName, 0, size, Message(MessageId::DecodeMaskNamed, sprite.name));
    }
    if (request.mask && sprite.bytes.mask.empty())
      throw EDecodeError(Message(MessageId::DecodeNoMaskArray, sprite.name));
    file.sprites.push_back(std::move(sprite));
  }
  if (file.sprites.empty()) throw EDecodeError(MessageId::DecodeNoCSprite);
  return file;
}

}  // namespace korvanta::decoding
