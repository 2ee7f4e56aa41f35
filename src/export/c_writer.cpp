#include "export/c_writer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "convert/pass/conversion.h"
#include "convert/pictures/load_picture.h"
#include "convert/packing/packing.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "export/bin_writer.h"
#include "export/labels.h"
#include "export/save_parts.h"
#include "export/packed_output.h"
#include "export/zx0_unpacker.h"
#include "export/save_driver.h"
#include "export/sprite_copies.h"
#include "export/sprite_names.h"

namespace korvanta {
namespace {

// C's keywords (up to C23) and the ones sdcc adds for its targets without underscores; names
// that begin with two underscores are the compilers' own and are handled apart.
constexpr std::string_view kCKeywords[] = {
    "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else",
    "enum", "extern", "float", "for", "goto", "if", "inline", "int", "long", "register",
    "restrict", "return", "short", "signed", "sizeof", "static", "struct", "switch", "typedef",
    "union", "unsigned", "void", "volatile", "while", "bool", "true", "false", "alignas",
    "alignof", "constexpr", "nullptr", "static_assert", "thread_local", "typeof", "typeof_unqual",
    "_bool", "asm", "at", "banked", "bit", "code", "critical", "data", "eeprom", "far", "flash",
    "idata", "interrupt", "naked", "near", "nonbanked", "pdata", "reentrant", "sbit", "sfr",
    "sfr16", "sfr32", "shadowregs", "smallc", "using", "wparam", "xdata", "z88dk_callee",
    "z88dk_fastcall", "_asm", "_endasm",
};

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
  // "__at", "__critical", "__func__": names with two leading underscores belong to the
  // compiler (sdcc's keywords among them); the name goes on without them.
  if (name.starts_with("__")) {
    const std::size_t first = name.find_first_not_of('_');
    name.erase(0, first == std::string::npos ? name.size() : first);
    if (!name.empty() && name[0] >= '0' && name[0] <= '9') name.insert(0, 1, '_');
  }
  if (name.empty()) name = "sprite";
  for (const std::string_view keyword : kCKeywords) {
    if (name == keyword) return name + "_";
  }
  return name;
}

void SaveCHeaderFile(ConverterState& state, Settings& settings, UserInterface& ui) {
  const std::string spriteName = GetSpriteName(settings.spriteName);
  const SaveNaming naming(state.selection, settings.spriteName);
  const std::optional<std::string> chosen =
      AskOutputFile(state, ui, SaveDialogKind::CHeader, spriteName, ".h");
  if (!chosen) return;
  if (!CheckPaletteFile(state, settings.paletteOutputFile, ui, {*chosen})) return;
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
  WrittenPictures written;
  // Per picture and copy (sprite_copies.h): its array's name, or with one array its sprite's
  // offset in it (a repeat: the earlier picture's); empty when the picture was not written.
  std::vector<std::vector<std::string>> arrayOf(count);
  std::vector<std::vector<std::string>> maskArrayOf(count);
  std::vector<std::vector<std::string>> offsetOf(count);
  std::vector<std::vector<std::string>> maskOffsetOf(count);
  // Per picture its name and the tables of its phases (written after the one array, which
  // they point into).
  std::vector<std::string> nameOf(count);
  const std::vector<std::string> suffixes = CopySuffixes(settings);
  std::optional<std::vector<std::uint8_t>> palette;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0 && !LoadBmpFile(state, settings, ui, state.selection[i], static_cast<int>(i)))
      continue;
    const PackingContext context = MakePackingContext(state, settings);
    if (!palette) palette = PaletteBytes(state.source, context);
    const std::string pictureName = GetSpriteName(naming.PictureName(i, settings.spriteName));
    nameOf[i] = pictureName;
    // The earlier picture this one repeats (the dedupe option), when repeat.
    const std::optional<std::size_t> repeatOf =
        settings.dedupe ? written.Repeat(state.source, context, i) : std::nullopt;
    const bool repeat = repeatOf.has_value();
    const std::size_t earlier = repeatOf.value_or(0);
    // A repeat's copies are made too: their sizes go into its defines.
    const std::vector<SaveCopy> copies = SaveCopies(state.source, context, settings);
    for (std::size_t c = 0; c < copies.size(); ++c) {
      arrayOf[i].emplace_back();
      maskArrayOf[i].emplace_back();
      offsetOf[i].emplace_back();
      maskOffsetOf[i].emplace_back();
      const std::string name = names.Take(CArrayName(pictureName + suffixes[c]));
      const std::string define = Upper(name);
      const Bitmap& picture = copies[c].picture;
      const PackingContext& copyContext = copies[c].context;
      out.WriteLine("");
      out.WriteLine("#define " + define + "_WIDTH_BYTES " +
                    std::to_string(BytesPerRow(picture.Width(), context.graphicsMode)));
      out.WriteLine("#define " + define + "_HEIGHT " + std::to_string(picture.Height()));
      if (repeat) {
        // The same bytes are there already: the names stand for them.
        if (oneArray) {
          offsetOf[i][c] = offsetOf[earlier][c];
          maskOffsetOf[i][c] = maskOffsetOf[earlier][c];
          out.WriteLine("#define " + define + "_OFFSET " + offsetOf[i][c]);
          if (settings.withMask)
            out.WriteLine("#define " + define + "_MASK_OFFSET " + maskOffsetOf[i][c]);
        } else {
          arrayOf[i][c] = arrayOf[earlier][c];
          out.WriteLine("#define " + name + " " + arrayOf[i][c]);
          if (settings.withMask) {
            maskArrayOf[i][c] = maskArrayOf[earlier][c];
            out.WriteLine("#define " + names.Take(name + "_mask") + " " + maskArrayOf[i][c]);
          }
        }
        if (c + 1 == copies.size()) {
          ui.ShowStatus(Message(MessageId::Repeated, GetFileTitle(state.selection[i]),
                                GetFileTitle(state.selection[earlier])));
        }
        continue;
      }
      if (settings.compression == kCompressZx0) {
        // Each array (or each part of the one array) is the packed form of the bytes it would
        // hold unpacked; NAME_SIZE is that unpacked size, NAME_DELTA the in-place margin.
        const auto packed = [&](const std::string& what, const std::vector<std::uint8_t>& bytes,
                                const std::string& label) {
          const zx0::Packed stream = PackForSave(bytes, label, ui);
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
        const std::string maskName =
            settings.withMask ? names.Take(name + "_mask") : std::string();
        const std::vector<std::uint8_t> spriteBytes = BinSpriteBytes(picture, copyContext, false);
        if (oneArray) {
          offsetOf[i][c] = std::to_string(all.Size());
          out.WriteLine("#define " + define + "_OFFSET " + offsetOf[i][c]);
        }
        const ArrayText sprite = packed(define, spriteBytes, name);
        if (oneArray) {
          all.Append(sprite);
        } else {
          sprite.Write(out, name);
          arrayOf[i][c] = name;
        }
        if (settings.withMask) {
          if (oneArray) {
            maskOffsetOf[i][c] = std::to_string(all.Size());
            out.WriteLine("#define " + define + "_MASK_OFFSET " + maskOffsetOf[i][c]);
          }
          const ArrayText mask =
              packed(define + "_MASK", BinMaskBytes(picture, copyContext), maskName);
          if (oneArray) {
            all.Append(mask);
          } else {
            mask.Write(out, maskName);
            maskArrayOf[i][c] = maskName;
          }
        }
        continue;
      }
      if (oneArray) {
        offsetOf[i][c] = std::to_string(all.Size());
        out.WriteLine("#define " + define + "_OFFSET " + offsetOf[i][c]);
        AddRows(all, picture, copyContext, false);
        if (settings.withMask) {
          maskOffsetOf[i][c] = std::to_string(all.Size());
          out.WriteLine("#define " + define + "_MASK_OFFSET " + maskOffsetOf[i][c]);
          AddRows(all, picture, copyContext, true);
        }
      } else {
        ArrayText sprite;
        AddRows(sprite, picture, copyContext, false);
        sprite.Write(out, name);
        arrayOf[i][c] = name;
        if (settings.withMask) {
          ArrayText mask;
          AddRows(mask, picture, copyContext, true);
          maskArrayOf[i][c] = names.Take(name + "_mask");
          mask.Write(out, maskArrayOf[i][c]);
        }
      }
    }
  }
  if (oneArray) {
    out.WriteLine("");
    all.Write(out, arrayName);
    for (std::size_t i = 0; i < count; ++i) {
      for (std::size_t c = 0; c < offsetOf[i].size(); ++c) {
        if (!offsetOf[i][c].empty()) arrayOf[i][c] = arrayName + " + " + offsetOf[i][c];
        if (!maskOffsetOf[i][c].empty())
          maskArrayOf[i][c] = arrayName + " + " + maskOffsetOf[i][c];
      }
    }
  }
  // The phases of each picture's copies, as pointers to their arrays.
  for (std::size_t i = 0; i < count; ++i) {
    if (arrayOf[i].empty() || arrayOf[i].front().empty()) continue;
    for (const PhaseTable& table : PhaseTables(settings)) {
      std::vector<std::string> sprites;
      std::vector<std::string> masks;
      for (const std::size_t c : table.copies) {
        sprites.push_back(arrayOf[i][c]);
        masks.push_back(maskArrayOf[i][c]);
      }
      const std::string tableName = names.Take(CArrayName(nameOf[i] + table.suffix));
      out.WriteLine("");
      WriteCPhaseTable(out, tableName, sprites);
      if (settings.withMask) WriteCPhaseTable(out, names.Take(tableName + "_mask"), masks);
    }
  }
  // Frames point at their first copy.
  std::vector<std::string> firstArrayOf(count);
  for (std::size_t i = 0; i < count; ++i)
    if (!arrayOf[i].empty()) firstArrayOf[i] = arrayOf[i].front();
  // What a game needs besides the sprites: the palette register values (Graphics 2 and 4) and
  // for each file of frames its frame count and a table of the frames in frame order.
  if (palette && !palette->empty()) {
    std::string values;
    for (const std::uint8_t value : *palette) values += (values.empty() ? "" : ",") + std::to_string(value);
    out.WriteLine("");
    out.WriteLine("/* palette registers, -I-G-R-B */");
    out.WriteLine("static const unsigned char " +
                  names.Take(Upper(CArrayName(GetSpriteName(naming.SaveName()))) + "_PALETTE") +
                  "[" + std::to_string(palette->size()) + "] = {" + values + "};");
  }
  for (const FrameTable& table : FrameTables(state.selection)) {
    const std::vector<std::string> entries = FrameTableEntries(table, firstArrayOf, "0");
    if (entries.empty()) continue;
    const std::string sheet = CArrayName(GetSpriteName(naming.SheetName(table.path)));
    const std::string countName = names.Take(sheet + "_FRAMES");
    out.WriteLine("");
    out.WriteLine("#define " + countName + " " + std::to_string(entries.size()));
    out.WriteLine("static const unsigned char* const " + names.Take(sheet + "_frames") + "[" +
                  countName + "] = {");
    for (const std::string& entry : entries) out.WriteLine("    " + entry + ",");
    out.WriteLine("};");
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
  ui.ShowStatus(Message(MessageId::Saved, FileNameOf(*chosen)));
  if (palette) WritePaletteFile(settings.paletteOutputFile, ui, *palette);
  if (settings.compression == kCompressZx0) {
    const std::string routine = FolderOf(*chosen) + std::string(kZx0UnpackerSourceName);
    if (OutputOverPicture({routine}, state.selection)) {
      ui.ShowError(Message(kOutputIsPictureWarning, routine));
      return;
    }
    WriteTextLines(routine, Zx0UnpackerForC(), ui);
  }
}

}  // namespace korvanta
