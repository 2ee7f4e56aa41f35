// English for the texts the commands show: phrases replaced, file names and numbers kept.
#include "core/translations.h"

#include <gtest/gtest.h>

namespace korvanta {
namespace {

TEST(Translations, EnglishReplacesThePhrasesAndKeepsNamesAndNumbers) {
  const std::pair<std::string, std::string> cases[] = {
      {"Betöltve: PNG 32x24 pixel, 8 bit RGBA", "Loaded: PNG 32x24 pixel, 8 bit RGBA"},
      {"Betöltve: BMP 64x48 pixel, 24 bit, 3 db", "Loaded: BMP 64x48 pixel, 24 bit, 3 pictures"},
      {"hős.inc mentése kész.", "hős.inc saved."},
      {"Indulhat a 3 sprite és maszk fájl mentése?", "Start saving 3 sprite and mask files?"},
      {"Indulhat a 1 sprite mentése?", "Start saving 1 sprites?"},
      {"Túl nagy kép! Maximum 512x480 pixel méretű kép tölthető be. Fájl: big.png",
       "Picture too large! Pictures of at most 512x480 pixels can be loaded. File: big.png"},
      {"Figyelem: b.bmp: 12 képpont színe nincs a palettán, ezek nem a saját színükkel lettek "
       "mentve.",
       "Warning: b.bmp: 12 pixels have a colour that is not in the palette; they were not saved "
       "in their own colour."},
      {"A TVC sprite mentése nem sikerült.\rEInOutError hiba! \rFile access denied",
       "Saving the TVC sprite failed.\rEInOutError error! \rFile access denied"},
      {"Paletta: Sötétkék, Fehér", "Palette: Dark blue, White"},
      {"sheet: 11 képkocka, 1 üres kihagyva, 0 csonka kihagyva",
       "sheet: 11 frames, 1 empty skipped, 0 cut short skipped"},
      {"Hibás palettafájl: a(z) 3. sorban nem 0 és 15 közötti színszám áll: \"16\"",
       "Bad palette file: line 3 does not hold a colour number 0..15: \"16\""},
      {"Sötétzöld korrekció: G 169 < 170", "Dark green correction: G 169 < 170"},
      {"no phrase here", "no phrase here"},
  };
  for (const auto& [hungarian, english] : cases) {
    EXPECT_EQ(Translate(hungarian, Language::English), english);
    EXPECT_EQ(Translate(hungarian, Language::Hungarian), hungarian);
  }
}

TEST(Translations, LanguageNames) {
  const std::pair<const char*, int> cases[] = {{"hu", 0},       {"HU", 0},    {"hu_HU.UTF-8", 0},
                                               {"en", 1},       {"en_GB", 1}, {"de", -1},
                                               {"hungary", -1}, {"", -1}};
  for (const auto& [name, expected] : cases) {
    Language language = Language::English;
    const bool known = LanguageFromName(name, language);
    EXPECT_EQ(known ? static_cast<int>(language) : -1, expected) << name;
  }
}

}  // namespace
}  // namespace korvanta
