#include "cli/cli.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "convert/colours/colour_names.h"
#include "cli/machine_commands.h"
#include "cli/project_commands.h"
#include "cli/screen_commands.h"
#include "convert/palette/best_palette.h"
#include "convert/match/colour_match.h"
#include "convert/pass/conversion.h"
#include "convert/converter_state.h"
#include "convert/pictures/load_picture.h"
#include "convert/palette/palette_file.h"
#include "convert/chain/tolerances.h"
#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "core/translations.h"
#include "export/asm_syntax.h"
#include "export/save_driver.h"
#include "export/sprite_layouts.h"
#include "export/zx0_unpacker.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/decode.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"

namespace korvanta::cli {
namespace {

constexpr const char* kTryHelp = "lásd: korvanta-cli --help";
constexpr const char* kPaletteOutNotInGraphics16 =
    "--palette-out: csak Graphics 2-ben és 4-ben (Graphics 16-nak nincs palettája)";
constexpr const char* kTransparentOnlyInGraphics16 =
    "--transparent: csak Graphics 16-ban (Graphics 2 és 4 maszkja a színekből vagy a kép "
    "átlátszóságából jön)";

std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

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
  const auto found = std::find(names.begin(), names.end(), text);
  if (found != names.end()) return static_cast<int>(found - names.begin());
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) {
    list += i == 0 ? "" : i + 1 == names.size() ? " vagy " : ", ";
    list += names[i];
  }
  throw UsageError{option + ": " + list + " kell, nem '" + text + "'"};
}

