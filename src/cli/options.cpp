/*
 * Holds the table of the command line's options and the functions that search it. An entry joins
 * an option's name, the placeholder of its value, the bits of the commands that accept it, its
 * help text and a setter that checks the value and stores it in CliOptions. A setter judges its
 * own value alone and throws UsageError when it does not fit; rules between options, and between
 * an option and its command, wait for ParseArguments, because the order of the words on the line
 * is free. The project code uses the same table through ApplyOption and OptionTakesValue, so a new
 * entry reaches the parser, the help and the project files together.
 */
#include "cli/cli_tables.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "convert/chain/tolerances.h"
#include "convert/colours/colour_names.h"
#include "core/types.h"
#include "export/sprite_layouts.h"

namespace korvanta::cli {
namespace {

// Accepts a text only when the whole of it is one int. "12a" stops before the end, "+5" and " 5"
// do not start a number for from_chars, and a number too large for int sets ec; each of these
// gives nullopt, as does the empty text. A leading minus is accepted, so range checks are left to
// the callers.
std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// Both bounds are inclusive. The range argument is only the wording for the message, so it has to
// be changed together with low and high. A text that is no number and a number out of range give
// the same message.
int IntIn(const std::string& option, const std::string& text, int low, int high,
          const std::string& range) {
  const auto number = ParseInt(text);
  if (!number || *number < low || *number > high) {
    throw UsageError{option + ": " + range + " kell, nem '" + text + "'"};
  }
  return *number;
}

// The index of text among names, or a usage error that lists them.
int OneOf(const std::string& option, const std::string& text,
          const std::vector<std::string>& names) {
  // The comparison is exact, so case matters and shortened names are refused.
  const auto found = std::find(names.begin(), names.end(), text);
  if (found != names.end()) return static_cast<int>(found - names.begin());
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Joins the names as a Hungarian list: 2, 4 and 16 become "2, 4 vagy 16", and two names get
    // only " vagy " between them, since index 1 is then already the last.
    list += i == 0 ? "" : i + 1 == names.size() ? " vagy " : ", ";
    list += names[i];
  }
  throw UsageError{option + ": " + list + " kell, nem '" + text + "'"};
}

// Walks kToleranceInfo, so the list in the error message follows that table without a second copy
// of the names.
std::string ToleranceNames() {
  std::string names;
  for (const ToleranceInfo& info : kToleranceInfo) {
    names += (names.empty() ? "" : ", ") + std::string(info.cliName);
  }
  return names;
}

// The test asks whether the optional holds a colour, not whether the colour is nonzero, so colour
// 0 is a valid result.
int ColourValue(const std::string& option, const std::string& text) {
  if (const auto colour = ColourByName(text)) return *colour;
  throw UsageError{option + ": színt kell megadni, nem '" + text +
                   "'; a színek: " + ValidColourNames()};
}

}  // namespace

