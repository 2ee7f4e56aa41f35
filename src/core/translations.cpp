#include "core/translations.h"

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

// Every fixed phrase of the commands' status lines, warnings, questions and failure texts.
// Texts built around file names and numbers are covered by their parts.
constexpr Phrase kPhrases[] = {
    // Loading.
    {"Betöltve: ", "Loaded: "},
    {"Érvénytelen képformátum! Csak 24 bites TrueColor vagy 4 bites Indexed BMP fájl tölthető "
     "be. Fájl:",
     "Invalid picture format! Only 24-bit TrueColor or 4-bit indexed BMP files can be loaded. "
     "File:"},
    {"Túl nagy kép! Maximum 512x480 pixel méretű kép tölthető be. Fájl: ",
     "Picture too large! Pictures of at most 512x480 pixels can be loaded. File: "},
    {"Több, mint 4 szín van a képen, így nem használható! Fájl:",
     "The picture has more than 4 colours, so it cannot be used! File:"},
    {"Figyelem: a 4 bites kép színtáblája nem a TVC színeit tartalmazza a TVC sorrendjében; a "
     "mentés a színindexeket használja, ezért a mentett színek eltérhetnek az előnézettől.",
     "Warning: the colour table of the 4-bit picture does not hold the TVC colours in TVC "
     "order; the save uses the colour indices, so the saved colours may differ from the "
     "preview."},
    {"A fájl nem olvasható be képként: ", "The file cannot be read as a picture: "},
    {" képkocka, ", " frames, "},
    {" üres kihagyva, ", " empty skipped, "},
    {" csonka kihagyva", " cut short skipped"},
    // The palette.
    {"A Palette színek között nem lehet 2 egyforma! Konvertálás előtt állítsd át eltérő "
     "színekre!",
     "No two palette colours may be the same! Set them to different colours before "
     "converting!"},
    {"Hibás palettafájl: ", "Bad palette file: "},
    {"A palettafájl nem olvasható: ", "The palette file cannot be read: "},
    {". sorban nem 0 és 15 közötti színszám áll: ", " does not hold a colour number 0..15: "},
    {". sorban ötödik szín áll, pedig pontosan 4 szín kell.",
     " holds a fifth colour, but exactly 4 colours are needed."},
    {" szín áll benne, pedig pontosan 4 szín kell.",
     " colours in it, but exactly 4 colours are needed."},
    {"a(z) ", "line "},
    // Saving.
    {"Előbb nyiss meg egy BMP fájlt!", "Open a BMP file first!"},
    {"Indulhat a BASIC character definíciók mentése a képből?",
     "Save the BASIC character definitions of the picture?"},
    {" sprite és maszk fájl mentése?", " sprite and mask files?"},
    {" sprite mentése?", " sprites?"},
    {"Indulhat a ", "Start saving "},
    {" mentése kész.", " saved."},
    {" exportálva", " exported"},
    {"Figyelem: ", "Warning: "},
    {" képpont színe nincs a palettán, ezek nem a saját színükkel lettek mentve.",
     " pixels have a colour that is not in the palette; they were not saved in their own "
     "colour."},
    {": ugyanaz, mint ", ": the same as "},
    {", nem lett újra mentve.", ", not saved again."},
    {"A sprite neve nem tartalmazhat mappa-elválasztót vagy vezérlőkaraktert, és nem lehet "
     "\".\" vagy \"..\"! Ebből a névből fájlnév lesz, ezért a mentés elmarad. Név: ",
     "The sprite name must not hold a folder separator or a control character, and must not "
     "be \".\" or \"..\"! It becomes a file name, so nothing is saved. Name: "},
    {"A kimeneti fájl megegyezik egy megnyitott képpel, ezért a mentés elmarad. Fájl: ",
     "The output file is one of the open pictures, so nothing is saved. File: "},
    {"Két kép ugyanabba a fájlba kerülne, ezért a mentés elmarad. Fájl: ",
     "Two pictures would be saved into the same file, so nothing is saved. File: "},
    {"Több kép bináris mentése egy megnevezett fájlba csak a \"mentés 1 fájlba\" beállítással "
     "lehetséges, ezért a mentés elmarad. Fájl: ",
     "A binary save of several pictures goes into one named file only with \"mentés 1 "
     "fájlba\" (one file), so nothing is saved. File: "},
    {"Az első kép nem tölthető be újra, ezért a mentés elmarad. Fájl: ",
     "The first picture cannot be loaded again, so nothing is saved. File: "},
    // The emulated screen: a sprite's routine and what it costs.
    {" bájt kód, ", " bytes of code, "},
    {" bájt adat, ", " bytes of data, "},
    {" T-ciklus (a 50 Hz-es képkocka ", " T-states ("},
    {"%-a)", "% of a 50 Hz frame)"},
    // The pixel inspector: which test of the chain decided, named after its slider.
    {"Fekete korrekció: ", "Black correction: "},
    {"Sötétkék korrekció: ", "Dark blue correction: "},
    {"Sötétpiros korrekció: ", "Dark red correction: "},
    {"Sötétlila korrekció: ", "Dark magenta correction: "},
    {"Sötétzöld korrekció: ", "Dark green correction: "},
    {"Sötétcián korrekció: ", "Dark cyan correction: "},
    {"Sötétsárga korrekció: ", "Dark yellow correction: "},
    {"Kék korrekció: ", "Blue correction: "},
    {"Piros korrekció: ", "Red correction: "},
    {"Lila korrekció: ", "Magenta correction: "},
    {"Zöld korrekció: ", "Green correction: "},
    {"Cián korrekció: ", "Cyan correction: "},
    {"Sárga korrekció: ", "Yellow correction: "},
    {"Fehér korrekció: ", "White correction: "},
    {"rögzített szabály: szürke (R, G, B 100 és 190 között, 20-nál kisebb eltéréssel)",
     "fixed rule: grey (R, G, B between 100 and 190, differing by less than 20)"},
    {"rögzített szabály: egyik teszt sem illett, szürke", "fixed rule: no test fitted, grey"},
    // Failures.
    {"A TVC sprite mentése nem sikerült.", "Saving the TVC sprite failed."},
    {"A TVC sprite kirakó assembly fájl mentése nem sikerült.",
     "Saving the TVC sprite drawing assembly file failed."},
    {"Az exportálás nem sikerült.", "The export failed."},
    {"A bmp fájl betöltés nem sikerült.", "Loading the bmp file failed."},
    {" hiba! ", " error! "},
    {"Ismeretlen hiba.", "Unknown error."},
};

