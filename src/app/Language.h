#pragma once
// The window's language. The Hungarian texts of the design are the source texts; English comes
// from the translation embedded in the program (Qt's catalogue for the window's own captions,
// the core's catalogue for what the commands report). Changing it sends every widget a
// LanguageChange event, on which the window sets its captions again.
#include <QCoreApplication>
#include <QString>

#include "cli/translations.h"

// The window's translatable texts all have the context "Korvanta":
// QCoreApplication::translate("Korvanta", text), written out so that lupdate finds them.

namespace korvanta::app {

// KORVANTA_LANG (hu or en) when set to one of them, else the system locale: Hungarian for a
// Hungarian locale, English otherwise.
Language StartLanguage();
Language CurrentLanguage();
// Installs the English catalogue (or removes it) and the toolkit's own texts of the language.
void SetApplicationLanguage(Language language);
// A text of the core as the user sees it in the current language.
std::string ShownText(const std::string& hungarian);
// A message of the core in the current language.
std::string ShownText(const Message& message);

}  // namespace korvanta::app
