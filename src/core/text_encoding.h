#pragma once
// Output text files are 8-bit Windows-1250 text; strings inside the program are UTF-8.
#include <string>
#include <string_view>

namespace korvanta {

// Every character that Windows-1250 cannot hold, and every malformed UTF-8 byte, becomes "?".
std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view text);

// Characters of UTF-8 text: a lead byte with its continuation bytes.
int CharacterCount(std::string_view utf8);
// The first `limit` characters of UTF-8 text (all of it when it is shorter).
std::string FirstCharacters(const std::string& utf8, std::size_t limit);

}  // namespace korvanta
