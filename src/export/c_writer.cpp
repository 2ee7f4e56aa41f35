#include "export/c_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "convert/load_picture.h"
#include "convert/packing.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "export/bin_writer.h"
#include "export/labels.h"
#include "export/packed_output.h"
#include "export/zx0_unpacker.h"
#include "export/save_driver.h"
#include "export/sprite_names.h"

namespace korvanta {
namespace {

constexpr std::array<std::string_view, 44> kCKeywords = {
    "auto",     "break",  "case",     "char",     "const",    "continue", "default",  "do",
    "double",   "else",   "enum",     "extern",   "float",    "for",      "goto",     "if",
    "inline",   "int",    "long",     "register", "restrict", "return",   "short",    "signed",
    "sizeof",   "static", "struct",   "switch",   "typedef",  "union",    "unsigned", "void",
    "volatile", "while",  "bool",     "true",     "false",    "_bool",    "asm",      "__asm",
    "__endasm", "at",     "critical", "interrupt"};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Bytes as C initialiser lines, one picture row per line.
class ArrayText {
 public:
  void Row(const std::vector<std::uint8_t>& bytes) {
    std::string line = "    ";
    for (const std::uint8_t value : bytes) line += std::to_string(value) + ",";
    lines_.push_back(line);
    size_ += bytes.size();
  }
  std::size_t Size() const { return size_; }
  void Append(const ArrayText& other) {
    lines_.insert(lines_.end(), other.lines_.begin(), other.lines_.end());
    size_ += other.size_;
  }
  void Write(TextFile& out, const std::string& name) const {
    out.WriteLine("static const unsigned char " + name + "[] = {");
    for (const std::string& line : lines_) out.WriteLine(line);
    out.WriteLine("};");
  }

