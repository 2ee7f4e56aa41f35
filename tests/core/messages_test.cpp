// The program's messages in both languages: each identifier with its arguments, Hungarian as
// the commands have always written it, English with its singular.
#include "core/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "convert/colours/tvc_colors.h"

namespace korvanta {
namespace {

struct Said {
  Message message;
  std::string hungarian;
  std::string english;
};

TEST(Messages, BothLanguagesWithNamesAndNumbersKept) {
  const Said cases[] = {
      {Message(MessageId::Loaded, "PNG", 32, 24, "8 bit RGBA"),
       "Betöltve: PNG 32x24 pixel, 8 bit RGBA", "Loaded: PNG 32x24 pixel, 8 bit RGBA"},
      {Message(MessageId::LoadedSeveral, 3, "BMP", 64, 48, "24 bit"),
       "Betöltve: BMP 64x48 pixel, 24 bit, 3 db", "Loaded: BMP 64x48 pixel, 24 bit, 3 pictures"},
      {Message(MessageId::Saved, "hős.inc"), "hős.inc mentése kész.", "hős.inc saved."},
      {Message(MessageId::AskSaveSpritesAndMasks, 3), "Indulhat a 3 sprite és maszk fájl mentése?",
       "Start saving 3 sprite and mask files?"},
      {Message(MessageId::AskSaveSpritesAndMasks, 1), "Indulhat a 1 sprite és maszk fájl mentése?",
       "Start saving 1 sprite and mask file?"},
      {Message(MessageId::AskSaveSprites, 1), "Indulhat a 1 sprite mentése?",
       "Start saving 1 sprite?"},
      {Message(MessageId::AskSaveSprites, 2), "Indulhat a 2 sprite mentése?",
       "Start saving 2 sprites?"},
      {Message(MessageId::ProjectOpened, "k.toml", 1), "Projekt: k.toml, 1 eszköz",
       "Project: k.toml, 1 asset"},
      {Message(MessageId::ProjectOpened, "k.toml", 3), "Projekt: k.toml, 3 eszköz",
       "Project: k.toml, 3 assets"},
      {Message(MessageId::AssetBuilt, "hero", 1, "1,024"), "hero: 1 fájl, 1,024 bájt",
       "hero: 1 file, 1,024 bytes"},
      {Message(MessageId::OffThePalette, "b.bmp", 12),
       "Figyelem: b.bmp: 12 képpont színe nincs a palettán, ezek nem a saját színükkel lettek "
       "mentve.",
       "Warning: b.bmp: 12 pixels have a colour that is not in the palette; they were not saved "
       "in their own colour."},
      {Message(MessageId::OffThePalette, "b.bmp", 1),
       "Figyelem: b.bmp: 1 képpont színe nincs a palettán, ezek nem a saját színükkel lettek "
       "mentve.",
       "Warning: b.bmp: 1 pixel has a colour that is not in the palette; it was not saved in its "
       "own colour."},
      // A message inside a message speaks the same language.
      {Message(MessageId::FailureWithKind, MessageId::SaveFailed, "EInOutError",
               Message::Verbatim("File access denied")),
       "A TVC sprite mentése nem sikerült.\rEInOutError hiba! \rFile access denied",
       "Saving the TVC sprite failed.\rEInOutError error! \rFile access denied"},
      {Message(MessageId::PalettePair, TvcColorMessage(1), TvcColorMessage(15)),
       "Paletta: Sötétkék, Fehér", "Palette: Dark blue, White"},
      {Message(MessageId::SheetFrames, "sheet", 11, 1, 0),
       "sheet: 11 képkocka, 1 üres kihagyva, 0 csonka kihagyva",
       "sheet: 11 frames, 1 empty skipped, 0 cut short skipped"},
      {Message(MessageId::PaletteFileBadColour, 3, "16"),
       "Hibás palettafájl: a(z) 3. sorban nem 0 és 15 közötti színszám áll: \"16\"",
       "Bad palette file: line 3 does not hold a colour number 0..15: \"16\""},
      {Message(MessageId::PaletteFileTooFewColours, 1),
       "Hibás palettafájl: 1 szín áll benne, pedig pontosan 4 szín kell.",
       "Bad palette file: 1 colour in it, but exactly 4 colours are needed."},
      {Message(MessageId::DecidedBySlider, TvcColorMessage(4), "G 169 < 170"),
       "Sötétzöld korrekció: G 169 < 170", "Dark green correction: G 169 < 170"},
      // Braces that are not an argument's place are text; a missing argument is left out.
      {Message::Verbatim("{x} {0}"), "{x} {0}", "{x} {0}"},
      {Message(MessageId::Saved), " mentése kész.", " saved."},
      {Message(), "", ""},
  };
  for (const Said& c : cases) {
    EXPECT_EQ(c.message.Hungarian(), c.hungarian);
    EXPECT_EQ(c.message.In(Language::English), c.english);
  }
}

// Each {N} of the Hungarian text has its place in the English ones, so that no language drops
// a file name or a count the other shows.
TEST(Messages, EveryEnglishTextShowsTheSameArguments) {
  const auto places = [](std::string_view text) {
    std::multiset<char> found;
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
      if (text[i] == '{' && text[i + 2] == '}' && text[i + 1] >= '0' && text[i + 1] <= '9')
        found.insert(text[i + 1]);
    }
    return found;
  };
  for (int id = 0; id < kMessageCount; ++id) {
    const auto message = static_cast<MessageId>(id);
    const std::string_view hungarian = MessageTemplate(message, Language::Hungarian);
    for (const bool singular : {false, true}) {
      const std::string_view english = MessageTemplate(message, Language::English, singular);
      EXPECT_FALSE(english.empty()) << hungarian;
      EXPECT_EQ(places(english), places(hungarian)) << hungarian;
    }
  }
}

TEST(Messages, HoldsFindsAMessageAtAnyDepth) {
  const Message failure(MessageId::OnNewLine, MessageId::SaveFailed,
                        Message(MessageId::OutputTwice, "a.bin"));
  EXPECT_TRUE(failure.Holds(MessageId::OutputTwice));
  EXPECT_TRUE(failure.Holds(MessageId::SaveFailed));
  EXPECT_FALSE(failure.Holds(MessageId::OutputIsInput));
  EXPECT_TRUE(Message(MessageId::OutputTwice, "a.bin") == MessageId::OutputTwice);
}

TEST(Messages, LanguageNames) {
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
