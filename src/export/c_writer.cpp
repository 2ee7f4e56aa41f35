#include "export/c_writer.h"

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
#include "export/labels.h"
#include "export/save_driver.h"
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
  out.WriteLine("");
  out.WriteLine("#endif");
  out.Close();
  ui.ShowStatus(FileNameOf(*chosen) + " mentése kész.");
}

}  // namespace korvanta
