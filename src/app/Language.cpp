#include "app/Language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace korvanta::app {
namespace {

Language current = Language::Hungarian;

QTranslator& WindowTexts() {
  static QTranslator translator;
  return translator;
}

QTranslator& ToolkitTexts() {
  static QTranslator translator;
  return translator;
}

}  // namespace

Language StartLanguage() {
  Language language = Language::Hungarian;
  const QByteArray name = qgetenv("KORVANTA_LANG");
  if (LanguageFromName(std::string_view(name.constData(), static_cast<std::size_t>(name.size())),
                       language)) {
    return language;
  }
  return QLocale::system().language() == QLocale::Hungarian ? Language::Hungarian
                                                            : Language::English;
}

Language CurrentLanguage() {
  return current;
}

void SetApplicationLanguage(Language language) {
  current = language;
  QCoreApplication::removeTranslator(&WindowTexts());
  QCoreApplication::removeTranslator(&ToolkitTexts());
  const bool english = language == Language::English;
  // The toolkit's own buttons and dialogs speak the window's language.
  if (ToolkitTexts().load(QLocale(english ? QLocale::English : QLocale::Hungarian),
                          QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&ToolkitTexts());
  }
  if (english && WindowTexts().load(QStringLiteral(":/i18n/korvanta_en.qm"))) {
    QCoreApplication::installTranslator(&WindowTexts());
  }
  // Also when no catalogue came or went (a build without translations), the captions are set
  // again: the core's texts change language without one.
  QEvent change(QEvent::LanguageChange);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    QCoreApplication::sendEvent(widget, &change);
  }
}

std::string ShownText(const Message& message) {
  // The window's own Hungarian phrases may stand inside a message as its arguments.
  return ShownText(message.In(current));
}

std::string ShownText(const std::string& hungarian) {
  if (current == Language::Hungarian) return hungarian;
  // A few texts of the window itself reach the user through the same path.
  const QString own = QCoreApplication::translate("Korvanta", hungarian.c_str());
  if (own != QString::fromUtf8(hungarian.c_str())) return own.toStdString();
  return Translate(hungarian, current);
}

}  // namespace korvanta::app
