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

#include "cli/colour_names.h"
#include "cli/machine_commands.h"
#include "convert/best_palette.h"
#include "convert/colour_match.h"
#include "convert/conversion.h"
#include "convert/converter_state.h"
#include "convert/load_picture.h"
#include "convert/palette_file.h"
#include "convert/tolerances.h"
#include "convert/tvc_colors.h"
#include "core/errors.h"
#include "core/file_output.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "core/translations.h"
#include "export/asm_syntax.h"
#include "export/save_driver.h"
#include "export/sprite_layouts.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/decode.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"

namespace korvanta::cli {
namespace {

constexpr const char* kTryHelp = "try 'korvanta-cli --help'";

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
    throw UsageError{option + " must be " + range + ", not '" + text + "'"};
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
    list += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
    list += names[i];
  }
  throw UsageError{option + " must be " + list + ", not '" + text + "'"};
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
  throw UsageError{option + " must be a colour, not '" + text +
                   "'; the colours: " + ValidColourNames()};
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
  kBlitter = 1u << 9,
  kShow = 1u << 10,
};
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
      {"--mode", "2|4|16", kPictureCommands | kDecode | kBlitter,
       "graphics mode (default 4; draw-code: 16)",
       [](CliOptions& o, const std::string& v) {
         o.settings.graphicsMode = OneOf("--mode", v, {"2", "4", "16"});
         o.modeGiven = true;
       }},
      {"--format", "inc|bin|maskbin|c", kSave | kDecode | kBlitter,
       "file type (default inc; decode: bin, maskbin, trse, inc)",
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
      {"--trse", "", kSave, "TRSE layout (implies --format maskbin)",
       [](CliOptions& o, const std::string&) { o.trse = true; }},
      {"--syntax", "pasmo|colon|sdas", kSave | kDrawCode | kTunnel | kBlitter,
       "assembler dialect: pasmo (default), colon (z80asm, sjasmplus), sdas (sdasz80)",
       [](CliOptions& o, const std::string& v) {
         o.settings.asmSyntax = OneOf("--syntax", v, {"pasmo", "colon", "sdas"});
       }},
      {"--mask", "", kSave | kDecode | kDrawCode | kBlitter | kShow,
       "\"mentés maszkkal\" (draw-code, show: Graphics 4 and 2 draw around the masked pixels)",
       [](CliOptions& o, const std::string&) { o.settings.withMask = true; }},
      {"--one-file", "", kSave, "\"mentés 1 fájlba\"",
       [](CliOptions& o, const std::string&) { o.settings.saveToOneBinFile = true; }},
      {"--size", "", kSave, "\"szél., magasság mentése\"",
       [](CliOptions& o, const std::string&) { o.settings.saveWidthAndHeight = true; }},
      {"--name", "TEXT", kSave | kDrawCode | kCharDefs,
       "the sprite name field (at most 20 characters)",
       [](CliOptions& o, const std::string& v) { o.name = v; }},
      {"--transparent", "C", kPictureCommands, "transparent colour: 0..15 or a colour name",
       [](CliOptions& o, const std::string& v) {
         o.settings.transparentColor = ColourValue("--transparent", v);
       }},
      {"--preset", "1|2|3", kPictureCommands, "apply a colour-correction preset",
       [](CliOptions& o, const std::string& v) {
         o.preset = IntIn("--preset", v, 1, 3, "1, 2 or 3");
       }},
      {"--tolerance", "NAME=VALUE", kPictureCommands, "set one colour correction (repeatable)",
       [](CliOptions& o, const std::string& v) {
         const auto eq = v.find('=');
         if (eq == std::string::npos)
           throw UsageError{"--tolerance needs NAME=VALUE, not '" + v + "'"};
         const std::string name = v.substr(0, eq);
         const int index = ToleranceIndexByCliName(name);
         if (index < 0) {
           throw UsageError{"unknown tolerance name '" + name +
                            "'; the names: " + ToleranceNames()};
         }
         const ToleranceInfo& info = kToleranceInfo[static_cast<std::size_t>(index)];
         const auto number = ParseInt(v.substr(eq + 1));
         if (!number || *number < info.minimum || *number > info.maximum) {
           throw UsageError{"tolerance " + name + " must lie in " + std::to_string(info.minimum) +
                            ".." + std::to_string(info.maximum) + ", not '" + v.substr(eq + 1) +
                            "'"};
         }
         o.tolerances.emplace_back(index, *number);
       }},
      {"--palette", "A,B,C,D", kPictureCommands, "the palette lists' selections (each 0..3)",
       [](CliOptions& o, const std::string& v) {
         std::array<int, 4> selection{};
         std::size_t start = 0;
         for (int k = 0; k < 4; ++k) {
           const std::size_t comma = v.find(',', start);
           const bool last = k == 3;
           if (last != (comma == std::string::npos)) {
             throw UsageError{"--palette needs four values A,B,C,D, not '" + v + "'"};
           }
           const auto number = ParseInt(v.substr(start, last ? std::string::npos : comma - start));
           if (!number || *number < 0 || *number > 3) {
             throw UsageError{"--palette values must be 0..3, not '" + v + "'"};
           }
           selection[static_cast<std::size_t>(k)] = *number;
           start = comma + 1;
         }
         o.palette = selection;
       }},
      {"--match", "chain|nearest", kPictureCommands,
       "colour matching: the correction chain (default) or the nearest TVC colour in Oklab",
       [](CliOptions& o, const std::string& v) {
         o.settings.matchMethod = OneOf("--match", v, {"chain", "nearest"});
       }},
      {"--dither", "KIND", kPictureCommands,
       "none (default), floyd-steinberg, atkinson, bayer4 or bayer8",
       [](CliOptions& o, const std::string& v) {
         o.settings.dither =
             OneOf("--dither", v, {"none", "floyd-steinberg", "atkinson", "bayer4", "bayer8"});
       }},
      {"--dither-strength", "0..100", kPictureCommands, "(default 100)",
       [](CliOptions& o, const std::string& v) {
         o.settings.ditherStrength = IntIn("--dither-strength", v, 0, 100, "0..100");
       }},
      {"--palette-auto", "", kPictureCommands,
       "Graphics 4: the best four colours; Graphics 2: the best pair",
       [](CliOptions& o, const std::string&) { o.paletteAuto = true; }},
      {"--palette-file", "FILE", kPictureCommands | kDecode,
       "Graphics 4: the palette from FILE (four colours 0..15)",
       [](CliOptions& o, const std::string& v) { o.paletteFile = v; }},
      {"--colours", "C0,C1[,C2,C3]", kDecode,
       "decode: the colours of the pixel values (indices or names)",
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
           throw UsageError{"--colours needs two or four colours, not '" + v + "'"};
         o.colours = colours;
       }},
      {"--width", "PIXELS", kDecode, "decode: the picture's width in pixels",
       [](CliOptions& o, const std::string& v) {
         o.width = IntIn("--width", v, 1, kMaxPictureWidth * 4, "a width in pixels");
       }},
      {"-o", "PATH", kAll & ~kColours & ~kInfo,
       "the file to write (\"-\": standard output for a text file); a binary save: the folder",
       [](CliOptions& o, const std::string& v) { o.output = v; }},
      {"--frames", "WxH", kPictureCommands,
       "cut each picture into frames of W x H pixels (sprite sheets; 0x0: off)",
       [](CliOptions& o, const std::string& v) {
         const std::size_t x = v.find('x');
         if (x == std::string::npos) throw UsageError{"--frames needs WxH, not '" + v + "'"};
         o.settings.frameWidth = IntIn("--frames", v.substr(0, x), 0, kMaxPictureWidth, "WxH");
         o.settings.frameHeight = IntIn("--frames", v.substr(x + 1), 0, kMaxPictureHeight, "WxH");
       }},
      {"--dedupe", "", kSave, "a frame whose bytes equal an earlier frame's is not written again",
       [](CliOptions& o, const std::string&) { o.settings.dedupe = true; }},
      {"--out-dir", "DIR", kSave, "the folder of a binary save",
       [](CliOptions& o, const std::string& v) { o.outDir = v; }},
      {"--quiet", "", kAll, "leave out the status lines",
       [](CliOptions& o, const std::string&) { o.quiet = true; }},
      {"--deps", "FILE", kSave | kExportBmp | kDrawCode | kCharDefs | kDecode,
       "write a Makefile dependency line (written files: pictures) to FILE",
       [](CliOptions& o, const std::string& v) { o.deps = v; }},
      {"--shifts", "", kDrawCode | kShow,
       "a pre-shifted copy for each pixel position in a byte (2, 4 or 8), and their table; "
       "show: draws with them, at any x",
       [](CliOptions& o, const std::string&) { o.settings.preShifted = true; }},
      {"--flip", "h|v|hv", kDrawCode, "a mirrored copy as well: horizontal, vertical or both",
       [](CliOptions& o, const std::string& v) {
         o.settings.flip = std::vector<std::string>{"h", "v", "hv"}[static_cast<std::size_t>(
             OneOf("--flip", v, {"h", "v", "hv"}))];
       }},
      {"--at", "X,Y", kShow, "show: the first sprite's position (pixels of the mode, line)",
       [](CliOptions& o, const std::string& v) {
         const std::size_t comma = v.find(',');
         if (comma == std::string::npos) throw UsageError{"--at needs X,Y, not '" + v + "'"};
         o.at = {IntIn("--at", v.substr(0, comma), 0, 511, "X,Y on the screen"),
                 IntIn("--at", v.substr(comma + 1), 0, 239, "X,Y on the screen")};
       }},
      {"--background", "PICTURE", kShow, "show: the picture under the sprites",
       [](CliOptions& o, const std::string& v) { o.background = v; }},
      {"--border", "C", kShow, "show: the border's colour, and an empty screen's",
       [](CliOptions& o, const std::string& v) { o.border = ColourValue("--border", v); }},
      {"--routine", "compiled|blitter", kShow, "show: the routine that draws (default compiled)",
       [](CliOptions& o, const std::string& v) {
         o.blitter = OneOf("--routine", v, {"compiled", "blitter"}) == 1;
       }},
      {"--help", "", kAll, "this text (after a command: that command's)",
       [](CliOptions& o, const std::string&) { o.help = true; }},
      {"--version", "", kAll, "the version",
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
bool ApplyPaletteOptions(const CliOptions& options, Run& run, CliUserInterface& ui) {
  const int mode = run.settings.graphicsMode;
  if (options.paletteAuto && mode == kGraphics4) {
    ApplyChosenPalette(run.state, run.settings, BestPalette4(run.state.source));
  } else if (options.paletteAuto && mode == kGraphics2) {
    const std::array<int, 2> pair = BestPalette2(run.state.source);
    ApplyChosenPair(run.state, run.settings, pair);
    ui.ShowStatus(PairStatusLine(pair));
  } else if (options.paletteFile && mode == kGraphics4) {
    try {
      ApplyChosenPalette(run.state, run.settings, ReadPaletteFile(*options.paletteFile));
    } catch (const EPaletteFileError& error) {
      ui.ShowError(error.Message());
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
  if (options.name) run.settings.spriteName = FirstCharacters(*options.name, kSpriteNameMaxLength);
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
      std::string line = "Palette:";
      for (std::size_t k = 0; k < one.state.paletteListColors.size(); ++k) {
        line += (k == 0 ? " " : ", ");
        line += std::string(TvcColorName(one.state.paletteListColors[k]));
      }
      out << line << '\n';
    }
    char error[64];
    std::snprintf(error, sizeof error, "Mean Oklab error: %.4f",
                  MeanOklabError(one.state.source, one.state.preview));
    out << error << '\n';
  }
}

// decode: the sprite file back into a picture. A file that cannot be a picture of the given
// width is refused before anything is written.
void RunDecode(const CliOptions& options, Run&, CliUserInterface& ui, std::ostream&) {
  DecodeRequest request;
  request.graphicsMode = options.settings.graphicsMode;
  request.width = options.width;
  request.mask = options.settings.withMask;
  request.layout = options.decodeFormat == "maskbin" ? SpriteFileLayout::MaskBin
                   : options.decodeFormat == "trse"  ? SpriteFileLayout::Trse
                   : options.decodeFormat == "inc"   ? SpriteFileLayout::Include
                                                     : SpriteFileLayout::Bin;
  request.colours = options.colours;
  const std::string& input = options.files.front();
  try {
    if (options.paletteFile) {
      const std::array<int, 4> palette = ReadPaletteFile(*options.paletteFile);
      request.colours.assign(palette.begin(), palette.end());
    }
    const Bitmap picture = DecodeSpriteFile(input, *options.output, request);
    ui.ShowStatus(std::filesystem::path(*options.output).filename().string() + ": " +
                  std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) +
                  " pixels");
  } catch (const KorvantaError& error) {
    ui.ShowError("cannot decode " + input + ": " + error.Message());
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

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"save", kSave, Pictures::Many, false, "FILE...",
       "save the pictures as sprite data (as \"TVC sprite(ok) mentése\"); --trse: the TRSE "
       "game engine layout",
       RunOnPictures<SaveSpritesCommand>},
      {"export-bmp", kExportBmp, Pictures::One, true, "FILE -o OUT",
       "write the converted picture as BMP", RunOnPictures<ExportBmp>},
      {"draw-code", kDrawCode, Pictures::Many, true, "FILE... -o OUT",
       "Z80 drawing routines (Graphics 16, --transparent; --mode 4|2 with --mask)",
       RunOnPictures<SaveDrawCode>},
      {"char-defs", kCharDefs, Pictures::Many, true, "FILE... -o OUT",
       "TVC BASIC character definitions", RunOnPictures<SaveCharDefs>},
      {"tunnel", kTunnel, Pictures::None, false, "[-o OUT]",
       "the two tunnel tables (default TunnelData.asm)",
       [](const CliOptions& options, Run& run, CliUserInterface&, std::ostream&) {
         WriteTunnelTables(options.output.value_or(kTunnelFileName), run.settings.asmSyntax);
       }},
      {"colour-sample", kColourSample, Pictures::None, false, "[-o OUT]",
       "the colour sample picture (default TVC-szinek.bmp)",
       [](const CliOptions&, Run& run, CliUserInterface& ui, std::ostream&) {
         SaveColorSample(run.state, ui);
       }},
      {"info", kInfo, Pictures::Many, false, "FILE...",
       "load and convert each FILE, print its status line", RunInfo},
      {"decode", kDecode, Pictures::One, true, "FILE --width PIXELS -o OUT.png|OUT.bmp",
       "sprite data (--format bin, maskbin, trse or inc) back into a picture in TVC colours",
       RunDecode},
      {"blitter", kBlitter, Pictures::None, false, "[-o OUT]",
       "a Z80 routine that draws --format bin or maskbin data at any byte (default: standard "
       "output)",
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
         ui.ShowStatus(FileNameOf(*options.output) + " mentése kész.");
       }},
      {"show", kShow, Pictures::Many, true, "PICTURE... -o SCREEN.png",
       "draw the pictures with their routines on the emulated TVC; the screen as PNG, each "
       "routine's bytes and T-states",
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
      {"colours", kColours, Pictures::None, false, "",
       "list the colour names and indices that colour options take",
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
  if (options.command == "decode") files.push_back(*options.output);
  if (options.command == "tunnel") files.push_back(options.output.value_or(kTunnelFileName));
  return files;
}

void WriteDeps(const CliOptions& options, const std::vector<std::string>& targets) {
  std::string line;
  for (const std::string& target : targets) line += (line.empty() ? "" : " ") + MakeWord(target);
  line += ":";
  for (const std::string& file : options.files) line += " " + MakeWord(file);
  if (options.paletteFile) line += " " + MakeWord(*options.paletteFile);
  std::ofstream deps(*options.deps, std::ios::binary | std::ios::trunc);
  deps << line << '\n';
  if (!deps) throw EInOutError("cannot write " + *options.deps);
}

// The decode command's options that only make sense together.
void CheckDecodeOptions(const CliOptions& options) {
  if (options.width == 0) throw UsageError{"decode needs --width PIXELS"};
  const std::string& format = options.decodeFormat;
  if (format != "bin" && format != "maskbin" && format != "trse" && format != "inc")
    throw UsageError{"decode reads --format bin, maskbin, trse or inc, not '" + format + "'"};
  std::string extension = std::filesystem::path(*options.output).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".png" && extension != ".bmp")
    throw UsageError{"decode writes a .png or .bmp picture, not '" + *options.output + "'"};
  if (!options.colours.empty() && options.paletteFile)
    throw UsageError{"--colours and --palette-file exclude each other"};
  if (options.paletteFile && options.settings.graphicsMode != kGraphics4)
    throw UsageError{"--palette-file is for Graphics 4"};
  const std::size_t needed = options.settings.graphicsMode == kGraphics2   ? 2
                             : options.settings.graphicsMode == kGraphics4 ? 4
                                                                           : 0;
  if (!options.colours.empty() && needed == 0)
    throw UsageError{"--colours is for Graphics 2 and 4"};
  if (!options.colours.empty() && options.colours.size() != needed) {
    throw UsageError{"--colours needs " + std::to_string(needed) + " colours in Graphics " +
                     (needed == 2 ? "2" : "4")};
  }
}

}  // namespace

