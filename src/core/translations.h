#pragma once
// The program's texts in English. The commands speak Hungarian, the language of the design,
// and a front end translates what it shows: files written never change with the language, and
// scripts that read the Hungarian texts keep reading them unless they ask for English.
#include <string>
#include <string_view>

namespace korvanta {

enum class Language { Hungarian, English };

// KORVANTA_LANG as the user set it: "hu" or "en" (any case, a region suffix allowed); nothing
// for an unset or unknown value.
bool LanguageFromName(std::string_view name, Language& language);

// A text as the user sees it. English replaces each Hungarian phrase of the catalogue that the
// text holds, the longest first, and leaves the rest (file names, numbers) as it is.
std::string Translate(const std::string& hungarian, Language language);

}  // namespace korvanta