std::string Lines(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

std::string ToleranceNames() {
  std::string names;
  for (const ToleranceInfo& info : kToleranceInfo) {
    names += (names.empty() ? "" : ", ") + std::string(info.cliName);
  }
  return names;
}

int ColourValue(const std::string& option, const std::string& text) {
  if (const auto colour = ColourByName(text)) return *colour;
  throw UsageError{option + ": színt kell megadni, nem '" + text +
                   "'; a színek: " + ValidColourNames()};
}

// ---- options ----------------------------------------------------------------------------

// The commands an option applies to, as bits.
enum CommandBit : unsigned {
  kSave = 1u << 0,
  kExportBmp = 1u << 1,
  kDrawCode = 1u << 2,
  kCharDefs = 1u << 3,
  kTunnel = 1u << 4,
  kColourSample = 1u << 5,
  kInfo = 1u << 6,
  kColours = 1u << 7,
  kDecode = 1u << 8,
  kUnpacker = 1u << 9,
  kBlitter = 1u << 10,
  kShow = 1u << 11,
  kScreen = 1u << 12,
  kCas = 1u << 13,
};
// The title screen commands take the colour engine's options.
constexpr unsigned kScreenCommands = kScreen | kCas;
constexpr unsigned kPictureCommands = kSave | kExportBmp | kDrawCode | kCharDefs | kInfo | kShow;
constexpr unsigned kAll = ~0u;

struct Option {
  std::string_view name;
  std::string_view value;  // the value's placeholder; empty for a switch
  unsigned commands;
  std::string_view help;
  void (*set)(CliOptions& options, const std::string& value);
};

const std::vector<Option>& Options() {
  static const std::vector<Option> options = {
      {"--mode", "2|4|16", kPictureCommands | kDecode | kBlitter | kScreenCommands,
       "grafikus mód (alapértelmezés: 4; draw-code: 16)",
       [](CliOptions& o, const std::string& v) {
         o.settings.graphicsMode = OneOf("--mode", v, {"2", "4", "16"});
         o.modeGiven = true;
       }},
      {"--format", "inc|bin|maskbin|c", kSave | kDecode | kBlitter | kScreen,
       "fájltípus (save: alapértelmezés: inc; decode: bin, maskbin, trse, inc vagy c, "
       "alapértelmezés a fájl kiterjesztéséből: .inc inc, .h c, más bin; screen: bin, inc vagy c, "
       "alapértelmezés a kiterjesztésből)",
       [](CliOptions& o, const std::string& v) {
         std::vector<std::string> names;
         for (const SpriteLayout& layout : SpriteLayouts())
           if (!layout.trse) names.emplace_back(layout.cliName);
         if (v == "trse") {  // decode reads TRSE files by their format name
           o.trse = true;
           o.decodeFormat = v;
           return;
         }
         o.settings.exportMode =
             LayoutByCliName(names[static_cast<std::size_t>(OneOf("--format", v, names))])
                 ->exportMode;
         o.decodeFormat = v;
       }},
      {"--trse", "", kSave, "a TRSE játékmotor elrendezése (a --format maskbin-nel jár)",
       [](CliOptions& o, const std::string&) { o.trse = true; }},
      {"--syntax", "pasmo|colon|sdas", kSave | kDrawCode | kTunnel | kUnpacker | kBlitter | kScreen,
       "assembler nyelvjárás: pasmo (alapértelmezés), colon (z80asm, sjasmplus), sdas (sdasz80)",
       [](CliOptions& o, const std::string& v) {
         o.settings.asmSyntax = OneOf("--syntax", v, {"pasmo", "colon", "sdas"});
       }},
      {"--compress", "none|zx0", kSave | kDecode | kScreenCommands,
       "save: a kimenetek bájtjai ZX0-val tömörítve (bin, maskbin, inc, c); decode: ilyen fájl "
       "olvasása; screen, cas: a képernyő bájtjai tömörítve",
       [](CliOptions& o, const std::string& v) {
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
         o.transparentGiven = true;
       }},
      {"--preset", "1|2|3", kPictureCommands | kScreenCommands, "színkorrekciós előbeállítás",
       [](CliOptions& o, const std::string& v) {
         o.preset = IntIn("--preset", v, 1, 3, "1, 2 or 3");
       }},
      {"--tolerance", "NAME=VALUE", kPictureCommands | kScreenCommands, "egy színkorrekció értéke (többször is megadható)",
       [](CliOptions& o, const std::string& v) {
         const auto eq = v.find('=');
         if (eq == std::string::npos)
           throw UsageError{"--tolerance: NÉV=ÉRTÉK kell, nem '" + v + "'"};
         const std::string name = v.substr(0, eq);
         const int index = ToleranceIndexByCliName(name);
         if (index < 0) {
           throw UsageError{"--tolerance: ismeretlen korrekciónév: '" + name +
                            "'; a nevek: " + ToleranceNames()};
         }
         const ToleranceInfo& info = kToleranceInfo[static_cast<std::size_t>(index)];
         const auto number = ParseInt(v.substr(eq + 1));
         if (!number || *number < info.minimum || *number > info.maximum) {
           throw UsageError{"--tolerance " + name + ": " + std::to_string(info.minimum) + ".." +
                            std::to_string(info.maximum) + " kell, nem '" + v.substr(eq + 1) +
                            "'"};
         }
         o.tolerances.emplace_back(index, *number);
       }},
      {"--palette", "A,B,C,D", kPictureCommands, "a palettalisták választása (mindegyik 0..3)",
       [](CliOptions& o, const std::string& v) {
         std::array<int, 4> selection{};
         std::size_t start = 0;
         for (int k = 0; k < 4; ++k) {
           const std::size_t comma = v.find(',', start);
           const bool last = k == 3;
           if (last != (comma == std::string::npos)) {
             throw UsageError{"--palette: négy érték kell (A,B,C,D), nem '" + v + "'"};
           }
           const auto number = ParseInt(v.substr(start, last ? std::string::npos : comma - start));
           if (!number || *number < 0 || *number > 3) {
             throw UsageError{"--palette: mindegyik érték 0..3 lehet, nem '" + v + "'"};
           }
           selection[static_cast<std::size_t>(k)] = *number;
           start = comma + 1;
         }
         o.palette = selection;
       }},
      {"--match", "chain|nearest", kPictureCommands | kScreenCommands,
       "színillesztés: a korrekciós lánc (alapértelmezés) vagy a legközelebbi TVC szín Oklab-ban",
       [](CliOptions& o, const std::string& v) {
         o.settings.matchMethod = OneOf("--match", v, {"chain", "nearest"});
       }},
      {"--dither", "KIND", kPictureCommands | kScreenCommands,
       "szórás: none (alapértelmezés), floyd-steinberg, atkinson, bayer4 vagy bayer8",
       [](CliOptions& o, const std::string& v) {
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
           colours.push_back(ColourValue("--colours", v.substr(start, comma - start)));
           if (comma == std::string::npos) break;
           start = comma + 1;
         }
         if (colours.size() != 2 && colours.size() != 4)
           throw UsageError{"--colours: két vagy négy szín kell, nem '" + v + "'"};
         o.colours = colours;
       }},
      {"--width", "PIXELS", kDecode,
       "decode: a kép szélessége képpontban (bin, maskbin; a többi elrendezés megadja)",
       [](CliOptions& o, const std::string& v) {
         o.width = IntIn("--width", v, 1, kMaxPictureWidth * 4,
                         "szélesség képpontban, 1.." + std::to_string(kMaxPictureWidth * 4));
       }},
      {"-o", "PATH", kAll & ~kColours & ~kInfo,
       "a kimeneti fájl (\"-\": szöveges kimenet a standard kimenetre); bináris mentésnél a mappa",
       [](CliOptions& o, const std::string& v) { o.output = v; }},
      {"--frames", "WxH", kPictureCommands,
       "a képek W x H képpontos képkockákra vágása (sprite-lapok; 0x0: ki)",
       [](CliOptions& o, const std::string& v) {
         const std::size_t x = v.find('x');
         if (x == std::string::npos) throw UsageError{"--frames: WxH kell, nem '" + v + "'"};
         const std::string range = "WxH (W 1.." + std::to_string(kMaxPictureWidth) + ", H 1.." +
                                   std::to_string(kMaxPictureHeight) + ", vagy 0x0)";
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
         o.settings.flip = std::vector<std::string>{"h", "v", "hv"}[static_cast<std::size_t>(
             OneOf("--flip", v, {"h", "v", "hv"}))];
       }},
      {"--at", "X,Y", kShow, "show: az első sprite helye (a mód képpontjaiban, sor)",
       [](CliOptions& o, const std::string& v) {
         const std::size_t comma = v.find(',');
         if (comma == std::string::npos) throw UsageError{"--at: X,Y kell, nem '" + v + "'"};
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
         OneOf("--fit", v, {"contain", "cover", "stretch"});
         o.fit = v;
       }},
      {"--screen", "PICTURE", kCas, "cas: a kép, amelyből a képernyő készül",
       [](CliOptions& o, const std::string& v) { o.files.push_back(v); }},
      {"--routine", "compiled|blitter", kShow, "show: a rajzoló rutin (alapértelmezés: compiled)",
       [](CliOptions& o, const std::string& v) {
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
  const std::string canonical = name == "--output" ? "-o" : name == "-h" ? "--help" : name;
  for (const Option& option : Options()) {
    if (option.name == canonical) return &option;
  }
  return nullptr;
}

// ---- commands ---------------------------------------------------------------------------

struct Run {
  ConverterState state;
  Settings settings;
};

enum class Pictures { None, One, Many };

struct Command {
  std::string_view name;
  unsigned bit;
  Pictures pictures;
  bool needsOutput;
  std::string_view synopsis;  // after the command's name
  std::string_view help;
  void (*run)(const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream& out);
};

// --palette-auto and --palette-file on the loaded picture, as the user would choose them after
// opening it. False after a message when the palette file is refused.
bool ApplyPaletteOptions(const CliOptions& options, Run& run, UserInterface& ui) {
  const int mode = run.settings.graphicsMode;
  if (options.paletteAuto && mode == kGraphics4) {
    ApplyChosenPalette(run.state, run.settings, BestPalette4(run.state.source));
  } else if (options.paletteAuto && mode == kGraphics2) {
    const std::array<int, 2> pair = BestPalette2(run.state.source);
    ApplyChosenPair(run.state, run.settings, pair);
    ui.ShowStatus(PairStatusLine(pair));
  } else if (options.colours.size() == 4 && mode == kGraphics4) {
    ApplyChosenPalette(run.state, run.settings,
                       {options.colours[0], options.colours[1], options.colours[2], options.colours[3]});
  } else if (options.colours.size() == 2 && mode == kGraphics2) {
    ApplyChosenPair(run.state, run.settings, {options.colours[0], options.colours[1]});
  } else if (options.paletteFile && mode == kGraphics4) {
    try {
      ApplyChosenPalette(run.state, run.settings, ReadPaletteFile(*options.paletteFile));
    } catch (const EPaletteFileError& error) {
      ui.ShowError(error.Text());
      return false;
    }
  }
  return true;
}

// Opens FILE 1 as the open command does, then applies what the user would set afterwards.
bool OpenPictures(const CliOptions& options, Run& run, CliUserInterface& ui) {
  if (!OpenSelection(run.state, run.settings, ui, options.files)) {
    ui.MarkFailed();
    return false;
  }
  if (!ApplyPaletteOptions(options, run, ui)) return false;
  if (options.name) {
    // The name field holds 20 characters, as in the window; a longer name is cut, and said so.
    run.settings.spriteName = FirstCharacters(*options.name, kSpriteNameMaxLength);
    if (run.settings.spriteName != *options.name) {
      ui.ShowStatus(Message(MessageId::NameTooLong, VisibleName(run.settings.spriteName)));
    }
  }
  if (options.palette) run.settings.paletteSelection = *options.palette;
  return true;
}

void RunInfo(const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream& out) {
  for (const std::string& file : options.files) {
    Run one = run;
    if (!OpenSelection(one.state, one.settings, ui, {file})) {
      ui.MarkFailed();
      continue;
    }
    if (!ApplyPaletteOptions(options, one, ui)) continue;
    if (one.settings.graphicsMode == kGraphics4 && !one.state.paletteListColors.empty()) {
      Message colours = TvcColorMessage(one.state.paletteListColors[0]);
      for (std::size_t k = 1; k < one.state.paletteListColors.size(); ++k) {
        colours =
            Message(MessageId::ListNext, colours, TvcColorMessage(one.state.paletteListColors[k]));
      }
      out << ui.Shown(Message(MessageId::PaletteList, colours)) << '\n';
    }
    char error[64];
    std::snprintf(error, sizeof error, "%.4f", MeanOklabError(one.state.source, one.state.preview));
    out << ui.Shown(Message(MessageId::MeanOklabError, std::string(error))) << '\n';
  }
}

// The layout decode reads: --format, or by the file's extension (an include file, a C header,
// otherwise a binary).
std::string DecodeFormat(const CliOptions& options) {
  if (!options.decodeFormat.empty()) return options.decodeFormat;
  std::string extension = std::filesystem::path(options.files.front()).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".inc" || extension == ".asm" || extension == ".s") return "inc";
  if (extension == ".h") return "c";
  return "bin";
}

// decode -o DIR: one picture per sprite. A folder is an existing one, or a name ending in "/"
// or without extension.
bool DecodesIntoFolder(const std::string& output) {
  std::error_code error;
  return output.ends_with('/') || std::filesystem::is_directory(output, error) ||
         std::filesystem::path(output).extension().empty();
}

// decode: the sprite file back into a picture. A file that cannot be a picture of the given
// width is refused before anything is written.
void RunDecode(const CliOptions& options, Run&, CliUserInterface& ui, std::ostream&) {
  DecodeRequest request;
  request.graphicsMode = options.settings.graphicsMode;
  request.width = options.width;
  request.mask = options.settings.withMask;
  const std::string format = DecodeFormat(options);
  request.layout = format == "maskbin" ? SpriteFileLayout::MaskBin
                   : format == "trse"  ? SpriteFileLayout::Trse
                   : format == "inc"   ? SpriteFileLayout::Include
                   : format == "c"     ? SpriteFileLayout::CHeader
                                       : SpriteFileLayout::Bin;
  request.colours = options.colours;
  request.zx0 = options.settings.compression == kCompressZx0;
  const std::string& input = options.files.front();
  try {
    if (options.paletteFile) {
      const std::array<int, 4> palette = ReadPaletteFile(*options.paletteFile);
      request.colours.assign(palette.begin(), palette.end());
    }
    for (const DecodedPicture& picture :
         DecodeSpriteFile(input, *options.output, request, DecodesIntoFolder(*options.output))) {
      ui.FileWritten(picture.path);
      ui.ShowStatus(Message(MessageId::DecodedSize,
                            std::filesystem::path(picture.path).filename().string(), picture.width,
                            picture.height));
    }
  } catch (const KorvantaError& error) {
    ui.ShowError(Message(MessageId::CannotDecode, VisibleName(input), error.Text()));
  }
}

// A command over the opened pictures.
template <void (*Action)(ConverterState&, Settings&, UserInterface&)>
void RunOnPictures(const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream&) {
  if (OpenPictures(options, run, ui)) Action(run.state, run.settings, ui);
}

void SaveSpritesCommand(ConverterState& state, Settings& settings, UserInterface& ui) {
  SaveSprites(state, settings, ui, state.trseOutput);
}

// The screen commands' options: the data file's format from --format or the output's
// extension (.inc, .asm, .s: an include file; .h: a C header; otherwise binary).
ScreenOptions ScreenOptionsOf(const CliOptions& options, const Run& run) {
  ScreenOptions screen;
  screen.picture = options.files.front();
  screen.output = *options.output;
  screen.format = options.decodeFormat;
  if (screen.format.empty()) {
    std::string extension = std::filesystem::path(screen.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    screen.format = extension == ".inc" || extension == ".asm" || extension == ".s" ? "inc"
                    : extension == ".h"                                              ? "c"
                                                                                     : "bin";
  }
  screen.fit = *ScreenFitByName(options.fit);
  screen.border = options.border.value_or(0);
  screen.bestPalette = options.paletteAuto;
  screen.name = options.name;
  screen.paletteOutput = run.settings.paletteOutputFile;
  return screen;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"save", kSave, Pictures::Many, false, "FILE...",
       "a képek mentése sprite-adatként (mint a \"TVC sprite(ok) mentése\"); --trse: a "
       "TRSE játékmotor elrendezése",
       RunOnPictures<SaveSpritesCommand>},
      {"export-bmp", kExportBmp, Pictures::One, true, "FILE -o OUT",
       "az átalakított kép mentése BMP-ként", RunOnPictures<ExportBmp>},
      {"draw-code", kDrawCode, Pictures::Many, true, "FILE... -o OUT",
       "Z80 kirajzoló rutinok (Graphics 16, --transparent; --mode 4|2 a --mask-kal)",
       RunOnPictures<SaveDrawCode>},
      {"char-defs", kCharDefs, Pictures::Many, true, "FILE... -o OUT",
       "TVC BASIC karakterdefiníciók", RunOnPictures<SaveCharDefs>},
      {"tunnel", kTunnel, Pictures::None, false, "[-o OUT]",
       "a két alagúttábla (alapértelmezés: TunnelData.asm)",
       [](const CliOptions& options, Run& run, CliUserInterface&, std::ostream&) {
         WriteTunnelTables(options.output.value_or(kTunnelFileName), run.settings.asmSyntax);
       }},
      {"colour-sample", kColourSample, Pictures::None, false, "[-o OUT]",
       "a színminta kép (alapértelmezés: TVC-szinek.bmp)",
       [](const CliOptions&, Run& run, CliUserInterface& ui, std::ostream&) {
         SaveColorSample(run.state, ui);
       }},
      {"info", kInfo, Pictures::Many, false, "FILE...",
       "minden FILE betöltése és átalakítása, az állapotsora kiírása", RunInfo},
      {"decode", kDecode, Pictures::One, true, "FILE [--width PIXELS] -o OUT.png|OUT.bmp|DIR",
       "sprite-adat vissza képpé, TVC színekben; több sprite egymás mellett, vagy -o DIR "
       "esetén mindegyik külön képbe",
       RunDecode},
      {"unpacker", kUnpacker, Pictures::None, false, "[--syntax S] [--fast] [-o OUT]",
       "a ZX0-t kicsomagoló Z80 rutinunk (HL = tömörített adat, DE = cél); -o nélkül a "
       "standard kimenetre",
       [](const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream& out) {
         const std::string text = Zx0UnpackerSource(run.settings.asmSyntax, options.fastUnpacker);
         if (!options.output) {
           out << text;
           return;
         }
         TextFile file;
         file.Open(*options.output);
         for (std::size_t at = 0; at < text.size();) {
           const std::size_t end = text.find('\n', at);
           file.WriteLine(std::string_view(text).substr(at, end - at));
           at = end + 1;
         }
         file.Close();
         ui.FileWritten(*options.output);
         ui.ShowStatus(Message(MessageId::Saved, FileNameOf(*options.output)));
       }},
      {"blitter", kBlitter, Pictures::None, false, "[-o OUT]",
       "Z80 rutin, amely --format bin vagy maskbin adatot rajzol bármely bájthoz "
       "(alapértelmezés: standard kimenet)",
       [](const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream& out) {
         const std::string text = BlitterText(options.decodeFormat, run.settings);
         if (!options.output) {
           out << text;
           return;
         }
         TextFile file;
         file.Open(*options.output);
         file.WriteLine(text.substr(0, text.size() - 1));
         file.Close();
         ui.FileWritten(*options.output);
         ui.ShowStatus(Message(MessageId::Saved, FileNameOf(*options.output)));
       }},
      {"show", kShow, Pictures::Many, true, "PICTURE... -o SCREEN.png",
       "a képek kirajzolása a rutinjaikkal az emulált TVC-n; a képernyő PNG-ként, minden "
       "rutin bájtjai és T-ciklusai",
       [](const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream&) {
         ShowOptions show;
         show.pictures = options.files;
         show.output = *options.output;
         show.x = options.at[0];
         show.y = options.at[1];
         show.blitter = options.blitter;
         show.preShifted = options.settings.preShifted;
         show.background = options.background;
         show.border = options.border;
         const OpenPicture open = [&](const std::string& file, ConverterState& state,
                                      Settings& settings) {
           Run one{state, settings};
           if (!OpenSelection(one.state, one.settings, ui, {file}) ||
               !ApplyPaletteOptions(options, one, ui)) {
             ui.MarkFailed();
             return false;
           }
           state = one.state;
           settings = one.settings;
           return true;
         };
         if (!ShowOnScreen(show, run.state, run.settings, open, ui)) ui.MarkFailed();
       }},
      {"screen", kScreen, Pictures::One, true, "PICTURE -o OUT",
       "a kép a TVC teljes képernyőjére méretezve és átalakítva: 15 360 bájt (bin, inc, c), "
       "a paletta és a képernyő PNG-ként",
       [](const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream&) {
         if (!WriteScreen(ScreenOptionsOf(options, run), run.state, run.settings, ui))
           ui.MarkFailed();
       }},
      {"cas", kCas, Pictures::One, true, "--screen PICTURE -o OUT.cas",
       "TVC kazettafájl, amelynek programja betöltés után megjeleníti a képernyőt",
       [](const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream&) {
         if (!WriteCassette(ScreenOptionsOf(options, run), run.state, run.settings, ui))
           ui.MarkFailed();
       }},
      {"colours", kColours, Pictures::None, false, "",
       "a színopciók által elfogadott színnevek és számok",
       [](const CliOptions&, Run&, CliUserInterface&, std::ostream& out) { out << ColourTable(); }},
  };
  return commands;
}

const Command* FindCommand(const std::string& name) {
  for (const Command& command : Commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

std::string OptionLines(unsigned commands) {
  std::string text;
  for (const Option& option : Options()) {
    if ((option.commands & commands) == 0) continue;
    std::string left = "  " + std::string(option.name);
    if (!option.value.empty()) left += " " + std::string(option.value);
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "  ";
    text += left + std::string(option.help) + "\n";
  }
  return text;
}

// The makefile form of a file name.
std::string MakeWord(const std::string& path) {
  std::string word;
  for (const char c : path) {
    if (c == ' ' || c == '#' || c == ':') word += '\\';
    if (c == '$') word += '$';
    word += c;
  }
  return word;
}

// The files a finished run wrote, for --deps.
std::vector<std::string> WrittenFiles(const CliOptions& options, const Run&,
                                      const CliUserInterface& ui) {
  // Every file the command asked a name for or wrote under a name of its own.
  std::vector<std::string> files = ui.Chosen();
  if (options.command == "tunnel") files.push_back(options.output.value_or(kTunnelFileName));
  return files;
}

// The Makefile line of a finished run: the written files, then every file read.
std::string DepsLine(const CliOptions& options, const std::vector<std::string>& targets) {
  std::string line;
  for (const std::string& target : targets) line += (line.empty() ? "" : " ") + MakeWord(target);
  line += ":";
  for (const std::string& file : options.files) line += " " + MakeWord(file);
  if (options.paletteFile) line += " " + MakeWord(*options.paletteFile);
  return line + "\n";
}

// The decode command's options that only make sense together.
void CheckDecodeOptions(const CliOptions& options) {
  const std::string format = DecodeFormat(options);
  if (format != "bin" && format != "maskbin" && format != "trse" && format != "inc" &&
      format != "c")
    throw UsageError{"decode: --format bin, maskbin, trse, inc vagy c lehet, nem '" + format + "'"};
  // The other layouts say their row size themselves.
  if (options.width == 0 && (format == "bin" || format == "maskbin"))
    throw UsageError{"decode: hiányzik a --width (a kép szélessége képpontban)"};
  std::string extension = std::filesystem::path(*options.output).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".png" && extension != ".bmp" && !DecodesIntoFolder(*options.output))
    throw UsageError{"decode: a kimenet .png vagy .bmp kép lehet, nem '" + *options.output + "'"};
  if (!options.colours.empty() && options.paletteFile)
    throw UsageError{"a --colours és a --palette-file kizárja egymást"};
  if (options.paletteFile && options.settings.graphicsMode != kGraphics4)
    throw UsageError{"--palette-file: csak Graphics 4-ben"};
  const std::size_t needed = options.settings.graphicsMode == kGraphics2   ? 2
                             : options.settings.graphicsMode == kGraphics4 ? 4
                                                                           : 0;
  if (!options.colours.empty() && needed == 0)
    throw UsageError{"--colours: csak Graphics 2-ben és 4-ben"};
  if (!options.colours.empty() && options.colours.size() != needed) {
    throw UsageError{"--colours: " + std::to_string(needed) + " szín kell (Graphics " +
                     (needed == 2 ? "2" : "4") + ")"};
  }
}

}  // namespace

std::string UsageText(const std::string& command) {
  if (const Command* c = FindCommand(command)) {
    return "használat: korvanta-cli " + std::string(c->name) + " [OPCIÓK] " +
           std::string(c->synopsis) + "\n  " + std::string(c->help) + "\nopciók:\n" +
           OptionLines(c->bit);
  }
  std::string text = "használat: korvanta-cli PARANCS [OPCIÓK] [FILE...]\nparancsok:\n";
  for (const Command& c : Commands()) {
    std::string left = "  " + std::string(c.name) + " " + std::string(c.synopsis);
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "  ";
    text += left + std::string(c.help) + "\n";
  }
  text += BuildUsageLine();
  text += "opciók (korvanta-cli PARANCS --help: a parancs sajátjai):\n" + OptionLines(kAll);
  return text;
}

bool ApplyOption(CliOptions& options, const std::string& name, const std::string& value) {
  const Option* option = FindOption(name);
  if (option == nullptr) return false;
  option->set(options, value);
  return true;
}

std::optional<bool> OptionTakesValue(const std::string& name) {
  const Option* option = FindOption(name);
  if (option == nullptr) return std::nullopt;
  return !option->value.empty();
}

CliOptions ParseArguments(const std::vector<std::string>& args) {
  CliOptions options;
  std::vector<const Option*> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (const Option* option = FindOption(arg)) {
      given.push_back(option);
      std::string value;
      if (!option->value.empty()) {
        if (i + 1 >= args.size()) throw UsageError{arg + ": hiányzik az értéke"};
        value = args[++i];
      }
      option->set(options, value);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"ismeretlen opció: '" + arg + "'"};
    } else if (options.command.empty()) {
      if (!FindCommand(arg)) throw UsageError{"ismeretlen parancs: '" + arg + "'"};
      options.command = arg;
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.trse) options.settings.exportMode = kExportMaskBin;
  if (options.paletteAuto && options.paletteFile) {
    throw UsageError{"a --palette-auto és a --palette-file kizárja egymást"};
  }
  if (options.help || options.version) return options;
  if (options.command.empty()) throw UsageError{"nincs megadva parancs"};
  const Command& c = *FindCommand(options.command);
  const std::string name(c.name);
  if (c.pictures == Pictures::None && !options.files.empty())
    throw UsageError{name + ": nem kér képet"};
  if (c.pictures != Pictures::None && options.files.empty())
    throw UsageError{name + ": legalább egy kép kell"};
  if (c.pictures == Pictures::One && options.files.size() != 1)
    throw UsageError{name + ": egy képet kér"};
  // An option the command has no use for is a mistake in the command line, not a wish to
  // ignore: it is named rather than passed over.
  for (const Option* option : given) {
    if ((option->commands & c.bit) == 0) {
      throw UsageError{std::string(option->name) +
                       ": ez az opció nem tartozik ehhez a parancshoz: " + name};
    }
  }
  const int mode = options.settings.graphicsMode;
  if (c.bit != kDecode) {
    if (options.paletteAuto && mode == kGraphics16)
      throw UsageError{"--palette-auto: csak Graphics 4-ben és 2-ben"};
    if (options.paletteFile && mode != kGraphics4)
      throw UsageError{"--palette-file: csak Graphics 4-ben"};
    if (options.palette && mode != kGraphics4) throw UsageError{"--palette: csak Graphics 4-ben"};
    // The palette by its colours, as the window's palette lists or best palette choose it.
    if (!options.colours.empty()) {
      if (mode == kGraphics16) throw UsageError{"--colours: csak Graphics 2-ben és 4-ben"};
      const std::size_t needed = mode == kGraphics2 ? 2 : 4;
      if (options.colours.size() != needed)
        throw UsageError{"--colours: " + std::to_string(needed) + " szín kell (Graphics " +
                         (needed == 2 ? "2" : "4") + ")"};
      if (options.paletteAuto || options.paletteFile)
        throw UsageError{"a --colours kizárja a --palette-auto és a --palette-file opciót"};
    }
  }
  if (options.settings.saveWidthAndHeight &&
      (options.trse || options.settings.exportMode != kExportAsm))
    throw UsageError{"--size: csak include fájlban (--format inc) van méretsor"};
  if (c.needsOutput && !options.output) throw UsageError{name + ": hiányzik a -o (a kimenet)"};
  const bool binarySave =
      c.bit == kSave && LayoutFor(options.settings.exportMode, options.trse).binary;
  if (options.output && *options.output == "-" &&
      (binarySave || c.bit & (kExportBmp | kColourSample | kDecode | kShow | kScreenCommands)))
    throw UsageError{"-o -: csak szöveges kimenet mehet a standard kimenetre"};
  if (options.outDir && !binarySave) throw UsageError{"--out-dir: csak bináris mentéshez"};
  // A Makefile line names the file written; standard output has no name to give it.
  if (options.deps && options.output && *options.output == "-") {
    throw UsageError{*options.deps == "-"
                         ? "--deps -: a standard kimenetet már a -o - foglalja el"
                         : "--deps: a -o - kimenetének nincs fájlneve a függőségi sorhoz"};
  }
  // Graphics 2 and 4 masks come from the colours (0..5, slot 0) or from the picture's alpha;
  // a transparent colour would be silently ignored there.
  if (options.transparentGiven && options.settings.graphicsMode != kGraphics16 &&
      (c.bit & (kSave | kExportBmp | kInfo)) != 0)
    throw UsageError{kTransparentOnlyInGraphics16};
  if (!options.settings.paletteOutputFile.empty() &&
      options.settings.graphicsMode == kGraphics16)
    throw UsageError{kPaletteOutNotInGraphics16};
  if (c.bit == kDecode) CheckDecodeOptions(options);
  const bool packing = options.settings.compression == kCompressZx0;
  if (options.settings.paletteBesideSprite &&
      (!binarySave || options.settings.graphicsMode == kGraphics16 ||
       !options.settings.paletteOutputFile.empty()))
    throw UsageError{"--palette-beside: Graphics 2-ben és 4-ben, bináris mentésnél, "
                     "--palette-out nélkül"};
  if (options.settings.unpackerBeside &&
      (!packing || options.trse || options.settings.exportMode != kExportAsm ||
       (options.output && *options.output == "-")))
    throw UsageError{"--unpacker-beside: --compress zx0 és include fájl kell hozzá, -o - nélkül"};
  // The packed C header's routine is written into zx0_unpack.s beside the header, and
  // standard output has no beside: refused rather than losing the routine.
  if (c.bit == kSave && packing && options.settings.exportMode == kExportC && options.output &&
      *options.output == "-")
    throw UsageError{"--format c --compress zx0: -o - nem lehet, mert a zx0_unpack.s a fejléc "
                     "mellé kerül; adj meg fájlnevet"};
  if (c.bit == kSave && packing && options.trse)
    throw UsageError{"--compress: a --trse mellett nem (a TRSE a saját sprite-fájljait olvassa)"};
  if (options.settings.compressBundle && (!packing || !options.settings.saveToOneBinFile ||
                                          !binarySave))
    throw UsageError{"--compress-bundle: --compress zx0, --one-file és bináris mentés kell hozzá"};
  if (c.bit == kDecode && packing && DecodeFormat(options) == "trse")
    throw UsageError{"decode --compress zx0: csak --format bin, maskbin, inc vagy c"};
  if (c.bit == kBlitter && options.decodeFormat != "bin" && options.decodeFormat != "maskbin")
    throw UsageError{"blitter: --format bin vagy maskbin lehet, nem '" + options.decodeFormat + "'"};
  if (c.bit == kScreen && !options.decodeFormat.empty() && options.decodeFormat != "bin" &&
      options.decodeFormat != "inc" && options.decodeFormat != "c")
    throw UsageError{"screen: --format bin, inc vagy c lehet, nem '" + options.decodeFormat + "'"};
  if ((c.bit & kScreenCommands) && options.output &&
      std::filesystem::path(*options.output).extension() == ".png")
    throw UsageError{"-o: a képernyő adatfájlja nem lehet .png (a képernyő képe kerül a .png-be)"};
  if (options.background && options.border)
    throw UsageError{"a --background és a --border kizárja egymást"};
  if (options.addToProject && (options.deps || (options.output && *options.output == "-")))
    throw UsageError{"--add-to-project: a --deps és a -o - mellett nem (semmi sem íródik ki)"};
  return options;
}

