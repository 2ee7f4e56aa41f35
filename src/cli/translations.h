#pragma once
// The command line's own texts (its help, usage errors and the build's lines) in English, by
// phrases. What the commands report is a Message and speaks either language by itself; files
// written never change with the language.
#include <string>
#include <string_view>

#include "core/messages.h"

namespace korvanta {

// A text as the user sees it. English replaces each Hungarian phrase of the catalogue that the
// text holds, the longest first, and leaves the rest (file names, numbers) as it is.
std::string Translate(const std::string& hungarian, Language language);

}  // namespace korvanta