std::string UsageText(const std::string& command) {
  if (const Command* c = FindCommand(command)) {
    return "usage: korvanta-cli " + std::string(c->name) + " [OPTIONS] " +
           std::string(c->synopsis) + "\n  " + std::string(c->help) + "\noptions:\n" +
           OptionLines(c->bit);
  }
  std::string text = "usage: korvanta-cli COMMAND [OPTIONS] [FILE...]\ncommands:\n";
  for (const Command& c : Commands()) {
    std::string left = "  " + std::string(c.name) + " " + std::string(c.synopsis);
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "  ";
    text += left + std::string(c.help) + "\n";
  }
  text += "options (korvanta-cli COMMAND --help: the command's own):\n" + OptionLines(kAll);
  return text;
}

CliOptions ParseArguments(const std::vector<std::string>& args) {
  CliOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (const Option* option = FindOption(arg)) {
      std::string value;
      if (!option->value.empty()) {
        if (i + 1 >= args.size()) throw UsageError{"option " + arg + " needs a value"};
        value = args[++i];
      }
      option->set(options, value);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option '" + arg + "'"};
    } else if (options.command.empty()) {
      if (!FindCommand(arg)) throw UsageError{"unknown command '" + arg + "'"};
      options.command = arg;
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.trse) options.settings.exportMode = kExportMaskBin;
  if (options.paletteAuto && options.paletteFile) {
    throw UsageError{"--palette-auto and --palette-file exclude each other"};
  }
  if (options.help || options.version) return options;
  if (options.command.empty()) throw UsageError{"no command given"};
  const Command& c = *FindCommand(options.command);
  const std::string name(c.name);
  if (c.pictures == Pictures::None && !options.files.empty())
    throw UsageError{name + " takes no picture"};
  if (c.pictures != Pictures::None && options.files.empty())
    throw UsageError{name + " needs at least one picture"};
  if (c.pictures == Pictures::One && options.files.size() != 1)
    throw UsageError{name + " takes one picture"};
  if (c.needsOutput && !options.output) throw UsageError{name + " needs -o OUT"};
  const bool binarySave =
      c.bit == kSave && LayoutFor(options.settings.exportMode, options.trse).binary;
  if (options.output && *options.output == "-" &&
      (binarySave || c.bit & (kExportBmp | kColourSample | kDecode | kShow)))
    throw UsageError{"-o - takes a text output only"};
  if (options.outDir && !binarySave) throw UsageError{"--out-dir is for a binary save"};
  if (c.bit == kDecode) CheckDecodeOptions(options);
  if (c.bit == kBlitter && options.decodeFormat != "bin" && options.decodeFormat != "maskbin")
    throw UsageError{"blitter draws --format bin or maskbin, not '" + options.decodeFormat + "'"};
  if (options.background && options.border)
    throw UsageError{"--background and --border exclude each other"};
  return options;
}

