// Windows-1250, the encoding of every text file the program writes, pinned letter by letter to
// the code chart: the Hungarian accented letters first, then every other character the code
// page holds above ASCII.
#include <gtest/gtest.h>

#include <string>

#include "core/text_encoding.h"

namespace korvanta {
namespace {

struct Letter {
  unsigned char byte;
  const char* utf8;
};

void ExpectBothWays(const Letter& letter) {
  const std::string byte(1, static_cast<char>(letter.byte));
  EXPECT_EQ(Utf8ToCp1250(letter.utf8), byte) << letter.utf8;
  EXPECT_EQ(Cp1250ToUtf8(byte), letter.utf8) << static_cast<int>(letter.byte);
}

TEST(Windows1250, HungarianAccentedLetters) {
  const Letter letters[] = {
      {0xE1, "á"}, {0xE9, "é"}, {0xED, "í"}, {0xF3, "ó"}, {0xF6, "ö"}, {0xF5, "ő"},
      {0xFA, "ú"}, {0xFC, "ü"}, {0xFB, "ű"}, {0xC1, "Á"}, {0xC9, "É"}, {0xCD, "Í"},
      {0xD3, "Ó"}, {0xD6, "Ö"}, {0xD5, "Ő"}, {0xDA, "Ú"}, {0xDC, "Ü"}, {0xDB, "Ű"},
  };
  for (const Letter& letter : letters) ExpectBothWays(letter);
  EXPECT_EQ(Utf8ToCp1250("Sötétkék Fehér"), "S\xF6t\xE9tk\xE9k Feh\xE9r");
}

TEST(Windows1250, EveryCharacterOfTheUpperHalf) {
  // 0x81, 0x83, 0x88, 0x90 and 0x98 hold no character.
  const Letter chart[] = {
      {0x80, "€"}, {0x82, "‚"}, {0x84, "„"}, {0x85, "…"},        {0x86, "†"},        {0x87, "‡"},
      {0x89, "‰"}, {0x8A, "Š"}, {0x8B, "‹"}, {0x8C, "Ś"},        {0x8D, "Ť"},        {0x8E, "Ž"},
      {0x8F, "Ź"}, {0x91, "‘"}, {0x92, "’"}, {0x93, "“"},        {0x94, "”"},        {0x95, "•"},
      {0x96, "–"}, {0x97, "—"}, {0x99, "™"}, {0x9A, "š"},        {0x9B, "›"},        {0x9C, "ś"},
      {0x9D, "ť"}, {0x9E, "ž"}, {0x9F, "ź"}, {0xA0, "\xc2\xa0"}, {0xA1, "ˇ"},        {0xA2, "˘"},
      {0xA3, "Ł"}, {0xA4, "¤"}, {0xA5, "Ą"}, {0xA6, "¦"},        {0xA7, "§"},        {0xA8, "¨"},
      {0xA9, "©"}, {0xAA, "Ş"}, {0xAB, "«"}, {0xAC, "¬"},        {0xAD, "\xc2\xad"}, {0xAE, "®"},
      {0xAF, "Ż"}, {0xB0, "°"}, {0xB1, "±"}, {0xB2, "˛"},        {0xB3, "ł"},        {0xB4, "´"},
      {0xB5, "µ"}, {0xB6, "¶"}, {0xB7, "·"}, {0xB8, "¸"},        {0xB9, "ą"},        {0xBA, "ş"},
      {0xBB, "»"}, {0xBC, "Ľ"}, {0xBD, "˝"}, {0xBE, "ľ"},        {0xBF, "ż"},        {0xC0, "Ŕ"},
      {0xC1, "Á"}, {0xC2, "Â"}, {0xC3, "Ă"}, {0xC4, "Ä"},        {0xC5, "Ĺ"},        {0xC6, "Ć"},
      {0xC7, "Ç"}, {0xC8, "Č"}, {0xC9, "É"}, {0xCA, "Ę"},        {0xCB, "Ë"},        {0xCC, "Ě"},
      {0xCD, "Í"}, {0xCE, "Î"}, {0xCF, "Ď"}, {0xD0, "Đ"},        {0xD1, "Ń"},        {0xD2, "Ň"},
      {0xD3, "Ó"}, {0xD4, "Ô"}, {0xD5, "Ő"}, {0xD6, "Ö"},        {0xD7, "×"},        {0xD8, "Ř"},
      {0xD9, "Ů"}, {0xDA, "Ú"}, {0xDB, "Ű"}, {0xDC, "Ü"},        {0xDD, "Ý"},        {0xDE, "Ţ"},
      {0xDF, "ß"}, {0xE0, "ŕ"}, {0xE1, "á"}, {0xE2, "â"},        {0xE3, "ă"},        {0xE4, "ä"},
      {0xE5, "ĺ"}, {0xE6, "ć"}, {0xE7, "ç"}, {0xE8, "č"},        {0xE9, "é"},        {0xEA, "ę"},
      {0xEB, "ë"}, {0xEC, "ě"}, {0xED, "í"}, {0xEE, "î"},        {0xEF, "ď"},        {0xF0, "đ"},
      {0xF1, "ń"}, {0xF2, "ň"}, {0xF3, "ó"}, {0xF4, "ô"},        {0xF5, "ő"},        {0xF6, "ö"},
      {0xF7, "÷"}, {0xF8, "ř"}, {0xF9, "ů"}, {0xFA, "ú"},        {0xFB, "ű"},        {0xFC, "ü"},
      {0xFD, "ý"}, {0xFE, "ţ"}, {0xFF, "˙"},
  };
  EXPECT_EQ(std::size(chart), 123u);
  for (const Letter& letter : chart) ExpectBothWays(letter);
}

TEST(Windows1250, AsciiPassesThroughUnchanged) {
  std::string ascii;
  for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
  EXPECT_EQ(Utf8ToCp1250(ascii), ascii);
  EXPECT_EQ(Cp1250ToUtf8(ascii), ascii);
}

}  // namespace
}  // namespace korvanta