// The command line's own texts still reach the user as Hungarian phrases inside a message;
// the phrase table puts them into English.
std::string CliUserInterface::Shown(const Message& message) const {
  return Translate(message.In(language_), language_);
}

void CliUserInterface::ShowStatus(const Message& message) {
  if (quiet_) return;
  const std::string text = Shown(message);
  // A file written for "-o -" is named as the user named it, not by its temporary name.
  if (!shownAs_.first.empty() && text.starts_with(shownAs_.first)) {
    out_ << shownAs_.second << text.substr(shownAs_.first.size()) << '\n';
    return;
  }
  out_ << text << '\n';
}

void CliUserInterface::ShowError(const Message& text) {
  err_ << Lines(Shown(text)) << '\n';
  failed_ = true;
}

// Standard error, even with --quiet; the run does not fail for it.
void CliUserInterface::ShowWarning(const Message& text) {
  err_ << Lines(Shown(text)) << '\n';
}

bool CliUserInterface::AskYesNo(const Message&) {
  return true;
}

bool CliUserInterface::ConfirmSave(const Message&) {
  return true;
}

void CliUserInterface::ShowMessage(const Message& text) {
  err_ << Lines(Shown(text)) << '\n';
  failed_ = true;
}

std::optional<std::string> CliUserInterface::AskSaveFileName(SaveDialogKind,
                                                             const std::string& proposedName) {
  chosen_.push_back(output_ ? *output_ : proposedName);
  return chosen_.back();
}