// Built on the first call and kept until the program ends, so the Option pointers that FindOption
// hands out stay valid. The order of the entries is the order of the help text. An empty second
// field marks a flag: such an option takes no further word from the command line, and its setter
// ignores the value it is given.
const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--mode", "2|4|16", kPictureCommands | kDecode | kBlitter | kScreenCommands,
       "grafikus mód (alapértelmezés: 4; draw-code: 16)",
       [](CliOptions& o, const std::string& v) {
         // Stores the position in the list, not the number typed: "2" gives 0, "4" gives 1 and
         // "16" gives 2. The list must therefore keep the order of the kGraphics constants that
         // ParseArguments compares this field with.
         o.settings.graphicsMode = OneOf("--mode", v, {"2", "4", "16"});
         o.modeGiven = true;
       }},
      {"--format", "inc|bin|maskbin|c", kSave | kDecode | kBlitter | kScreen,
       "fájltípus (save: alapértelmezés: inc; decode: bin, maskbin, trse, inc vagy c, "
       "alapértelmezés a fájl kiterjesztéséből: .inc inc, .h c, más bin; screen: bin, inc vagy c, "
       "alapértelmezés a kiterjesztésből)",
       [](CliOptions& o, const std::string& v) {
         // The names come from the layout table, so a new layout with its own cliName is accepted
         // here at once. The TRSE layout is left out because it is chosen by a flag beside the
         // export mode, not by an export mode of its own.
         std::vector<std::string> names;
         for (const SpriteLayout& layout : SpriteLayouts())
           if (!layout.trse) names.emplace_back(layout.cliName);
         // Returns before the lookup below, as "trse" is not among the names. The export mode is
         // not set here: ParseArguments sets it to kExportMaskBin once all the words are read.
         if (v == "trse") {  // decode reads TRSE files by their format name
           o.trse = true;
           o.decodeFormat = v;
           return;
         }
         // OneOf serves as the check here: its index only leads back to the same name, and
         // LayoutByCliName turns that name into the layout whose export mode is stored. The
         // dereference relies on names holding only cliNames taken from SpriteLayouts.
         o.settings.exportMode =
             LayoutByCliName(names[static_cast<std::size_t>(OneOf("--format", v, names))])
                 ->exportMode;
         // The word itself is kept beside the export mode because decode, blitter and screen each
         // check it against their own list of formats.
         o.decodeFormat = v;
       }},
      {"--trse", "", kSave, "a TRSE játékmotor elrendezése (a --format maskbin-nel jár)",
       [](CliOptions& o, const std::string&) { o.trse = true; }},
      {"--syntax", "pasmo|colon|sdas", kSave | kDrawCode | kTunnel | kUnpacker | kBlitter | kScreen,
       "assembler nyelvjárás: pasmo (alapértelmezés), colon (z80asm, sjasmplus), sdas (sdasz80)",
       [](CliOptions& o, const std::string& v) {
         // The index is the stored value, so this list's order is tied to the meaning of
         // asmSyntax: pasmo is 0, colon is 1 and sdas is 2.
         o.settings.asmSyntax = OneOf("--syntax", v, {"pasmo", "colon", "sdas"});
       }},
      {"--compress", "none|zx0", kSave | kDecode | kScreenCommands,
       "save: a kimenetek bájtjai ZX0-val tömörítve (bin, maskbin, inc, c); decode: ilyen fájl "
       "olvasása; screen, cas: a képernyő bájtjai tömörítve",
       [](CliOptions& o, const std::string& v) {
         // "none" is stored as 0 and "zx0" as 1; ParseArguments compares the field with
         // kCompressZx0, so the two must agree.
         o.settings.compression = OneOf("--compress", v, {"none", "zx0"});
       }},
      {"--compress-bundle", "", kSave,
       "--one-file --compress zx0 mellett: az egész fájl egy tömörített folyamként, nem képenként",
       [](CliOptions& o, const std::string&) { o.settings.compressBundle = true; }},
      {"--palette-beside", "", kSave,
       "Graphics 2 és 4, bináris mentés: a palettaregiszterek értékei a sprite-fájl mellé is",
       [](CliOptions& o, const std::string&) { o.settings.paletteBesideSprite = true; }},
      {"--unpacker-beside", "", kSave,
       "--compress zx0 és include fájl: a ZX0 kicsomagoló az include fájl mellé is "
       "(zx0_unpack.asm, sdasz80-nál zx0_unpack.s)",
       [](CliOptions& o, const std::string&) { o.settings.unpackerBeside = true; }},
      {"--fast", "", kUnpacker, "unpacker: a gyors (nagyobb) változat",
       [](CliOptions& o, const std::string&) { o.fastUnpacker = true; }},
      {"--mask", "", kSave | kDecode | kDrawCode | kBlitter | kShow,
       "mentés maszkkal (draw-code, show: Graphics 4 és 2 a maszkolt képpontokat kihagyja)",
       [](CliOptions& o, const std::string&) { o.settings.withMask = true; }},
      {"--one-file", "", kSave, "mentés 1 fájlba",
       [](CliOptions& o, const std::string&) { o.settings.saveToOneBinFile = true; }},
      {"--size", "", kSave, "a szélesség és a magasság mentése",
       [](CliOptions& o, const std::string&) { o.settings.saveWidthAndHeight = true; }},
      {"--name", "TEXT", kSave | kDrawCode | kCharDefs | kScreen,
       "a sprite neve (legfeljebb 20 karakter)",
       [](CliOptions& o, const std::string& v) { o.name = v; }},
      {"--transparent", "C", kPictureCommands, "átlátszó szín: 0..15 vagy egy szín neve",
       [](CliOptions& o, const std::string& v) {
         o.settings.transparentColor = ColourValue("--transparent", v);
         // Recorded apart from the colour, since the colour's value alone cannot tell whether the
         // user gave it. ParseArguments needs this to refuse the option outside Graphics 16.
         o.transparentGiven = true;
       }},
      {"--preset", "1|2|3", kPictureCommands | kScreenCommands, "színkorrekciós előbeállítás",
       [](CliOptions& o, const std::string& v) {
         o.preset = IntIn("--preset", v, 1, 3, "1, 2 or 3");
       }},
      {"--tolerance", "NAME=VALUE", kPictureCommands | kScreenCommands, "egy színkorrekció értéke (többször is megadható)",
       [](CliOptions& o, const std::string& v) {
         // Splits at the first equals sign; whatever follows it must be a whole number, so a
         // second sign makes the value fail in ParseInt.
         const auto eq = v.find('=');
         if (eq == std::string::npos)
           throw UsageError{"--tolerance: NÉV=ÉRTÉK kell, nem '" + v + "'"};
         const std::string name = v.substr(0, eq);
         const int index = ToleranceIndexByCliName(name);
         // Checked before the index is cast to size_t, where a negative value would become a huge
         // subscript.
         if (index < 0) {
           throw UsageError{"--tolerance: ismeretlen korrekciónév: '" + name +
                            "'; a nevek: " + ToleranceNames()};
         }
         const ToleranceInfo& info = kToleranceInfo[static_cast<std::size_t>(index)];
         const auto number = ParseInt(v.substr(eq + 1));
         // Each tolerance has its own inclusive limits in kToleranceInfo, and the message quotes
         // them with the tolerance's name.
         if (!number || *number < info.minimum || *number > info.maximum) {
           throw UsageError{"--tolerance " + name + ": " + std::to_string(info.minimum) + ".." +
                            std::to_string(info.maximum) + " kell, nem '" + v.substr(eq + 1) +
                            "'"};
         }
         // Appended rather than assigned, so the option can be repeated. The pairs keep the order
         // of the command line, and the same name given twice leaves two pairs.
         o.tolerances.emplace_back(index, *number);
       }},
      {"--palette", "A,B,C,D", kPictureCommands, "a palettalisták választása (mindegyik 0..3)",
       [](CliOptions& o, const std::string& v) {
         std::array<int, 4> selection{};
         std::size_t start = 0;
         for (int k = 0; k < 4; ++k) {
           const std::size_t comma = v.find(',', start);
           const bool last = k == 3;
           // The first three numbers must be followed by a comma and the fourth must not. "1,2,3"
           // fails at k = 2, where no comma is left, and "0,1,2,3,0" fails at k = 3, where one
           // still follows.
           if (last != (comma == std::string::npos)) {
             throw UsageError{"--palette: négy érték kell (A,B,C,D), nem '" + v + "'"};
           }
           const auto number = ParseInt(v.substr(start, last ? std::string::npos : comma - start));
           if (!number || *number < 0 || *number > 3) {
             throw UsageError{"--palette: mindegyik érték 0..3 lehet, nem '" + v + "'"};
           }
           selection[static_cast<std::size_t>(k)] = *number;
           // After the fourth number comma is npos and this wraps to 0, which does no harm because
           // the loop ends there.
           start = comma + 1;
         }
         // Stored only when all four numbers have passed, so a refused list leaves no partial
         // selection behind.
         o.palette = selection;
       }},
      {"--match", "chain|nearest", kPictureCommands | kScreenCommands,
       "színillesztés: a korrekciós lánc (alapértelmezés) vagy a legközelebbi TVC szín Oklab-ban",
       [](CliOptions& o, const std::string& v) {
         // Position again: "chain" is 0 and "nearest" is 1.
         o.settings.matchMethod = OneOf("--match", v, {"chain", "nearest"});
       }},
      {"--dither", "KIND", kPictureCommands | kScreenCommands,
       "szórás: none (alapértelmezés), floyd-steinberg, atkinson, bayer4 vagy bayer8",
       [](CliOptions& o, const std::string& v) {
         // The index is stored, from 0 for none to 4 for bayer8, so a new kind belongs at the end
         // of the list unless the code that reads dither changes too.
         o.settings.dither =
             OneOf("--dither", v, {"none", "floyd-steinberg", "atkinson", "bayer4", "bayer8"});
       }},
      {"--dither-strength", "0..100", kPictureCommands | kScreenCommands, "a szórás erőssége (alapértelmezés: 100)",
       [](CliOptions& o, const std::string& v) {
         o.settings.ditherStrength = IntIn("--dither-strength", v, 0, 100, "0..100");
       }},
      {"--palette-auto", "", kPictureCommands | kScreenCommands,
       "Graphics 4: a legjobb négy szín; Graphics 2: a legjobb színpár",
       [](CliOptions& o, const std::string&) { o.paletteAuto = true; }},
      {"--palette-file", "FILE", kPictureCommands | kDecode,
       "Graphics 4: a paletta a FILE fájlból (négy szín: 0..15 vagy név)",
       [](CliOptions& o, const std::string& v) { o.paletteFile = v; }},
      {"--colours", "C0,C1[,C2,C3]", kPictureCommands | kDecode,
       "a paletta színei (számok vagy nevek): Graphics 4-ben négy, Graphics 2-ben kettő; decode: "
       "a képpontértékek színei",
       [](CliOptions& o, const std::string& v) {
         std::vector<int> colours;
         std::size_t start = 0;
         while (true) {
           const std::size_t comma = v.find(',', start);
           // For the last colour comma is npos, and npos - start is still longer than what
           // remains, so substr takes the text up to its end.
           colours.push_back(ColourValue("--colours", v.substr(start, comma - start)));
           if (comma == std::string::npos) break;
           start = comma + 1;
         }
         // Only the count is judged here, because --mode may still follow on the command line.
         // ParseArguments compares the count with the graphics mode later.
         if (colours.size() != 2 && colours.size() != 4)
           throw UsageError{"--colours: két vagy négy szín kell, nem '" + v + "'"};
         o.colours = colours;
       }},
      {"--width", "PIXELS", kDecode,
       "decode: a kép szélessége képpontban (bin, maskbin; a többi elrendezés megadja)",
       [](CliOptions& o, const std::string& v) {
         // The lower bound is 1, which leaves 0 free to mean that no width was given;
         // CheckDecodeOptions tests for it.
         o.width = IntIn("--width", v, 1, kMaxPictureWidth * 4,
                         "szélesség képpontban, 1.." + std::to_string(kMaxPictureWidth * 4));
       }},
      {"-o", "PATH", kAll & ~kColours & ~kInfo,
       "a kimeneti fájl (\"-\": szöveges kimenet a standard kimenetre); bináris mentésnél a mappa",
       [](CliOptions& o, const std::string& v) { o.output = v; }},
      {"--frames", "WxH", kPictureCommands,
       "a képek W x H képpontos képkockákra vágása (sprite-lapok; 0x0: ki)",
       [](CliOptions& o, const std::string& v) {
         // Only a small x separates the sides. For "16x24" x is 2, the width is read from "16" and
         // the height from "24"; "16x" leaves an empty height, which ParseInt refuses.
         const std::size_t x = v.find('x');
         if (x == std::string::npos) throw UsageError{"--frames: WxH kell, nem '" + v + "'"};
         const std::string range = "WxH (W 1.." + std::to_string(kMaxPictureWidth) + ", H 1.." +
                                   std::to_string(kMaxPictureHeight) + ", vagy 0x0)";
         // Zero is let through for each side on its own so that 0x0 can pass; the test after the
         // two reads then refuses a single zero, such as 0x16.
         const int width = IntIn("--frames", v.substr(0, x), 0, kMaxPictureWidth, range);
         const int height = IntIn("--frames", v.substr(x + 1), 0, kMaxPictureHeight, range);
         // 0x0 turns frames off; a frame with one side 0 is no frame.
         if ((width == 0) != (height == 0))
           throw UsageError{"--frames: " + range + " kell, nem '" + v + "'"};
         o.settings.frameWidth = width;
         o.settings.frameHeight = height;
       }},
      {"--dedupe", "", kSave, "a korábbival bájtra egyező képkocka nem kerül újra a fájlba",
       [](CliOptions& o, const std::string&) { o.settings.dedupe = true; }},
      {"--keep-empty", "", kSave,
       "a csupa átlátszó képkockák is mentésre kerülnek (átlátszó képkockaként)",
       [](CliOptions& o, const std::string&) { o.settings.keepEmpty = true; }},
      {"--palette-out", "FILE", kSave | kScreen,
       "Graphics 2 és 4: a palettaregiszterek értékei (2 vagy 4 bájt) a FILE fájlba is",
       [](CliOptions& o, const std::string& v) { o.settings.paletteOutputFile = v; }},
      {"--out-dir", "DIR", kSave, "a bináris mentés mappája (ha nincs, létrejön)",
       [](CliOptions& o, const std::string& v) { o.outDir = v; }},
      {"--quiet", "", kAll, "állapotsorok nélkül",
       [](CliOptions& o, const std::string&) { o.quiet = true; }},
      {"--deps", "FILE", kSave | kExportBmp | kDrawCode | kCharDefs | kDecode | kScreenCommands,
       "Makefile függőségi sor a FILE fájlba (\"-\": a standard kimenetre)",
       [](CliOptions& o, const std::string& v) { o.deps = v; }},
      {"--shifts", "", kSave | kDrawCode | kShow,
       "minden bájton belüli képpont-helyzethez egy eltolt másolat (2, 4 vagy 8) és a "
       "táblájuk; show: ezekkel rajzol, bármely x-nél",
       [](CliOptions& o, const std::string&) { o.settings.preShifted = true; }},
      {"--flip", "h|v|hv", kSave | kDrawCode, "tükrözött másolat is: vízszintes, függőleges vagy mindkettő",
       [](CliOptions& o, const std::string& v) {
         // OneOf checks the word and its index picks the same word again, so the text is stored
         // and not a number. The two lists must stay identical.
         o.settings.flip = std::vector<std::string>{"h", "v", "hv"}[static_cast<std::size_t>(
             OneOf("--flip", v, {"h", "v", "hv"}))];
       }},
      {"--at", "X,Y", kShow, "show: az első sprite helye (a mód képpontjaiban, sor)",
       [](CliOptions& o, const std::string& v) {
         const std::size_t comma = v.find(',');
         if (comma == std::string::npos) throw UsageError{"--at: X,Y kell, nem '" + v + "'"};
         // X is limited to 0..511 and Y to 0..239, whatever the graphics mode. X is read first, so
         // with both wrong the message is about X. In "1,2,3" the second part is "2,3", which is
         // no number and is refused.
         o.at = {IntIn("--at", v.substr(0, comma), 0, 511, "X,Y a képernyőn"),
                 IntIn("--at", v.substr(comma + 1), 0, 239, "X,Y a képernyőn")};
       }},
      {"--background", "PICTURE", kShow, "show: a sprite-ok alatti kép",
       [](CliOptions& o, const std::string& v) { o.background = v; }},
      {"--border", "C", kShow | kScreenCommands,
       "a keret színe (show: az üres képernyőé is; screen, cas: a képtől szabadon hagyott "
       "részé is, alapértelmezés: fekete)",
       [](CliOptions& o, const std::string& v) { o.border = ColourValue("--border", v); }},
      {"--fit", "contain|cover|stretch", kScreenCommands,
       "screen, cas: a kép egésze látszik (contain, alapértelmezés), kitölti a képernyőt "
       "(cover) vagy rányújtva (stretch)",
       [](CliOptions& o, const std::string& v) {
         // Called only for its check; the index is dropped because fit is kept as the word.
         OneOf("--fit", v, {"contain", "cover", "stretch"});
         o.fit = v;
       }},
      {"--screen", "PICTURE", kCas, "cas: a kép, amelyből a képernyő készül",
       [](CliOptions& o, const std::string& v) { o.files.push_back(v); }},
      {"--routine", "compiled|blitter", kShow, "show: a rajzoló rutin (alapértelmezés: compiled)",
       [](CliOptions& o, const std::string& v) {
         // Index 1 is blitter. Because "compiled" writes false, the last --routine on the line
         // decides.
         o.blitter = OneOf("--routine", v, {"compiled", "blitter"}) == 1;
       }},
      {"--add-to-project", "FILE", kSave | kDrawCode | kScreen | kCas,
       "írás helyett a beállítások és a képek eszközként a FILE projektbe (ha nincs, létrejön)",
       [](CliOptions& o, const std::string& v) { o.addToProject = v; }},
      {"--help", "", kAll, "ez a szöveg (parancs után: a parancsé)",
       [](CliOptions& o, const std::string&) { o.help = true; }},
      {"--version", "", kAll, "a verzió",
       [](CliOptions& o, const std::string&) { o.version = true; }},
  };
  return options;
}

