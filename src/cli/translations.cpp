#include "cli/translations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace korvanta {
namespace {

struct Phrase {
  std::string_view hungarian;
  std::string_view english;
};

// The command line's own texts: its help, its usage errors and the build's lines. Texts built
// around file names and numbers are covered by their parts.
constexpr Phrase kPhrases[] = {
    // Loading.
    // Why a picture cannot be read.
    // The palette.
    // Saving.
    {" exportálva", " exported"},
    // Packed (ZX0) outputs and streams.
    // Projects.
    {"A projekt hibája miatt egy fájl sem lett kiírva.",
     "Nothing was written because of the fault in the project."},
    {"nincs ilyen eszköz a projektben", "the project has no such asset"},
    {"a --colours kizárja a --palette-auto és a --palette-file opciót",
     "--colours excludes --palette-auto and --palette-file"},
    {"a paletta színei (számok vagy nevek): Graphics 4-ben négy, Graphics 2-ben kettő; decode: "
     "a képpontértékek színei",
     "the palette's colours (numbers or names): four in Graphics 4, two in Graphics 2; decode: "
     "the colours of the pixel values"},
    {"két eszköz írna ugyanabba a fájlba, ezért a build elmarad: ",
     "two assets would write the same file, so nothing is built: "},
    {"a kimenet egy beolvasott fájl (kép, palettafájl vagy a projekt), ezért a build elmarad: ",
     "the output is a file being read (a picture, a palette file or the project), so nothing is "
     "built: "},
    {"A projekt [defaults] táblájának ez a kulcsa erre az eszközre is vonatkozna, de a "
     "parancssor alapértéke nem írható ki értékként, ezért az eszköz nem került a projektbe: ",
     "This key of the project's [defaults] would apply to this asset too, but the command "
     "line's default cannot be written as a value, so the asset was not added: "},
    {"igaz vagy hamis (true vagy false) kell", "true or false is needed"},
    {"egész szám vagy szöveg kell", "an integer or a text is needed"},
    {"egész szám kell", "an integer is needed"},
    {"legalább egy kép kell (pictures = [\"kep.png\"])",
     "at least one picture is needed (pictures = [\"picture.png\"])"},
    {"a kép nem található: ", "picture not found: "},
    {"a palettafájl nem található: ", "palette file not found: "},
    {"a projektben a kimenet fájl vagy mappa, nem '-'",
     "in a project the output is a file or a folder, not '-'"},
    {"save vagy draw-code kell, nem '", "save or draw-code is needed, not '"},
    {"screen vagy cas kell, nem '", "screen or cas is needed, not '"},
    {"build --deps: fájlnév kell, nem '-'", "build --deps: a file name is needed, not '-'"},
    {"build: egy projektfájlt kér", "build: takes one project file"},
    {"--jobs: 1..256 kell, nem '", "--jobs: 1..256 is needed, not '"},
    {"lásd: korvanta-cli build --help", "see: korvanta-cli build --help"},
    {"--add-to-project: a --deps és a -o - mellett nem (semmi sem íródik ki)",
     "--add-to-project: not with --deps or -o - (nothing is written)"},
    {"írás helyett a beállítások és a képek eszközként a FILE projektbe (ha nincs, létrejön)",
     "instead of writing, the settings and pictures as an asset into the project FILE (made "
     "when missing)"},
    {"  build [PROJEKT]             a projekt (korvanta.toml) minden eszközének mentése; "
     "korvanta-cli build --help\n",
     "  build [PROJECT]             saves every asset of the project (korvanta.toml); "
     "korvanta-cli build --help\n"},
    {"használat: korvanta-cli build [PROJEKT] [--jobs N] [--deps FILE] [--dry-run] [--force] "
     "[--quiet]\n"
     "  a projekt (alapértelmezés: korvanta.toml) minden eszközének mentése, párhuzamosan; a "
     "naprakész eszközök kimaradnak\n"
     "opciók:\n"
     "  --jobs N                  egyszerre ennyi eszköz (alapértelmezés: a magok száma)\n"
     "  --deps FILE               Makefile függőségi sorok a FILE fájlba (minden beolvasott fájl)\n"
     "  --dry-run                 minden eszköz elkészül, de egy fájl sem íródik ki\n"
     "  --force                   a naprakész eszközök is újra\n"
     "  --quiet                   állapotsorok nélkül\n",
     "usage: korvanta-cli build [PROJECT] [--jobs N] [--deps FILE] [--dry-run] [--force] "
     "[--quiet]\n"
     "  saves every asset of the project (default: korvanta.toml), in parallel; assets that are "
     "up to date are skipped\n"
     "options:\n"
     "  --jobs N                  this many assets at once (default: the number of cores)\n"
     "  --deps FILE               Makefile dependency lines into FILE (every file read)\n"
     "  --dry-run                 every asset is made, but no file is written\n"
     "  --force                   assets that are up to date are made again\n"
     "  --quiet                   no status lines\n"},
    // Files read and written.
    // The command line: usage, option help and usage errors.
    {"a TRSE játékmotor elrendezése (a --format maskbin-nel jár)",
     "TRSE layout (implies --format maskbin)"},
    {"assembler nyelvjárás: pasmo (alapértelmezés), colon (z80asm, sjasmplus), sdas (sdasz80)",
     "assembler dialect: pasmo (default), colon (z80asm, sjasmplus), sdas (sdasz80)"},
    {"mentés maszkkal", "save with a mask"},
    {"mentés 1 fájlba", "save into one file"},
    {"a szélesség és a magasság mentése", "save the width and height"},
    {"a sprite neve (legfeljebb 20 karakter)", "the sprite name field (at most 20 characters)"},
    {"átlátszó szín: 0..15 vagy egy szín neve", "transparent colour: 0..15 or a colour name"},
    {"színkorrekciós előbeállítás", "apply a colour-correction preset"},
    {"egy színkorrekció értéke (többször is megadható)", "set one colour correction (repeatable)"},
    {"a palettalisták választása (mindegyik 0..3)", "the palette lists' selections (each 0..3)"},
    {"színillesztés: a korrekciós lánc (alapértelmezés) vagy a legközelebbi TVC szín Oklab-ban",
     "colour matching: the correction chain (default) or the nearest TVC colour in Oklab"},
    {"szórás: none (alapértelmezés), floyd-steinberg, atkinson, bayer4 vagy bayer8",
     "none (default), floyd-steinberg, atkinson, bayer4 or bayer8"},
    {"a szórás erőssége (alapértelmezés: 100)", "(default 100)"},
    {"Graphics 4: a legjobb négy szín; Graphics 2: a legjobb színpár",
     "Graphics 4: the best four colours; Graphics 2: the best pair"},
    {"Graphics 4: a paletta a FILE fájlból (négy szín: 0..15 vagy név)",
     "Graphics 4: the palette from FILE (four colours 0..15)"},
    {"decode: a képpontértékek színei (számok vagy nevek)",
     "decode: the colours of the pixel values (indices or names)"},
    {"a kimeneti fájl (\"-\": szöveges kimenet a standard kimenetre); bináris mentésnél a mappa",
     "the file to write (\"-\": standard output for a text file); a binary save: the folder"},
    {"a képek W x H képpontos képkockákra vágása (sprite-lapok; 0x0: ki)",
     "cut each picture into frames of W x H pixels (sprite sheets; 0x0: off)"},
    {"a korábbival bájtra egyező képkocka nem kerül újra a fájlba",
     "a frame whose bytes equal an earlier frame's is not written again"},
    {"a bináris mentés mappája (ha nincs, létrejön)", "the folder of a binary save"},
    {"állapotsorok nélkül", "leave out the status lines"},
    {"Makefile függőségi sor a FILE fájlba (\"-\": a standard kimenetre)",
     "write a Makefile dependency line (written files: pictures) to FILE"},
    {"ez a szöveg (parancs után: a parancsé)", "this text (after a command: that command's)"},
    {"a verzió", "the version"},
    {"a képek mentése sprite-adatként (mint a \"TVC sprite(ok) mentése\"); --trse: a TRSE "
     "játékmotor elrendezése",
     "save the pictures as sprite data (as the window's save); --trse: the TRSE game engine "
     "layout"},
    {"az átalakított kép mentése BMP-ként", "write the converted picture as BMP"},
    {"TVC BASIC karakterdefiníciók", "TVC BASIC character definitions"},
    {"a két alagúttábla (alapértelmezés: TunnelData.asm)",
     "the two tunnel tables (default TunnelData.asm)"},
    {"a színminta kép (alapértelmezés: TVC-szinek.bmp)",
     "the colour sample picture (default TVC-szinek.bmp)"},
    {"minden FILE betöltése és átalakítása, az állapotsora kiírása",
     "load and convert each FILE, print its status line"},
    {"a színopciók által elfogadott színnevek és számok",
     "list the colour names and indices that colour options take"},
    {"lásd: korvanta-cli --help", "try 'korvanta-cli --help'"},
    {" kell, nem '", " expected, not '"},
    {" lehet, nem '", " expected, not '"},
    {" vagy ", " or "},
    {": színt kell megadni, nem '", ": a colour expected, not '"},
    {"'; a színek: ", "'; the colours: "},
    {"NÉV=ÉRTÉK", "NAME=VALUE"},
    {": ismeretlen korrekciónév: '", ": unknown correction name: '"},
    {"'; a nevek: ", "'; the names: "},
    {": négy érték kell (A,B,C,D), nem '", ": four values expected (A,B,C,D), not '"},
    {": mindegyik érték 0..3 lehet, nem '", ": each value 0..3 expected, not '"},
    {": két vagy négy szín kell, nem '", ": two or four colours expected, not '"},
    {"szélesség képpontban", "a width in pixels"},
    {": hiányzik a --width (a kép szélessége képpontban)",
     ": --width is missing (the picture's width in pixels)"},
    {": a kimenet .png vagy .bmp kép lehet, nem '",
     ": the output must be a .png or .bmp picture, not '"},
    {"a --colours és a --palette-file kizárja egymást",
     "--colours and --palette-file exclude each other"},
    {"a --palette-auto és a --palette-file kizárja egymást",
     "--palette-auto and --palette-file exclude each other"},
    {": csak Graphics 4-ben", ": for Graphics 4 only"},
    {": csak Graphics 2-ben és 4-ben", ": for Graphics 2 and 4 only"},
    {" szín kell (Graphics ", " colours expected (Graphics "},
    {": hiányzik az értéke", ": its value is missing"},
    {"ismeretlen opció: '", "unknown option: '"},
    {"ismeretlen parancs: '", "unknown command: '"},
    {"nincs megadva parancs", "no command given"},
    {": nem kér képet", ": takes no picture"},
    {": legalább egy kép kell", ": needs at least one picture"},
    {": egy képet kér", ": takes one picture"},
    {": hiányzik a -o (a kimenet)", ": -o (the output) is missing"},
    {"-o -: csak szöveges kimenet mehet a standard kimenetre",
     "-o -: only a text output goes to standard output"},
    {": csak bináris mentéshez", ": for a binary save only"},
    {"--deps: a -o - kimenetének nincs fájlneve a függőségi sorhoz",
     "--deps: the output of -o - has no file name for the dependency line"},
    {"--deps -: a standard kimenetet már a -o - foglalja el",
     "--deps -: standard output is already taken by -o -"},
    {": ez az opció nem tartozik ehhez a parancshoz: ",
     ": this option does not apply to the command "},
    {": csak include fájlban (--format inc) van méretsor",
     ": only an include file (--format inc) has a size line"},
    {": a kirajzoló rutinok Graphics 16-hoz készülnek",
     ": the drawing routines are made for Graphics 16"},
    {": csak Graphics 4-ben és 2-ben", ": for Graphics 4 and 2 only"},
    {"használat: korvanta-cli ", "usage: korvanta-cli "},
    {" [OPCIÓK] ", " [OPTIONS] "},
    {"\nopciók:\n", "\noptions:\n"},
    {"PARANCS", "COMMAND"},
    {"\nparancsok:\n", "\ncommands:\n"},
    {"opciók (korvanta-cli PARANCS --help: a parancs sajátjai):",
     "options (korvanta-cli COMMAND --help: the command's own):"},
    {"fájltípus (save: alapértelmezés: inc; decode: bin, maskbin, trse, inc vagy c, alapértelmezés "
     "a fájl kiterjesztéséből: .inc inc, .h c, más bin; screen: bin, inc vagy c, alapértelmezés a "
     "kiterjesztésből)",
     "file type (save: default inc; decode: bin, maskbin, trse, inc or c, by default from the "
     "file's extension: .inc inc, .h c, others bin; screen: bin, inc or c, by default from the "
     "extension)"},
    {"decode: a kép szélessége képpontban (bin, maskbin; a többi elrendezés megadja)",
     "decode: the picture's width in pixels (bin, maskbin; the other layouts give it)"},
    {"a csupa átlátszó képkockák is mentésre kerülnek (átlátszó képkockaként)",
     "frames whose pixels are all transparent are saved too (as transparent frames)"},
    {"Graphics 2 és 4: a palettaregiszterek értékei (2 vagy 4 bájt) a FILE fájlba is",
     "Graphics 2 and 4: also write the palette register values (2 or 4 bytes) to FILE"},
    {"sprite-adat vissza képpé, TVC színekben; több sprite egymás mellett, vagy -o DIR esetén "
     "mindegyik külön képbe",
     "sprite data back into a picture in TVC colours; several sprites side by side, or with -o DIR "
     "one picture each"},
    {"Graphics 2 és 4, bináris mentés: a palettaregiszterek értékei a sprite-fájl mellé is",
     "Graphics 2 and 4, binary save: the palette register values beside the sprite file too"},
    {"--compress zx0 és include fájl: a ZX0 kicsomagoló az include fájl mellé is "
     "(zx0_unpack.asm, sdasz80-nál zx0_unpack.s)",
     "--compress zx0 and an include file: the ZX0 unpacker beside the include file too "
     "(zx0_unpack.asm, zx0_unpack.s for sdasz80)"},
    {"--palette-beside: Graphics 2-ben és 4-ben, bináris mentésnél, --palette-out nélkül",
     "--palette-beside: in Graphics 2 and 4, with a binary save, without --palette-out"},
    {"--unpacker-beside: --compress zx0 és include fájl kell hozzá, -o - nélkül",
     "--unpacker-beside: needs --compress zx0 and an include file, without -o -"},
    {"--palette-out: csak Graphics 2-ben és 4-ben (Graphics 16-nak nincs palettája)",
     "--palette-out: for Graphics 2 and 4 only (Graphics 16 has no palette)"},
    {"--transparent: csak Graphics 16-ban (Graphics 2 és 4 maszkja a színekből vagy a kép "
     "átlátszóságából jön)",
     "--transparent: for Graphics 16 only (the mask of Graphics 2 and 4 comes from the colours or "
     "the picture's transparency)"},
    {"save: a kimenetek bájtjai ZX0-val tömörítve (bin, maskbin, inc, c); decode: ilyen fájl "
     "olvasása; screen, cas: a képernyő bájtjai tömörítve",
     "save: pack each output's bytes as ZX0 (bin, maskbin, inc, c); decode: read such a file; "
     "screen, cas: the screen's bytes packed"},
    {"--one-file --compress zx0 mellett: az egész fájl egy tömörített folyamként, nem képenként",
     "with --one-file --compress zx0: pack the whole file as one stream, not each picture"},
    {"unpacker: a gyors (nagyobb) változat", "unpacker: the fast variant (larger)"},
    {"a ZX0-t kicsomagoló Z80 rutinunk (HL = tömörített adat, DE = cél); -o nélkül a standard "
     "kimenetre",
     "our Z80 routine that unpacks ZX0 (HL = packed data, DE = destination); standard output "
     "without -o"},
    {"--compress: a --trse mellett nem (a TRSE a saját sprite-fájljait olvassa)",
     "--compress: not with --trse (TRSE reads its own sprite files)"},
    {"--compress-bundle: --compress zx0, --one-file és bináris mentés kell hozzá",
     "--compress-bundle: needs --compress zx0, --one-file and a binary save"},
    {"--format c --compress zx0: -o - nem lehet, mert a zx0_unpack.s a fejléc mellé kerül; adj "
     "meg fájlnevet",
     "--format c --compress zx0: not with -o -, because zx0_unpack.s is written beside the "
     "header; give a file name"},
    {"decode --compress zx0: csak --format bin, maskbin, inc vagy c",
     "decode --compress zx0: reads --format bin, maskbin, inc or c only"},
    // The emulated screen.
    {"grafikus mód (alapértelmezés: 4; draw-code: 16)", "graphics mode (default 4; draw-code: 16)"},
    {"mentés maszkkal (draw-code, show: Graphics 4 és 2 a maszkolt képpontokat kihagyja)",
     "save with a mask (draw-code, show: Graphics 4 and 2 draw around the masked pixels)"},
    {"minden bájton belüli képpont-helyzethez egy eltolt másolat (2, 4 vagy 8) és a táblájuk; "
     "show: ezekkel rajzol, bármely x-nél",
     "a pre-shifted copy for each pixel position in a byte (2, 4 or 8), and their table; show: "
     "draws with them, at any x"},
    {"tükrözött másolat is: vízszintes, függőleges vagy mindkettő",
     "a mirrored copy as well: horizontal, vertical or both"},
    {"--at: X,Y kell, nem '", "--at: X,Y expected, not '"},
    {"X,Y a képernyőn", "X,Y on the screen"},
    {"show: az első sprite helye (a mód képpontjaiban, sor)",
     "show: the first sprite's position (pixels of the mode, line)"},
    {"show: a sprite-ok alatti kép", "show: the picture under the sprites"},
    {"a keret színe (show: az üres képernyőé is; screen, cas: a képtől szabadon hagyott részé is, "
     "alapértelmezés: fekete)",
     "the border's colour (show: an empty screen's too; screen, cas: that of the screen the "
     "picture leaves free too, default black)"},
    {"show: a rajzoló rutin (alapértelmezés: compiled)",
     "show: the routine that draws (default compiled)"},
    {"Z80 kirajzoló rutinok (Graphics 16, --transparent; --mode 4|2 a --mask-kal)",
     "Z80 drawing routines (Graphics 16, --transparent; --mode 4|2 with --mask)"},
    {"Z80 rutin, amely --format bin vagy maskbin adatot rajzol bármely bájthoz (alapértelmezés: "
     "standard kimenet)",
     "a Z80 routine that draws --format bin or maskbin data at any byte (default: standard "
     "output)"},
    {"a képek kirajzolása a rutinjaikkal az emulált TVC-n; a képernyő PNG-ként, minden rutin "
     "bájtjai és T-ciklusai",
     "draw the pictures with their routines on the emulated TVC; the screen as PNG, each routine's "
     "bytes and T-states"},
    {"blitter: --format bin vagy maskbin lehet, nem '",
     "blitter: --format bin or maskbin expected, not '"},
    {"a --background és a --border kizárja egymást",
     "--background and --border exclude each other"},
    // Title screens and their cassette.
    {"screen, cas: a kép egésze látszik (contain, alapértelmezés), kitölti a képernyőt (cover) "
     "vagy rányújtva (stretch)",
     "screen, cas: the whole picture shows (contain, the default), it fills the screen (cover) or "
     "it is stretched (stretch)"},
    {"cas: a kép, amelyből a képernyő készül", "cas: the picture the screen is made of"},
    {"a kép a TVC teljes képernyőjére méretezve és átalakítva: 15 360 bájt (bin, inc, c), a "
     "paletta és a képernyő PNG-ként",
     "the picture scaled to the whole TVC screen and converted: 15,360 bytes (bin, inc, c), the "
     "palette, and the screen as PNG"},
    {"TVC kazettafájl, amelynek programja betöltés után megjeleníti a képernyőt",
     "a TVC cassette file whose program shows the screen once loaded"},
    {"screen: --format bin, inc vagy c lehet, nem '",
     "screen: --format bin, inc or c expected, not '"},
    {"-o: a képernyő adatfájlja nem lehet .png (a képernyő képe kerül a .png-be)",
     "-o: the screen's data file cannot be a .png (the screen's picture goes into the .png)"},
};

const std::vector<Phrase>& PhrasesLongestFirst() {
  static const std::vector<Phrase> phrases = [] {
    std::vector<Phrase> sorted(std::begin(kPhrases), std::end(kPhrases));
    std::stable_sort(sorted.begin(), sorted.end(), [](const Phrase& a, const Phrase& b) {
      return a.hungarian.size() > b.hungarian.size();
    });
    return sorted;
  }();
  return phrases;
}

}  // namespace

std::string Translate(const std::string& hungarian, Language language) {
  if (language == Language::Hungarian) return hungarian;
  const std::vector<Phrase>& phrases = PhrasesLongestFirst();
  std::string english;
  english.reserve(hungarian.size());
  std::size_t i = 0;
  while (i < hungarian.size()) {
    const std::string_view rest = std::string_view(hungarian).substr(i);
    const auto match = std::find_if(phrases.begin(), phrases.end(), [rest](const Phrase& p) {
      return rest.starts_with(p.hungarian);
    });
    if (match != phrases.end()) {
      english += match->english;
      i += match->hungarian.size();
    } else {
      english += hungarian[i++];
    }
  }
  return english;
}

}  // namespace korvanta
