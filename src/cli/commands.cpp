/*
 * Turns a parsed command line into work. A static table pairs a command name with its bit, its
 * rules, its help and a function that receives the options, a Run (converter state plus settings),
 * the ui and an output stream. Commands that export opened pictures go through OpenPictures, which
 * fills the Run from the files and then from the options, before the export function gets it.
 * Command functions return nothing: a failure is recorded in the CliUserInterface by ShowError or
 * MarkFailed, or leaves as an exception. The usage text is built from the same table.
 */
#include "cli/cli_tables.h"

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
#include "screen/screen_files.h"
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
#include "cli/translations.h"
#include "export/asm_syntax.h"
#include "export/save_driver.h"
#include "export/save_parts.h"
#include "export/sprite_layouts.h"
#include "export/zx0_unpacker.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/decode.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"

namespace korvanta::cli {

// --palette-auto and --palette-file on the loaded picture, as the user would choose them after
// opening it. False after a message when the palette file is refused.
bool ApplyPaletteOptions(const CliOptions& options, Run& run, UserInterface& ui) {
  // The branches are tried in order, so --palette-auto wins over --colours, and --colours over
  // --palette-file. A branch also needs its mode: four colours given in Graphics 2, or a palette
  // file outside Graphics 4, change nothing and the result is still true.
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
    // The file is read before ApplyChosenPalette is entered, so one refused while reading leaves
    // state and settings as they were. Only EPaletteFileError becomes a message here; other
    // exceptions pass on to the caller.
    try {
      ApplyChosenPalette(run.state, run.settings, ReadPaletteFile(*options.paletteFile));
    } catch (const EPaletteFileError& error) {
      ui.ShowError(error.Text());
      return false;
    }
  }
  return true;
}

// The layout decode reads: --format, or by the file's extension (an include file, a C header,
// otherwise a binary).
std::string DecodeFormat(const CliOptions& options) {
  // A given format is returned as it stands, without a check. It is also the only way to get
  // "trse" or "maskbin", which no extension leads to.
  if (!options.decodeFormat.empty()) return options.decodeFormat;
  // Needs at least one file. The extension keeps its dot: "SHIP.INC" gives ".INC", then ".inc",
  // and so the layout "inc"; a name without extension falls through to "bin".
  std::string extension = std::filesystem::path(options.files.front()).extension().string();
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can have with non-ASCII bytes in the name.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".inc" || extension == ".asm" || extension == ".s") return "inc";
  if (extension == ".h") return "c";
  return "bin";
}

// decode -o DIR: one picture per sprite. A folder is an existing one, or a name ending in "/"
// or without extension.
bool DecodesIntoFolder(const std::string& output) {
  // The error_code overload makes is_directory answer false for a path that does not exist,
  // instead of throwing. Thus a new "sprites" is a folder by its missing extension, "sprites.png"
  // is a file, and an existing folder "sprites.d" is still recognised as one.
  std::error_code error;
  return output.ends_with('/') || std::filesystem::is_directory(output, error) ||
         std::filesystem::path(output).extension().empty();
}


