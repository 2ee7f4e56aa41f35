#include "cli/cli.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <ostream>

#include "convert/best_palette.h"
#include "convert/colour_match.h"
#include "convert/conversion.h"
#include "convert/converter_state.h"
#include "convert/load_picture.h"
#include "convert/palette_file.h"
#include "convert/tolerances.h"
#include "convert/tvc_colors.h"
#include "core/errors.h"
#include "core/settings.h"
#include "export/save_driver.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"

namespace korvanta::cli {
namespace {

const std::vector<std::string> kCommands = {"save",   "export-bmp",    "draw-code", "char-defs",
                                            "tunnel", "colour-sample", "info"};

std::optional<int> ParseInt(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::string Lines(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

// The first count characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, int count) {
  std::size_t i = 0;
  int seen = 0;
  while (i < text.size()) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      if (seen == count) break;
      ++seen;
    }
    ++i;
  }
  return text.substr(0, i);
}

}  // namespace

std::string UsageText() {
  return "usage: korvanta-cli COMMAND [OPTIONS] [FILE...]\n"
         "commands:\n"
         "  save FILE...              save the pictures as sprite data (as \"TVC sprite(ok) "
         "mentése\")\n"
         "  save --trse FILE...       the same in the TRSE game engine layout\n"
         "  export-bmp FILE -o OUT    write the converted picture as BMP\n"
         "  draw-code FILE... -o OUT  Z80 drawing routines (Graphics 16, --transparent)\n"
         "  char-defs FILE... -o OUT  TVC BASIC character definitions\n"
         "  tunnel [-o OUT]           the two tunnel tables (default TunnelData.asm)\n"
         "  colour-sample [-o OUT]    the colour sample picture (default TVC-szinek.bmp)\n"
         "  info FILE...              load and convert each FILE, print its status line\n"
         "options:\n"
         "  --mode 2|4|16             graphics mode (default 4)\n"
         "  --format inc|bin|maskbin  file type (default inc)\n"
         "  --trse                    TRSE layout (implies --format maskbin)\n"
         "  --mask                    \"mentés maszkkal\"\n"
         "  --one-file                \"mentés 1 fájlba\"\n"
         "  --size                    \"szél., magasság mentése\"\n"
         "  --name TEXT               the sprite name field (at most 20 characters)\n"
         "  --transparent C           transparent colour: 0..15 or a colour name\n"
         "  --preset 1|2|3            apply a colour-correction preset\n"
         "  --tolerance NAME=VALUE    set one colour correction (repeatable)\n"
         "  --palette A,B,C,D         the palette lists' selections (each 0..3)\n"
         "  --match chain|nearest     colour matching: the correction chain (default) or the\n"
         "                            nearest TVC colour in Oklab\n"
         "  --dither none|floyd-steinberg|atkinson|bayer4|bayer8\n"
         "  --dither-strength 0..100  (default 100)\n"
         "  --palette-auto            Graphics 4: the best four colours; Graphics 2: the best "
         "pair\n"
         "  --palette-file FILE       Graphics 4: the palette from FILE (four colours 0..15)\n"
         "  -o PATH                   output file (for a binary save: the folder)\n"
         "  --help, --version\n";
}