 private:
  std::vector<std::string> lines_;
  std::size_t size_ = 0;
};

void AddRows(ArrayText& array, const Bitmap& source, const PackingContext& context, bool mask) {
  std::vector<std::uint8_t> sprite;
  std::vector<std::uint8_t> maskBytes;
  for (int y = 0; y < source.Height(); ++y) {
    BuildRowBytes(source, y, context, sprite, maskBytes);
    array.Row(mask ? maskBytes : sprite);
  }
}

}  // namespace

std::string CArrayName(const std::string& spriteName) {
  std::string name = Lower(MakeLabel(spriteName));
  if (name.empty()) name = "sprite";
  for (const std::string_view keyword : kCKeywords) {
    if (name == keyword) return name + "_";
  }
  return name;
}

void SaveCHeaderFile(ConverterState& state, Settings& settings, UserInterface& ui) {
  const std::string spriteName = GetSpriteName(settings.spriteName);
  const std::optional<std::string> chosen =
      AskOutputFile(state, ui, SaveDialogKind::CHeader, spriteName, ".h");
  if (!chosen) return;
  const std::size_t count = state.selection.size();
  TextFile out;
  out.Open(*chosen);
  const std::string guard = Upper(CArrayName(GetFileTitle(*chosen))) + "_H";
  out.WriteLine("/* " + CommentText(spriteName) + ": TVC sprite data */");
  out.WriteLine("#ifndef " + guard);
  out.WriteLine("#define " + guard);
  LabelSet names;
  const bool oneArray = settings.saveToOneBinFile;
  const std::string arrayName = oneArray ? names.Take(CArrayName(spriteName)) : std::string();
  ArrayText all;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && !LoadBmpFile(state, settings, ui, state.selection[i], static_cast<int>(i)))
      continue;
    const PackingContext context = MakePackingContext(state, settings);
    const std::string name = names.Take(CArrayName(GetSpriteName(settings.spriteName)));
    const std::string define = Upper(name);
    out.WriteLine("");
    out.WriteLine("#define " + define + "_WIDTH_BYTES " +
                  std::to_string(BytesPerRow(state.source.Width(), context.graphicsMode)));
    out.WriteLine("#define " + define + "_HEIGHT " + std::to_string(state.source.Height()));
    if (settings.compression == kCompressZx0) {
      // Each array (or each part of the one array) is the packed form of the bytes it would
      // hold unpacked; NAME_SIZE is that unpacked size, NAME_DELTA the in-place margin.
      const auto packed = [&](const std::string& what, const std::vector<std::uint8_t>& bytes,
                              const std::string& arrayOf) {
        const zx0::Packed stream = PackForSave(bytes, arrayOf, ui);
        out.WriteLine("#define " + what + "_SIZE " + std::to_string(bytes.size()));
        out.WriteLine("#define " + what + "_DELTA " + std::to_string(stream.delta));
        ArrayText array;
        for (std::size_t at = 0; at < stream.bytes.size(); at += 16) {
          array.Row(std::vector<std::uint8_t>(
              stream.bytes.begin() + static_cast<std::ptrdiff_t>(at),
              stream.bytes.begin() +
                  static_cast<std::ptrdiff_t>(std::min(at + 16, stream.bytes.size()))));
        }
        return array;
      };
      const std::string maskName = settings.withMask ? names.Take(name + "_mask") : std::string();
      const std::vector<std::uint8_t> spriteBytes = BinSpriteBytes(state.source, context, false);
      if (oneArray) out.WriteLine("#define " + define + "_OFFSET " + std::to_string(all.Size()));
      const ArrayText sprite = packed(define, spriteBytes, name);
      if (oneArray) {
        all.Append(sprite);
      } else {
        sprite.Write(out, name);
      }
      if (settings.withMask) {
        if (oneArray) {
          out.WriteLine("#define " + define + "_MASK_OFFSET " + std::to_string(all.Size()));
        }
        const ArrayText mask =
            packed(define + "_MASK", BinMaskBytes(state.source, context), maskName);
        if (oneArray) {
          all.Append(mask);
        } else {
          mask.Write(out, maskName);
        }
      }
      continue;
    }
    if (oneArray) {
      out.WriteLine("#define " + define + "_OFFSET " + std::to_string(all.Size()));
      AddRows(all, state.source, context, false);
      if (settings.withMask) {
        out.WriteLine("#define " + define + "_MASK_OFFSET " + std::to_string(all.Size()));
        AddRows(all, state.source, context, true);
      }
    } else {
      ArrayText sprite;
      AddRows(sprite, state.source, context, false);
      sprite.Write(out, name);
      if (settings.withMask) {
        ArrayText mask;
        AddRows(mask, state.source, context, true);
        mask.Write(out, names.Take(name + "_mask"));
      }
    }
  }
  if (oneArray) {
    out.WriteLine("");
    all.Write(out, arrayName);
  }
  if (settings.compression == kCompressZx0) {
    out.WriteLine("");
    out.WriteLine("/* Unpacks a ZX0 stream from src to dst (our routine, in " +
                  std::string(kZx0UnpackerSourceName) + " for sdasz80). */");
    out.WriteLine(std::string(kZx0UnpackerPrototype));
  }
  out.WriteLine("");
  out.WriteLine("#endif");
  out.Close();
  ui.ShowStatus(FileNameOf(*chosen) + " mentése kész.");
  if (settings.compression == kCompressZx0) {
    const std::string routine = FolderOf(*chosen) + std::string(kZx0UnpackerSourceName);
    if (OutputOverPicture({routine}, state.selection)) {
      ui.ShowError(kOutputIsPictureWarning + routine);
      return;
    }
    TextFile source;
    source.Open(routine);
    ui.FileWritten(routine);
    const std::string text = Zx0UnpackerForC();
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      source.WriteLine(std::string_view(text).substr(at, end - at));
      at = end + 1;
    }
    source.Close();
    ui.ShowStatus(FileNameOf(routine) + " mentése kész.");
  }
}

}  // namespace korvanta