void CliUserInterface::FileWritten(const std::string& path) {
  chosen_.push_back(path);
}

void CliUserInterface::PictureUnreadable(const std::string& path, const Message& reason) {
  err_ << Shown(UnreadablePictureText(VisibleName(path), reason)) << '\n';
  failed_ = true;
}

namespace {

void ApplyOptions(const CliOptions& options, Run& run) {
  run.settings = options.settings;
  run.state.colorTolerances = PresetColorTolerances(options.preset);
  for (const auto& [index, value] : options.tolerances) {
    run.state.colorTolerances[static_cast<std::size_t>(index)] = value;
  }
  run.state.trseOutput = options.trse;
}

// A text output for "-o -": written to a file of its own, then copied to standard output. The
// file is named "stdout" in a fresh folder, so what the writers derive from the name (a C
// header's guard, the status line) is the same at every run.
class StandardOutputFile {
 public:
  StandardOutputFile() {
    char folder[] = "/tmp/korvanta-cli-XXXXXX";
    if (!mkdtemp(folder)) throw EInOutError(MessageId::NoTemporaryFolder);
    folder_ = folder;
    path_ = folder_ + "/stdout";
  }
  ~StandardOutputFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }
  std::string Contents() const { return ReadWholeFile(path_); }

 private:
  std::string folder_;
  std::string path_;
};