CliOptions ParseArguments(const std::vector<std::string>& args) {
  CliOptions options;
  std::size_t i = 0;
  auto value = [&](const std::string& option) -> std::string {
    if (i + 1 >= args.size()) throw UsageError{"option " + option + " needs a value"};
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--mode") {
      const std::string v = value(arg);
      if (v == "2")
        options.graphicsMode = kGraphics2;
      else if (v == "4")
        options.graphicsMode = kGraphics4;
      else if (v == "16")
        options.graphicsMode = kGraphics16;
      else
        throw UsageError{"--mode must be 2, 4 or 16, not '" + v + "'"};
    } else if (arg == "--format") {
      const std::string v = value(arg);
      if (v == "inc")
        options.exportMode = kExportAsm;
      else if (v == "bin")
        options.exportMode = kExportBin;
      else if (v == "maskbin")
        options.exportMode = kExportMaskBin;
      else
        throw UsageError{"--format must be inc, bin or maskbin, not '" + v + "'"};
    } else if (arg == "--trse") {
      options.trse = true;
    } else if (arg == "--mask") {
      options.mask = true;
    } else if (arg == "--one-file") {
      options.oneFile = true;
    } else if (arg == "--size") {
      options.size = true;
    } else if (arg == "--name") {
      options.name = value(arg);
    } else if (arg == "--transparent") {
      const std::string v = value(arg);
      int color = TvcColorIndexByName(v);
      if (color < 0) {
        auto number = ParseInt(v);
        if (!number || *number < 0 || *number > 15) {
          throw UsageError{"--transparent must be 0..15 or a colour name, not '" + v + "'"};
        }
        color = *number;
      }
      options.transparent = color;
    } else if (arg == "--preset") {
      const std::string v = value(arg);
      auto number = ParseInt(v);
      if (!number || *number < 1 || *number > 3) {
        throw UsageError{"--preset must be 1, 2 or 3, not '" + v + "'"};
      }
      options.preset = *number;
    } else if (arg == "--tolerance") {
      const std::string v = value(arg);
      const auto eq = v.find('=');
      if (eq == std::string::npos)
        throw UsageError{"--tolerance needs NAME=VALUE, not '" + v + "'"};
      const std::string name = v.substr(0, eq);
      const int index = ToleranceIndexByCliName(name);
      if (index < 0) throw UsageError{"unknown tolerance name '" + name + "'"};
      const auto number = ParseInt(v.substr(eq + 1));
      const ToleranceInfo& info = kToleranceInfo[static_cast<std::size_t>(index)];
      if (!number || *number < info.minimum || *number > info.maximum) {
        throw UsageError{"tolerance " + name + " must lie in " + std::to_string(info.minimum) +
                         ".." + std::to_string(info.maximum) + ", not '" + v.substr(eq + 1) + "'"};
      }
      options.tolerances.emplace_back(index, *number);
    } else if (arg == "--palette") {
      const std::string v = value(arg);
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
      options.palette = selection;
    } else if (arg == "--match") {
      const std::string v = value(arg);
      if (v == "chain")
        options.matchMethod = kMatchChain;
      else if (v == "nearest")
        options.matchMethod = kMatchNearest;
      else
        throw UsageError{"--match must be chain or nearest, not '" + v + "'"};
    } else if (arg == "--dither") {
      const std::string v = value(arg);
      const std::vector<std::string> kinds = {"none", "floyd-steinberg", "atkinson", "bayer4",
                                              "bayer8"};
      const auto found = std::find(kinds.begin(), kinds.end(), v);
      if (found == kinds.end()) {
        throw UsageError{
            "--dither must be none, floyd-steinberg, atkinson, bayer4 or bayer8, not '" + v + "'"};
      }
      options.dither = static_cast<int>(found - kinds.begin());
    } else if (arg == "--dither-strength") {
      const std::string v = value(arg);
      const auto number = ParseInt(v);
      if (!number || *number < 0 || *number > 100) {
        throw UsageError{"--dither-strength must be 0..100, not '" + v + "'"};
      }
      options.ditherStrength = *number;
    } else if (arg == "--palette-auto") {
      options.paletteAuto = true;
    } else if (arg == "--palette-file") {
      options.paletteFile = value(arg);
    } else if (arg == "-o" || arg == "--output") {
      options.output = value(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option '" + arg + "'"};
    } else if (options.command.empty()) {
      if (std::find(kCommands.begin(), kCommands.end(), arg) == kCommands.end()) {
        throw UsageError{"unknown command '" + arg + "'"};
      }
      options.command = arg;
    } else {
      options.files.push_back(arg);
    }
  }
  if (options.trse) options.exportMode = kExportMaskBin;
  if (options.paletteAuto && options.paletteFile) {
    throw UsageError{"--palette-auto and --palette-file exclude each other"};
  }
  if (options.help || options.version) return options;
  if (options.command.empty()) throw UsageError{"no command given"};
  const std::string& c = options.command;
  if ((c == "tunnel" || c == "colour-sample") && !options.files.empty()) {
    throw UsageError{c + " takes no picture"};
  }
  if (c != "tunnel" && c != "colour-sample" && options.files.empty()) {
    throw UsageError{c + " needs at least one picture"};
  }
  if (c == "export-bmp" && options.files.size() != 1)
    throw UsageError{"export-bmp takes one picture"};
  if ((c == "export-bmp" || c == "draw-code" || c == "char-defs") && !options.output) {
    throw UsageError{c + " needs -o OUT"};
  }
  return options;
}

void CliUserInterface::ShowStatus(const std::string& text) {
  out_ << text << '\n';
}

void CliUserInterface::ShowError(const std::string& text) {
  err_ << Lines(text) << '\n';
  failed_ = true;
}