void CliUserInterface::ShowStatus(const std::string& hungarian) {
  if (quiet_) return;
  const std::string text = Translate(hungarian, language_);
  // A file written for "-o -" is named as the user named it, not by its temporary name.
  if (!shownAs_.first.empty() && text.starts_with(shownAs_.first)) {
    out_ << shownAs_.second << text.substr(shownAs_.first.size()) << '\n';
    return;
  }
  out_ << text << '\n';
}

void CliUserInterface::ShowError(const std::string& text) {
  err_ << Lines(Translate(text, language_)) << '\n';
  failed_ = true;
}

bool CliUserInterface::AskYesNo(const std::string&) {
  return true;
}

bool CliUserInterface::ConfirmSave(const std::string&) {
  return true;
}

void CliUserInterface::ShowMessage(const std::string& text) {
  err_ << Lines(Translate(text, language_)) << '\n';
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

void CliUserInterface::PictureUnreadable(const std::string& path) {
  err_ << "cannot read picture: " << path << '\n';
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
    if (!mkdtemp(folder)) throw EInOutError("cannot create a temporary folder");
    folder_ = folder;
    path_ = folder_ + "/stdout";
  }
  ~StandardOutputFile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  const std::string& Path() const { return path_; }
  void CopyTo(std::ostream& out) const { out << ReadWholeFile(path_); }

 private:
  std::string folder_;
  std::string path_;
};