namespace {

// Opens FILE 1 as the open command does, then applies what the user would set afterwards.
bool OpenPictures(const CliOptions& options, Run& run, CliUserInterface& ui) {
  // The opening has to come first: --palette-auto computes its colours from run.state.source. The
  // false return alone would not reach the exit status, since command functions return void, so
  // the failure is marked in the ui.
  if (!OpenSelection(run.state, run.settings, ui, options.files)) {
    ui.MarkFailed();
    return false;
  }
  // No MarkFailed is needed here: ApplyPaletteOptions returns false only after ShowError, which
  // marks the run failed itself.
  if (!ApplyPaletteOptions(options, run, ui)) return false;
  if (options.name) {
    // The name field holds 20 characters, as in the window; a longer name is cut, and said so.
    run.settings.spriteName = FirstCharacters(*options.name, kSpriteNameMaxLength);
    // Comparing the result with the original detects the cut without counting characters again.
    // The run goes on with the shortened name, and the notice is a status line, so --quiet hides
    // it.
    if (run.settings.spriteName != *options.name) {
      ui.ShowStatus(Message(MessageId::NameTooLong, VisibleName(run.settings.spriteName)));
    }
  }
  // Set after the palette options, so a given --palette selection has the last word over anything
  // they left in paletteSelection.
  if (options.palette) run.settings.paletteSelection = *options.palette;
  return true;
}

// Reports on the files independently: one that cannot be opened, or whose palette file is refused,
// is skipped and the rest are still listed, but the run stays marked as failed.
void RunInfo(const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream& out) {
  for (const std::string& file : options.files) {
    // A fresh copy for each file keeps the palette and settings of one picture from carrying over
    // into the next.
    Run one = run;
    if (!OpenSelection(one.state, one.settings, ui, {file})) {
      ui.MarkFailed();
      continue;
    }
    if (!ApplyPaletteOptions(options, one, ui)) continue;
    if (one.settings.graphicsMode == kGraphics4 && !one.state.paletteListColors.empty()) {
      // The list is built by nesting: colours A, B, C become ListNext(ListNext(A, B), C). Starting
      // with the first entry needs a non-empty list, which the condition above ensures. The text
      // is produced only in Shown, so the whole list comes out in the ui's language.
      Message colours = TvcColorMessage(one.state.paletteListColors[0]);
      for (std::size_t k = 1; k < one.state.paletteListColors.size(); ++k) {
        colours =
            Message(MessageId::ListNext, colours, TvcColorMessage(one.state.paletteListColors[k]));
      }
      out << ui.Shown(Message(MessageId::PaletteList, colours)) << '\n';
    }
    char error[64];
    // Formatted to four decimals before it enters the message, so 0.01234 is shown as 0.0123. The
    // error is measured between the source and the converted preview, after the palette options
    // have taken effect.
    std::snprintf(error, sizeof error, "%.4f", MeanOklabError(one.state.source, one.state.preview));
    out << ui.Shown(Message(MessageId::MeanOklabError, std::string(error))) << '\n';
  }
}


// decode: the sprite file back into a picture. A file that cannot be a picture of the given
// width is refused before anything is written.
void RunDecode(const CliOptions& options, Run&, CliUserInterface& ui, std::ostream&) {
  // Works from the options alone: no picture is opened and the Run is not used, so mode, mask and
  // compression come from options.settings.
  DecodeRequest request;
  request.graphicsMode = options.settings.graphicsMode;
  request.width = options.width;
  request.mask = options.settings.withMask;
  const std::string format = DecodeFormat(options);
  // A format name not listed here, "bin" included, is read as the plain binary layout.
  request.layout = format == "maskbin" ? SpriteFileLayout::MaskBin
                   : format == "trse"  ? SpriteFileLayout::Trse
                   : format == "inc"   ? SpriteFileLayout::Include
                   : format == "c"     ? SpriteFileLayout::CHeader
                                       : SpriteFileLayout::Bin;
  request.colours = options.colours;
  request.zx0 = options.settings.compression == kCompressZx0;
  const std::string& input = options.files.front();
  try {
    // The palette file replaces whatever --colours gave, with exactly four colours. As it is read
    // inside the try, a KorvantaError raised by it is reported as a failure to decode the input.
    if (options.paletteFile) {
      const std::array<int, 4> palette = ReadPaletteFile(*options.paletteFile);
      request.colours.assign(palette.begin(), palette.end());
    }
    // DecodeSpriteFile returns before the loop starts, so an exception from it means that no
    // picture is recorded or announced.
    for (const DecodedPicture& picture :
         DecodeSpriteFile(input, *options.output, request, DecodesIntoFolder(*options.output))) {
      // Adds the real path to the ui's list of chosen files; the status line below shows only the
      // file name.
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
  // The action is a template parameter so that each instance is a plain function of the type
  // Command::run wants. When opening fails the action is not called, and the ui already holds the
  // failure.
  if (OpenPictures(options, run, ui)) Action(run.state, run.settings, ui);
}

// Fits the four-argument SaveSprites to the three-argument Action. The TRSE choice is read from
// the state, so it has to be there before the command runs.
void SaveSpritesCommand(ConverterState& state, Settings& settings, UserInterface& ui) {
  SaveSprites(state, settings, ui, state.trseOutput);
}

// A routine's text to standard output, or with -o into its file, every line ended with CR LF
// as in every text file the tool writes.
void PutRoutine(const CliOptions& options, const std::string& text, CliUserInterface& ui,
                std::ostream& out) {
  if (!options.output) {
    out << text;
    return;
  }
  WriteTextLines(*options.output, text, ui);
}

// The screen commands' options: the data file's format from --format or the output's
// extension (.inc, .asm, .s: an include file; .h: a C header; otherwise binary).
ScreenOptions ScreenOptionsOf(const CliOptions& options, const Run& run) {
  // Relies on a checked command line: there must be a file, -o must be given and the fit name must
  // be known, because front() and the dereferences below do not test for it.
  ScreenOptions screen;
  screen.picture = options.files.front();
  screen.output = *options.output;
  screen.format = options.decodeFormat;
  if (screen.format.empty()) {
    std::string extension = std::filesystem::path(screen.output).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // For example "TITLE.ASM" is lowered to ".asm" and gives "inc", while "title.cas" matches
    // nothing and gives "bin".
    screen.format = extension == ".inc" || extension == ".asm" || extension == ".s" ? "inc"
                    : extension == ".h"                                              ? "c"
                                                                                     : "bin";
  }
  screen.fit = *ScreenFitByName(options.fit);
  // Without --border the border is colour 0.
  screen.border = options.border.value_or(0);
  screen.bestPalette = options.paletteAuto;
  screen.name = options.name;
  screen.paletteOutput = run.settings.paletteOutputFile;
  return screen;
}


}  // namespace

// Built once, on the first call, and const afterwards, so references and pointers to its entries
// stay valid until the program ends. The string_view fields must point at text that lives as long,
// as these literals do. The lambdas capture nothing, which lets them convert to the function
// pointer in Command. Texts are written in Hungarian, the language Translate starts from.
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
         // The ui is not used, so this command prints no status line from here.
         WriteTunnelTables(options.output.value_or(kTunnelFileName), run.settings.asmSyntax);
       }},
      {"colour-sample", kColourSample, Pictures::None, false, "[-o OUT]",
       "a színminta kép (alapértelmezés: TVC-szinek.bmp)",
       [](const CliOptions&, Run& run, CliUserInterface& ui, std::ostream&) {
         // The options are not read here: -o can reach the writer only through the ui, whose save
         // dialog answers with it or, without it, with the proposed name.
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
         PutRoutine(options, Zx0UnpackerSource(run.settings.asmSyntax, options.fastUnpacker), ui,
                    out);
       }},
      {"blitter", kBlitter, Pictures::None, false, "[-o OUT]",
       "Z80 rutin, amely --format bin vagy maskbin adatot rajzol bármely bájthoz "
       "(alapértelmezés: standard kimenet)",
       [](const CliOptions& options, Run& run, CliUserInterface& ui, std::ostream& out) {
         PutRoutine(options, BlitterText(options.decodeFormat, run.settings), ui, out);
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
         // Called by ShowOnScreen for the background and for each sprite. It captures by
         // reference, which holds because it is used only during this call. It does not go through
         // OpenPictures, so --name and --palette have no effect on these pictures.
         const OpenPicture open = [&](const std::string& file, ConverterState& state,
                                      Settings& settings) {
           Run one{state, settings};
           if (!OpenSelection(one.state, one.settings, ui, {file}) ||
               !ApplyPaletteOptions(options, one, ui)) {
             ui.MarkFailed();
             return false;
           }
           // Copied back only when both steps succeeded; after a failure the caller's state and
           // settings are unchanged.
           state = one.state;
           settings = one.settings;
           return true;
         };
         // ShowOnScreen may have failed after the ui was already marked; marking it twice does no
         // harm.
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

// Matches the exact name, case included. Null means no such command, an empty name among them.
const Command* FindCommand(const std::string& name) {
  for (const Command& command : Commands()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// An empty or unknown name finds no command and falls through to the whole usage, so the function
// has no error result.
std::string UsageText(const std::string& command) {
  if (const Command* c = FindCommand(command)) {
    return "használat: korvanta-cli " + std::string(c->name) + " [OPCIÓK] " +
           std::string(c->synopsis) + "\n  " + std::string(c->help) + "\nopciók:\n" +
           OptionLines(c->bit);
  }
  std::string text = "használat: korvanta-cli PARANCS [OPCIÓK] [FILE...]\nparancsok:\n";
  for (const Command& c : Commands()) {
    std::string left = "  " + std::string(c.name) + " " + std::string(c.synopsis);
    // Pads the left part to column 28: "  tunnel [-o OUT]" has 17 characters and gets 11 spaces. A
    // part of 28 or more gets two spaces, so it never touches the help. The size counts bytes,
    // which equals columns as long as names and synopses stay ASCII.
    if (left.size() < 28)
      left.resize(28, ' ');
    else
      left += "  ";
    text += left + std::string(c.help) + "\n";
  }
  // Added separately because the loop above lists only the entries of Commands(). kAll has every
  // bit set, so an option is listed if it applies to at least one command.
  text += BuildUsageLine();
  text += "opciók (korvanta-cli PARANCS --help: a parancs sajátjai):\n" + OptionLines(kAll);
  return text;
}

}  // namespace korvanta::cli