bool CliUserInterface::AskYesNo(const std::string&) {
  return true;
}

bool CliUserInterface::ConfirmSave(const std::string&) {
  return true;
}

void CliUserInterface::ShowMessage(const std::string& text) {
  err_ << Lines(text) << '\n';
  failed_ = true;
}

std::optional<std::string> CliUserInterface::AskSaveFileName(SaveDialogKind,
                                                             const std::string& proposedName) {
  return output_ ? *output_ : proposedName;
}

void CliUserInterface::PictureUnreadable(const std::string& path) {
  err_ << "cannot read picture: " << path << '\n';
  failed_ = true;
}

namespace {

struct Run {
  ConverterState state;
  Settings settings;
};

void ApplyOptions(const CliOptions& options, Run& run) {
  run.settings.graphicsMode = options.graphicsMode;
  run.settings.exportMode = options.exportMode;
  run.settings.withMask = options.mask;
  run.settings.saveToOneBinFile = options.oneFile;
  run.settings.saveWidthAndHeight = options.size;
  run.settings.transparentColor = options.transparent;
  run.state.colorTolerances = PresetColorTolerances(options.preset);
  for (const auto& [index, value] : options.tolerances) {
    run.state.colorTolerances[static_cast<std::size_t>(index)] = value;
  }
  run.settings.matchMethod = options.matchMethod;
  run.settings.dither = options.dither;
  run.settings.ditherStrength = options.ditherStrength;
}

// --palette-auto and --palette-file on the loaded picture, as the user would choose them after
// opening it. False after a message when the palette file is refused.
bool ApplyPaletteOptions(const CliOptions& options, Run& run, CliUserInterface& ui) {
  const int mode = run.settings.graphicsMode;
  if (options.paletteAuto && mode == kGraphics4) {
    ApplyChosenPalette(run.state, run.settings, BestPalette4(run.state.source));
  } else if (options.paletteAuto && mode == kGraphics2) {
    const std::array<int, 2> pair = BestPalette2(run.state.source);
    ApplyChosenPair(run.state, run.settings, pair);
    ui.ShowStatus("Paletta: " + std::string(TvcColorName(pair[0])) + ", " +
                  std::string(TvcColorName(pair[1])));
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
  run.state.selection = options.files;
  if (!LoadBmpFile(run.state, run.settings, ui, options.files.front(), 0)) {
    ui.MarkFailed();
    return false;
  }
  if (!ApplyPaletteOptions(options, run, ui)) return false;
  if (options.name) run.settings.spriteName = FirstCharacters(*options.name, kSpriteNameMaxLength);
  if (options.palette) run.settings.paletteSelection = *options.palette;
  return true;
}

int Execute(const CliOptions& options, std::ostream& out, std::ostream& err) {
  std::optional<std::string> output = options.output;
  if (options.command == "save" && options.exportMode != kExportAsm) output.reset();
  CliUserInterface ui(out, err, output);
  Run run;
  ApplyOptions(options, run);
  const std::string& c = options.command;

  if (c == "tunnel") {
    WriteTunnelTables(options.output.value_or(kTunnelFileName));
  } else if (c == "colour-sample") {
    SaveColorSample(run.state, ui);
  } else if (c == "info") {
    for (const std::string& file : options.files) {
      Run one = run;
      one.state.selection = {file};
      if (!LoadBmpFile(one.state, one.settings, ui, file, 0)) {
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
  } else {
    if (c == "draw-code") {
      run.settings.graphicsMode = kGraphics16;
      run.settings.withMask = true;
    }
    if (c == "save" && options.exportMode != kExportAsm && options.output) {
      std::string folder = *options.output;
      if (!folder.empty() && folder.back() != '/') folder += '/';
      run.settings.binaryOutputFolder = folder;
    }
    if (OpenPictures(options, run, ui)) {
      if (c == "save")
        SaveSprites(run.state, run.settings, ui, options.trse);
      else if (c == "export-bmp")
        ExportBmp(run.state, run.settings, ui);
      else if (c == "draw-code")
        SaveDrawCode(run.state, run.settings, ui);
      else if (c == "char-defs")
        SaveCharDefs(run.state, run.settings, ui);
    }
  }
  return ui.Failed() ? 1 : 0;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CliOptions options;
  try {
    options = ParseArguments(args);
  } catch (const UsageError& usage) {
    err << "korvanta-cli: " << usage.message << '\n' << UsageText();
    return 2;
  }
  if (options.help) {
    out << UsageText();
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
