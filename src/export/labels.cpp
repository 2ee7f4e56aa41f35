/*
 * Turns free text, such as a sprite name, into names an assembler source can use. MakeLabel walks
 * the UTF-8 text, copying plain characters and passing the rest through NextCodePoint and the
 * accent table, then adjusts the finished label for a leading digit or a reserved word.
 * LabelSet::Take comes after it, because two different texts can give the same label. CommentText
 * is separate and cleans text meant for people to read.
 */
#include "export/labels.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

namespace korvanta {
namespace {

// Base letters of the accented letters of Windows-1250, by Unicode code point.
struct Accented {
  char32_t codePoint;
  // A string and not a char, because "ß" becomes two letters.
  const char* base;
};
// Searched from start to end, so the order of the entries is free. A letter missing here, such as
// "ñ", becomes "_" in a label.
constexpr Accented kAccentedLetters[] = {
    {U'Á', "A"}, {U'Â', "A"}, {U'Ă', "A"}, {U'Ä', "A"}, {U'Ą', "A"},  {U'á', "a"}, {U'â', "a"},
    {U'ă', "a"}, {U'ä', "a"}, {U'ą', "a"}, {U'Ć', "C"}, {U'Ç', "C"},  {U'Č', "C"}, {U'ć', "c"},
    {U'ç', "c"}, {U'č', "c"}, {U'Ď', "D"}, {U'Đ', "D"}, {U'ď', "d"},  {U'đ', "d"}, {U'É', "E"},
    {U'Ë', "E"}, {U'Ę', "E"}, {U'Ě', "E"}, {U'é', "e"}, {U'ë', "e"},  {U'ę', "e"}, {U'ě', "e"},
    {U'Í', "I"}, {U'Î', "I"}, {U'í', "i"}, {U'î', "i"}, {U'Ĺ', "L"},  {U'Ľ', "L"}, {U'Ł', "L"},
    {U'ĺ', "l"}, {U'ľ', "l"}, {U'ł', "l"}, {U'Ń', "N"}, {U'Ň', "N"},  {U'ń', "n"}, {U'ň', "n"},
    {U'Ó', "O"}, {U'Ô', "O"}, {U'Ö', "O"}, {U'Ő', "O"}, {U'ó', "o"},  {U'ô', "o"}, {U'ö', "o"},
    {U'ő', "o"}, {U'Ŕ', "R"}, {U'Ř', "R"}, {U'ŕ', "r"}, {U'ř', "r"},  {U'Ś', "S"}, {U'Ş', "S"},
    {U'Š', "S"}, {U'ś', "s"}, {U'ş', "s"}, {U'š', "s"}, {U'ß', "ss"}, {U'Ţ', "T"}, {U'Ť', "T"},
    {U'ţ', "t"}, {U'ť', "t"}, {U'Ú', "U"}, {U'Ü', "U"}, {U'Ů', "U"},  {U'Ű', "U"}, {U'ú', "u"},
    {U'ü', "u"}, {U'ů', "u"}, {U'ű', "u"}, {U'Ý', "Y"}, {U'ý', "y"},  {U'Ź', "Z"}, {U'Ż', "Z"},
    {U'Ž', "Z"}, {U'ź', "z"}, {U'ż', "z"}, {U'ž', "z"},
};

// Words the Z80 assemblers we write for (pasmo, z80asm, sdasz80) read as registers,
// conditions, instructions, directives or expression operators (pasmo's LOW, MOD, EQ, ...); as
// a label they are refused or misread. Kept sorted.
constexpr std::string_view kReservedWords[] = {
    "A", "ADC", "ADD", "AF", "AND", "B", "BC", "BIT", "C", "CALL", "CCF", "CP", "CPD", "CPDR",
    "CPI", "CPIR", "CPL", "D", "DAA", "DB", "DE", "DEC", "DEFB", "DEFINED", "DEFL", "DEFM",
    "DEFS", "DEFW", "DI", "DJNZ", "DS", "DW", "E", "EI", "ELSE", "END", "ENDIF", "ENDM", "ENDP",
    "EQ", "EQU", "EX", "EXITM", "EXX", "GE", "GT", "H", "HALT", "HIGH", "HL", "I", "IF", "IM",
    "IN", "INC", "INCBIN", "INCLUDE", "IND", "INDR", "INI", "INIR", "IRP", "IX", "IXH", "IXL",
    "IY", "IYH", "IYL", "JP", "JR", "L", "LD", "LDD", "LDDR", "LDI", "LDIR", "LE", "LOCAL", "LOW",
    "LT", "M", "MACRO", "MOD", "NC", "NE", "NEG", "NOP", "NOT", "NUL", "NZ", "OR", "ORG", "OTDR",
    "OTIR", "OUT", "OUTD", "OUTI", "P", "PE", "PO", "POP", "PROC", "PUBLIC", "PUSH", "R", "REPT",
    "RES", "RET", "RETI", "RETN", "RL", "RLA", "RLC", "RLCA", "RLD", "RR", "RRA", "RRC", "RRCA",
    "RRD", "RST", "SBC", "SCF", "SET", "SHL", "SHR", "SLA", "SLL", "SP", "SRA", "SRL", "SUB",
    "XOR", "Z",
};

// Compares ranges directly, so the locale has no say and the bytes of a multi-byte character are
// refused.
bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The next character of UTF-8 text at i, advancing i; malformed bytes come back one at a time
// as code points that match no letter.
char32_t NextCodePoint(const std::string& text, std::size_t& i) {
  // Through unsigned char, since a plain char may be signed and would turn bytes from 0x80 up into
  // negative values.
  const auto lead = static_cast<unsigned char>(text[i++]);
  int more = 0;
  char32_t value = lead;
  // The high bits of the lead byte tell how many bytes follow; the bits left after masking start
  // the value. "Ő" is C5 90: 0xC5 & 0x1F gives 5, then (5 << 6) | 0x10 gives 0x150.
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    value = lead & 0x07;
  } else if (lead >= 0x80) {
    return 0xFFFD;
  }
  for (int k = 0; k < more; ++k) {
    // The offending byte is not consumed, so a plain letter after a cut-off sequence is still read
    // as itself.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0xFFFD;
    value = (value << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
  return value;
}

bool IsReservedWord(const std::string& label) {
  std::string upper = label;
  // Only a-z need raising: MakeLabel calls this when the label is already plain ASCII.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; });
  return std::find(std::begin(kReservedWords), std::end(kReservedWords), upper) !=
         std::end(kReservedWords);
}

}  // namespace

std::string MakeLabel(const std::string& text) {
  std::string label;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsAsciiLetterOrDigit(c) || c == '_') {
      label += c;
      ++i;
      continue;
    }
    // Moves i past at least one byte, which keeps the loop going forward; blanks and punctuation
    // also come through here and find no table entry.
    const char32_t codePoint = NextCodePoint(text, i);
    const auto* accented =
        std::find_if(std::begin(kAccentedLetters), std::end(kAccentedLetters),
                     [codePoint](const Accented& a) { return a.codePoint == codePoint; });
    label += accented != std::end(kAccentedLetters) ? accented->base : "_";
  }
  if (!label.empty() && label[0] >= '0' && label[0] <= '9') label.insert(0, 1, '_');
  // Tested on the finished label, since replacing accents can produce a reserved word: "É" becomes
  // "E", then "E_".
  if (IsReservedWord(label)) label += '_';
  return label;
}

std::string CommentText(const std::string& text) {
  std::string result = text;
  for (char& c : result) {
    const auto byte = static_cast<unsigned char>(c);
    // UTF-8 bytes of accented letters are 0x80 or higher, so they pass unchanged and the length
    // stays the same.
    if (byte < 0x20 || byte == 0x7F) c = '_';
  }
  return result;
}

// Suffixed names are recorded too, so a later label cannot collide with one made here: taking
// "hero", "hero" and "hero_2" gives "hero", "hero_2" and "hero_2_2". Upper and lower case count as
// different.
std::string LabelSet::Take(const std::string& label) {
  if (taken_.insert(label).second) return label;
  for (int suffix = 2;; ++suffix) {
    std::string candidate = label + "_" + std::to_string(suffix);
    if (taken_.insert(candidate).second) return candidate;
  }
}

}  // namespace korvanta