int Execute(CliOptions options, std::ostream& out, std::ostream& err) {
  const Command& command = *FindCommand(options.command);
  // Status lines go to standard error while standard output carries the file.
  std::optional<StandardOutputFile> toStandardOutput;
  if (options.output && *options.output == "-") {
    toStandardOutput.emplace();
    options.output = toStandardOutput->Path();
  }
  std::ostream& status = toStandardOutput ? err : out;
  const bool binarySave =
      command.bit == kSave && LayoutFor(options.settings.exportMode, options.trse).binary;
  std::optional<std::string> output = options.output;
  Run run;
  ApplyOptions(options, run);
  if (binarySave) {
    output.reset();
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
  CliUserInterface ui(status, err, output, options.quiet);
  // Hungarian unless asked otherwise, whatever the locale: scripts and stored logs see the
  // same texts on every machine.
  Language language = Language::Hungarian;
  if (const char* name = std::getenv("KORVANTA_LANG")) LanguageFromName(name, language);
  ui.SetLanguage(language);
  if (toStandardOutput) ui.ShowFileAs(FileNameOf(toStandardOutput->Path()), "-");
  command.run(options, run, ui, status);
  if (toStandardOutput && !ui.Failed()) toStandardOutput->CopyTo(out);
  if (options.deps && !ui.Failed() && !toStandardOutput) {
    WriteDeps(options, WrittenFiles(options, run, ui));
  }
  return ui.Failed() ? 1 : 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CliOptions options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& usage) {
    err << "korvanta-cli: " << usage.message << '\n' << kTryHelp << '\n';
    return 2;
  }
  if (options.help) {
    out << UsageText(options.command);
    return 0;
  }
  if (options.version) {
    out << kVersionText << '\n';
    return 0;
  }
  try {
    return Execute(options, out, err);
  } catch (const std::exception& error) {
    err << Lines(UnhandledErrorText(error)) << '\n';
    return 1;
  }
}

}  // namespace korvanta::cli