constexpr MessageId kNothingWritten = MessageId::NothingWritten;
constexpr MessageId kStandardOutputFailed = MessageId::StandardOutputFailed;

// --out-dir names a folder the user wants: it is made when missing. A run that fails takes
// away the folder it made, if it stayed empty.
class OutputFolder {
 public:
  void Create(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) return;
    if (std::filesystem::exists(path, error))
      throw EInOutError(Message(MessageId::OutputFolderIsFile, VisibleName(path)));
    if (!std::filesystem::create_directories(path, error) || error)
      throw EInOutError(Message(MessageId::OutputFolderNotMade, VisibleName(path)));
    made_ = path;
  }
  void Keep() { made_.clear(); }
  ~OutputFolder() {
    std::error_code error;
    if (!made_.empty() && std::filesystem::is_empty(made_, error)) std::filesystem::remove(made_, error);
  }

 private:
  std::string made_;
};

// Every file the command reads: no output may land on one of them.
std::vector<std::string> FilesRead(const CliOptions& options) {
  std::vector<std::string> files;
  for (const std::string& file : options.files) files.push_back(EntryPath(file));
  if (options.paletteFile) files.push_back(*options.paletteFile);
  return files;
}

// Writes what standard output carries and makes sure it arrived: a full disk or a closed pipe
// behind standard output is a failure, not a success.
bool PutOut(std::ostream& out, std::string_view text) {
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

bool IsBinarySave(const CliOptions& options);
bool PrepareRun(const CliOptions& options, Run& run);

int Execute(CliOptions options, Language language, std::ostream& out, std::ostream& err) {
  const Command& command = *FindCommand(options.command);
  // Status lines go to standard error while standard output carries the file.
  std::optional<StandardOutputFile> toStandardOutput;
  if (options.output && *options.output == "-") {
    toStandardOutput.emplace();
    options.output = toStandardOutput->Path();
  }
  const bool depsToStandardOutput = options.deps && *options.deps == "-";
  std::ostream& status = toStandardOutput || depsToStandardOutput ? err : out;
  std::optional<std::string> output = options.output;
  Run run;
  if (PrepareRun(options, run)) output.reset();
  CliUserInterface ui(status, err, output, options.quiet);
  ui.SetLanguage(language);
  if (toStandardOutput) ui.ShowFileAs(FileNameOf(toStandardOutput->Path()), "-");
  // Every file of the run is put in place at the end, together, or none is.
  OutputBatch batch(FilesRead(options));
  OutputFolder folder;
  try {
    if (options.outDir && IsBinarySave(options)) folder.Create(*options.outDir);
    command.run(options, run, ui, status);
    if (ui.Failed()) {
      // Status lines may have told of files finished along the way; none of them stays.
      if (batch.HasStaged()) ui.ShowError(kNothingWritten);
      return 1;
    }
    std::string depsLine;
    if (options.deps) depsLine = DepsLine(options, WrittenFiles(options, run, ui));
    if (options.deps && !depsToStandardOutput) WriteWholeFile(*options.deps, depsLine);
    batch.Commit();
    folder.Keep();
    if (toStandardOutput && !PutOut(out, toStandardOutput->Contents())) {
      ui.ShowError(kStandardOutputFailed);
      return 1;
    }
    if (depsToStandardOutput && !PutOut(out, depsLine)) {
      ui.ShowError(kStandardOutputFailed);
      return 1;
    }
  } catch (const KorvantaError& error) {
    ui.ShowError(error.Text());
    return 1;
  }
  return 0;
}

bool IsBinarySave(const CliOptions& options) {
  return FindCommand(options.command)->bit == kSave &&
         LayoutFor(options.settings.exportMode, options.trse).binary;
}

// The settings and state of a parsed command line, as the command finds them. True for a
// binary save, whose -o is a folder or file name in the settings, not the front end's answer.
bool PrepareRun(const CliOptions& options, Run& run) {
  const Command& command = *FindCommand(options.command);
  const bool binarySave = IsBinarySave(options);
  ApplyOptions(options, run);
  if (binarySave) {
    // The driver completes the folder with its trailing "/".
    // -o names the file of a save that writes one (the one-file option, one picture) when it
    // looks like a file: it has an extension and is no folder. Otherwise it is the folder, as
    // -o always was; --out-dir is always a folder.
    if (options.outDir) {
      run.settings.binaryOutputFolder = *options.outDir;
    } else if (options.output) {
      std::error_code error;
      const std::string& path = *options.output;
      const std::string name = FileNameOf(path);
      if (path.ends_with('/') || std::filesystem::is_directory(path, error) ||
          name.find('.') == std::string::npos || name == "." || name == "..") {
        run.settings.binaryOutputFolder = path;
      } else {
        run.settings.binaryOutputFile = path;
      }
    }
  }
  // The drawing routines are Graphics 16 unless a mode is asked for.
  if (command.bit == kDrawCode && !options.modeGiven) run.settings.graphicsMode = kGraphics16;
  return binarySave;
}

}  // namespace