const Option* FindOption(const std::string& name) {
  // The table holds one spelling for each option, so the two aliases are turned into it before the
  // search. Any other name must match exactly.
  const std::string canonical = name == "--output" ? "-o" : name == "-h" ? "--help" : name;
  for (const Option& option : Options()) {
    if (option.name == canonical) return &option;
  }
  return nullptr;
}

// The commands argument may combine several command bits; an entry is listed when it shares at
// least one of them, which lets one call describe a single command or a group.
std::string OptionLines(unsigned commands) {
  std::string text;
  for (const Option& option : Options()) {
    if ((option.commands & commands) == 0) continue;
    std::string left = "  " + std::string(option.name);
    if (!option.value.empty()) left += " " + std::string(option.value);
    // Help texts start in column 28. "  --mode 2|4|16" is 15 characters and gets 13 spaces, while
    // "  --fit contain|cover|stretch" is 29, so its help follows after two spaces on the same
    // line.
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "  ";
    text += left + std::string(option.help) + "\n";
  }
  return text;
}

// False means only that the name is unknown; a bad value throws UsageError from the setter
// instead. Whether the option suits a command is not asked here, which lets AssetCommandLine try
// single values on a scratch CliOptions.
bool ApplyOption(CliOptions& options, const std::string& name, const std::string& value) {
  const Option* option = FindOption(name);
  if (option == nullptr) return false;
  option->set(options, value);
  return true;
}

// Three answers: nullopt for a word that is no option, false for a flag, true when the next word
// is its value. Callers must test for nullopt before reading the bool.
std::optional<bool> OptionTakesValue(const std::string& name) {
  const Option* option = FindOption(name);
  if (option == nullptr) return std::nullopt;
  return !option->value.empty();
}

}  // namespace korvanta::cli
