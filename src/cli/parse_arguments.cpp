/*
 * Turns the words of a command line into CliOptions, or throws UsageError with the reason. It
 * works in two stages: a loop applies each option through the option table and sorts the bare
 * words into the command and its files, then a series of checks judges the options against the
 * command and each other. The checks wait for the loop's end because an option may stand before
 * the command or the mode it depends on. Their order matters too, as later ones rely on what
 * earlier ones have established, and the first that fails gives the message.
 */
#include "cli/cli_tables.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "core/settings.h"
#include "export/sprite_layouts.h"

namespace korvanta::cli {
namespace {

constexpr const char* kPaletteOutNotInGraphics16 =
    "--palette-out: csak Graphics 2-ben és 4-ben (Graphics 16-nak nincs palettája)";
constexpr const char* kTransparentOnlyInGraphics16 =
    "--transparent: csak Graphics 16-ban (Graphics 2 és 4 maszkja a színekből vagy a kép "
    "átlátszóságából jön)";

// The decode command's options that only make sense together.
void CheckDecodeOptions(const CliOptions& options) {
  // Asks DecodeFormat instead of reading decodeFormat, which is empty when no --format was given.
  const std::string format = DecodeFormat(options);
  if (format != "bin" && format != "maskbin" && format != "trse" && format != "inc" &&
      format != "c")
    throw UsageError{"decode: --format bin, maskbin, trse, inc vagy c lehet, nem '" + format + "'"};
  // The other layouts say their row size themselves.
  if (options.width == 0 && (format == "bin" || format == "maskbin"))
    throw UsageError{"decode: hiányzik a --width (a kép szélessége képpontban)"};
  // The output is dereferenced untested here, so this function must run after the needsOutput
  // check in ParseArguments.
  std::string extension = std::filesystem::path(*options.output).extension().string();
  // Lowercased so that "kep.PNG" is accepted as well. The lambda takes unsigned char because
  // tolower is undefined for negative values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension != ".png" && extension != ".bmp" && !DecodesIntoFolder(*options.output))
    throw UsageError{"decode: a kimenet .png vagy .bmp kép lehet, nem '" + *options.output + "'"};
  if (!options.colours.empty() && options.paletteFile)
    throw UsageError{"a --colours és a --palette-file kizárja egymást"};
  if (options.paletteFile && options.settings.graphicsMode != kGraphics4)
    throw UsageError{"--palette-file: csak Graphics 4-ben"};
  // Zero stands for a mode without a palette, so the two checks that follow can tell "no colours
  // allowed" from "wrong number of colours".
  const std::size_t needed = options.settings.graphicsMode == kGraphics2   ? 2
                             : options.settings.graphicsMode == kGraphics4 ? 4
                                                                           : 0;
  if (!options.colours.empty() && needed == 0)
    throw UsageError{"--colours: csak Graphics 2-ben és 4-ben"};
  // The option itself let through two or four colours; here the mode decides. Two colours in
  // Graphics 4 give size 2 against needed 4 and are refused.
  if (!options.colours.empty() && options.colours.size() != needed) {
    throw UsageError{"--colours: " + std::to_string(needed) + " szín kell (Graphics " +
                     (needed == 2 ? "2" : "4") + ")"};
  }
}

}  // namespace

// Throws on the first mistake. When it returns for a command that is to be run, the command name
// is known, the number of files suits it and each given option belongs to it.
CliOptions ParseArguments(const std::vector<std::string>& args) {
  CliOptions options;
  // Remembers which options were written, since the stored settings cannot show whether a value
  // was given or is a default. The pointers lead into the static table.
  std::vector<const Option*> given;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Looked up first, before the command and file branches, so options may stand anywhere on the
    // line.
    if (const Option* option = FindOption(arg)) {
      given.push_back(option);
      std::string value;
      if (!option->value.empty()) {
        if (i + 1 >= args.size()) throw UsageError{arg + ": hiányzik az értéke"};
        // The next word is taken as the value whatever it looks like, so "-o -" works and a
        // negative number is not mistaken for an option.
        value = args[++i];
      }
      option->set(options, value);
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1 and does not come here; it is read as a command or a file instead.
      throw UsageError{"ismeretlen opció: '" + arg + "'"};
    } else if (options.command.empty()) {
      // Checked at once, which is what later allows the result of FindCommand to be dereferenced
      // without a test.
      if (!FindCommand(arg)) throw UsageError{"ismeretlen parancs: '" + arg + "'"};
      options.command = arg;
    } else {
      options.files.push_back(arg);
    }
  }
  // Set after the loop so that the order of --trse and --format makes no difference: the TRSE flag
  // decides the export mode.
  if (options.trse) options.settings.exportMode = kExportMaskBin;
  if (options.paletteAuto && options.paletteFile) {
    throw UsageError{"a --palette-auto és a --palette-file kizárja egymást"};
  }
  // Help and version need neither a command nor files, so they leave before those checks. The
  // command may still be empty in the result. Unknown options and bad values have already thrown
  // in the loop.
  if (options.help || options.version) return options;
  if (options.command.empty()) throw UsageError{"nincs megadva parancs"};
  const Command& c = *FindCommand(options.command);
  const std::string name(c.name);
  if (c.pictures == Pictures::None && !options.files.empty())
    throw UsageError{name + ": nem kér képet"};
  if (c.pictures != Pictures::None && options.files.empty())
    throw UsageError{name + ": legalább egy kép kell"};
  // An empty list was refused just above, so this catches two or more files. Pictures given with
  // --screen are in the same list and count too.
  if (c.pictures == Pictures::One && options.files.size() != 1)
    throw UsageError{name + ": egy képet kér"};
  // An option the command has no use for is a mistake in the command line, not a wish to
  // ignore: it is named rather than passed over.
  for (const Option* option : given) {
    // Only possible after the loop, because the command may follow its options. Both sides are bit
    // masks: the option's commands must contain this command's bit.
    if ((option->commands & c.bit) == 0) {
      throw UsageError{std::string(option->name) +
                       ": ez az opció nem tartozik ehhez a parancshoz: " + name};
    }
  }
  const int mode = options.settings.graphicsMode;
  // Decode is left out because its palette options describe the pixel values of an existing file,
  // and CheckDecodeOptions has the rules for them.
  if (c.bit != kDecode) {
    if (options.paletteAuto && mode == kGraphics16)
      throw UsageError{"--palette-auto: csak Graphics 4-ben és 2-ben"};
    if (options.paletteFile && mode != kGraphics4)
      throw UsageError{"--palette-file: csak Graphics 4-ben"};
    if (options.palette && mode != kGraphics4) throw UsageError{"--palette: csak Graphics 4-ben"};
    // The palette by its colours, as the window's palette lists or best palette choose it.
    if (!options.colours.empty()) {
      if (mode == kGraphics16) throw UsageError{"--colours: csak Graphics 2-ben és 4-ben"};
      // Graphics 16 was refused on the line above, so whatever is not Graphics 2 here is Graphics
      // 4.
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
  // Comes before the checks that read the output's name, above all CheckDecodeOptions, which
  // relies on its being there.
  if (c.needsOutput && !options.output) throw UsageError{name + ": hiányzik a -o (a kimenet)"};
  // True only for the save command with a layout written as binary. LayoutFor needs the trse flag
  // as well, because the TRSE layout shares kExportMaskBin with the plain masked one.
  const bool binarySave =
      c.bit == kSave && LayoutFor(options.settings.exportMode, options.trse).binary;
  if (options.output && *options.output == "-" &&
      (binarySave || c.bit & (kExportBmp | kColourSample | kDecode | kShow | kScreenCommands)))
    throw UsageError{"-o -: csak szöveges kimenet mehet a standard kimenetre"};
  if (options.outDir && !binarySave) throw UsageError{"--out-dir: csak bináris mentéshez"};
  // A Makefile line names the file written; standard output has no name to give it.
  if (options.deps && options.output && *options.output == "-") {
    // Two reasons for one refusal: with "--deps -" both texts would go to standard output, and
    // with a deps file the rule would have no target name.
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
  // The values go beside the sprite file, so there must be a binary save and a mode with a
  // palette. --palette-out already names a place for the same values and excludes it.
  if (options.settings.paletteBesideSprite &&
      (!binarySave || options.settings.graphicsMode == kGraphics16 ||
       !options.settings.paletteOutputFile.empty()))
    throw UsageError{"--palette-beside: Graphics 2-ben és 4-ben, bináris mentésnél, "
                     "--palette-out nélkül"};
  // The unpacker is written as a file next to the include file, so the output needs a place on
  // disk and a packed content to unpack.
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
  // Tested before the bundle rule, so a packed TRSE save gets this message and not one about
  // bundling.
  if (c.bit == kSave && packing && options.trse)
    throw UsageError{"--compress: a --trse mellett nem (a TRSE a saját sprite-fájljait olvassa)"};
  // One stream for the whole file makes sense only when the pictures share one packed binary file,
  // so all three conditions are required together.
  if (options.settings.compressBundle && (!packing || !options.settings.saveToOneBinFile ||
                                          !binarySave))
    throw UsageError{"--compress-bundle: --compress zx0, --one-file és bináris mentés kell hozzá"};
  if (c.bit == kDecode && packing && DecodeFormat(options) == "trse")
    throw UsageError{"decode --compress zx0: csak --format bin, maskbin, inc vagy c"};
  // An empty decodeFormat fails here as well, so blitter needs --format to be written out.
  if (c.bit == kBlitter && options.decodeFormat != "bin" && options.decodeFormat != "maskbin")
    throw UsageError{"blitter: --format bin vagy maskbin lehet, nem '" + options.decodeFormat + "'"};
  // Unlike blitter, screen may leave the format out: an empty decodeFormat passes.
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

}  // namespace korvanta::cli