bool OpenAsCommandLine(const CliOptions& options, ConverterState& state, Settings& settings,
                       UserInterface& ui) {
  Run run;
  PrepareRun(options, run);
  if (!OpenSelection(run.state, run.settings, ui, options.files)) return false;
  if (!ApplyPaletteOptions(options, run, ui)) return false;
  if (options.name) run.settings.spriteName = FirstCharacters(*options.name, kSpriteNameMaxLength);
  if (options.palette) run.settings.paletteSelection = *options.palette;
  state = std::move(run.state);
  settings = std::move(run.settings);
  return true;
}

bool RunStaged(const CliOptions& options, CliUserInterface& ui, std::ostream& status) {
  const Command& command = *FindCommand(options.command);
  Run run;
  PrepareRun(options, run);
  // The files read are known to the batch before any output is opened.
  for (const std::string& file : FilesRead(options)) OutputBatch::Current()->AddInput(file);
  OutputFolder folder;
  try {
    if (options.outDir && IsBinarySave(options)) folder.Create(*options.outDir);
    command.run(options, run, ui, status);
  } catch (const KorvantaError& error) {
    ui.ShowError(error.Text());
  }
  if (ui.Failed()) return false;
  folder.Keep();
  return true;
}

namespace {

// The language of the texts: Hungarian unless KORVANTA_LANG asks otherwise, whatever the
// locale, so that scripts and stored logs see the same texts on every machine. A value that
// names no language is said once, not silently passed over.
Language CliLanguage(std::ostream& err) {
  Language language = Language::Hungarian;
  const char* name = std::getenv("KORVANTA_LANG");
  if (name != nullptr && *name != '\0' && !LanguageFromName(name, language)) {
    err << "korvanta-cli: KORVANTA_LANG=" << VisibleName(name)
        << ": ismeretlen nyelv (hu vagy en), a szövegek magyarul jelennek meg\n";
  }
  return language;
}

// Status lines and failures must have arrived where they were sent; a standard output that
// cannot be written is a failure of the run.
int Finish(int status, std::ostream& out, std::ostream& err, Language language) {
  out.flush();
  if (!out) {
    err << Message(kStandardOutputFailed).In(language) << '\n';
    status = 1;
  }
  err.flush();
  return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const Language language = CliLanguage(err);
  if (!args.empty() && args.front() == "build") {
    int status = 1;
    try {
      status = RunBuild(args, language, out, err);
    } catch (const std::exception& error) {
      err << Lines(Translate(UnhandledErrorText(error).In(language), language)) << '\n';
    }
    return Finish(status, out, err, language);
  }
  CliOptions options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& usage) {
    err << "korvanta-cli: " << Translate(usage.message, language) << '\n'
        << Translate(kTryHelp, language) << '\n';
    return 2;
  }
  if (options.help) {
    out << Translate(UsageText(options.command), language);
    return Finish(0, out, err, language);
  }
  if (options.version) {
    out << kVersionText << '\n';
    return Finish(0, out, err, language);
  }
  int status = 1;
  try {
    status = options.addToProject ? AddToProject(args, options, language, out, err)
                                  : Execute(options, language, out, err);
  } catch (const std::exception& error) {
    err << Lines(Translate(UnhandledErrorText(error).In(language), language)) << '\n';
  }
  return Finish(status, out, err, language);
}

}  // namespace korvanta::cli