constexpr std::array<Phrase, 16> kColourNames = {{{"Fekete", "Black"},
                                                  {"Sötétkék", "Dark blue"},
                                                  {"Sötétpiros", "Dark red"},
                                                  {"Sötétlila", "Dark magenta"},
                                                  {"Sötétzöld", "Dark green"},
                                                  {"Sötétcián", "Dark cyan"},
                                                  {"Sötétsárga", "Dark yellow"},
                                                  {"Szürke", "Grey"},
                                                  {"Fekete2", "Black 2"},
                                                  {"Kék", "Blue"},
                                                  {"Piros", "Red"},
                                                  {"Lila", "Magenta"},
                                                  {"Zöld", "Green"},
                                                  {"Cián", "Cyan"},
                                                  {"Sárga", "Yellow"},
                                                  {"Fehér", "White"}}};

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

std::string_view ColourName(std::string_view hungarian) {
  for (const Phrase& name : kColourNames) {
    if (name.hungarian == hungarian) return name.english;
  }
  return hungarian;
}

// "Paletta: Fekete, Fehér": the chosen Graphics 2 colours.
std::string TranslatePaletteLine(const std::string& text) {
  std::string english = "Palette: ";
  std::size_t start = std::string_view("Paletta: ").size();
  while (start <= text.size()) {
    const std::size_t comma = text.find(", ", start);
    const std::size_t end = comma == std::string::npos ? text.size() : comma;
    english += ColourName(std::string_view(text).substr(start, end - start));
    if (comma == std::string::npos) break;
    english += ", ";
    start = comma + 2;
  }
  return english;
}

}  // namespace

bool LanguageFromName(std::string_view name, Language& language) {
  std::string lower;
  for (const char c : name.substr(0, 2)) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (name.size() > 2 && name[2] != '_' && name[2] != '-' && name[2] != '.') return false;
  if (lower == "hu") {
    language = Language::Hungarian;
    return true;
  }
  if (lower == "en") {
    language = Language::English;
    return true;
  }
  return false;
}

std::string Translate(const std::string& hungarian, Language language) {
  if (language == Language::Hungarian) return hungarian;
  if (hungarian.starts_with("Paletta: ")) return TranslatePaletteLine(hungarian);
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
  // ", 3 db" after a loaded picture's size: the number of pictures opened.
  if (english.starts_with("Loaded: ") && english.ends_with(" db")) {
    english.replace(english.size() - 3, 3, " pictures");
  }
  return english;
}

}  // namespace korvanta
