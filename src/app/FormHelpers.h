#pragma once
// What the parts of TfrmMain share: the design's measures, the fonts, the small factories
// that create named controls, and the guard every event handler runs under.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>

#include "app/Language.h"
#include "app/MainForm.h"
#include "core/errors.h"

namespace korvanta::app {

// The memo's text until the first status line replaces it; each entry is one memo line,
// translated where it is shown.
inline constexpr const char* kDescription[] = {
    QT_TRANSLATE_NOOP("Korvanta", "Leírás"),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "A program 24 bites truecolor vagy 4 "),
    QT_TRANSLATE_NOOP("Korvanta", "bites indexed BMP fájlokat tud "),
    QT_TRANSLATE_NOOP("Korvanta", "beolvasni és átkonvertálni TVC "),
    QT_TRANSLATE_NOOP("Korvanta", "képformátumra."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 4 módba konvertálás esetén, "),
    QT_TRANSLATE_NOOP("Korvanta", "lehetőség szerint, ne legyen 4-nél több "),
    QT_TRANSLATE_NOOP("Korvanta", "szín a BMP-ken, vagy csak nagyon "),
    QT_TRANSLATE_NOOP("Korvanta", "hasonló színek legyenek a kívánt 4 "),
    QT_TRANSLATE_NOOP("Korvanta", "színhez."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 16 módba bármilyen "),
    QT_TRANSLATE_NOOP("Korvanta", "színösszetételű képből képes "),
    QT_TRANSLATE_NOOP("Korvanta", "konvertálni a program, megkötések "),
    QT_TRANSLATE_NOOP("Korvanta", "nélkül, de természetesen a TVC 16 "),
    QT_TRANSLATE_NOOP("Korvanta", "színének lehetőségein belül, dithering "),
    QT_TRANSLATE_NOOP("Korvanta", "nélkül."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "4 bites indexed BMP esetén a BMP-"),
    QT_TRANSLATE_NOOP("Korvanta", "ben levő ColorTable ne tartalmazzon 4 "),
    QT_TRANSLATE_NOOP("Korvanta", "színnél többet, ha Graphics 4 mód van "),
    QT_TRANSLATE_NOOP("Korvanta", "kiválasztva. Valamint a ColorTable a "),
    QT_TRANSLATE_NOOP("Korvanta", "TVC színeit tartalmazza, mivel ilyenkor "),
    QT_TRANSLATE_NOOP("Korvanta", "a paletta indexei alapján történik a "),
    QT_TRANSLATE_NOOP("Korvanta", "konverzió, nem a BMP-ben levő színek "),
    QT_TRANSLATE_NOOP("Korvanta", "alapján, bár ez csak az előnézetben "),
    QT_TRANSLATE_NOOP("Korvanta", "probléma."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 4 estén a Palette színei "),
    QT_TRANSLATE_NOOP("Korvanta", "felcserélhetők kimentés előtt, mivel a "),
    QT_TRANSLATE_NOOP("Korvanta", "konverter a képen való előfordulásuk "),
    QT_TRANSLATE_NOOP("Korvanta", "sorrendjében teszi a palettára azokat."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Graphics 16 esetén, ha maszk is "),
    QT_TRANSLATE_NOOP("Korvanta", "szükséges a sprite-hoz, akkor "),
    QT_TRANSLATE_NOOP("Korvanta", "kiválasztható, hogy melyik szín legyen "),
    QT_TRANSLATE_NOOP("Korvanta", "átlátszó, azaz melyik a maszk színe."),
    "",
    QT_TRANSLATE_NOOP("Korvanta", "Egyszerre több BMP fájl is "),
    QT_TRANSLATE_NOOP("Korvanta", "kiválasztható konvertálásra. Graphics 4 "),
    QT_TRANSLATE_NOOP("Korvanta", "mód esetén az első képhez felismert "),
    QT_TRANSLATE_NOOP("Korvanta", "és beállított palettát fogja mindegyik "),
    QT_TRANSLATE_NOOP("Korvanta", "képhez használni mentéskor a "),
    QT_TRANSLATE_NOOP("Korvanta", "konvertáló, így ezt akkor érdemes "),
    QT_TRANSLATE_NOOP("Korvanta", "használni, ha az összes kiválasztott "),
    QT_TRANSLATE_NOOP("Korvanta", "kép ugyanazt a 4 színt használja."),
};

// The window's size as designed, which the anchored controls' positions refer to.
inline constexpr int kDesignWidth = 804;
inline constexpr int kDesignHeight = 621;
// The smallest height: the settings panel's options (file type C, assembler dialect, sprite
// sheet frames) take 86 pixels more than the design's panel.
inline constexpr int kMinimumHeight = 707;
// The memo's place once the first status line has uncovered the source picture.
inline constexpr int kMemoLogTop = 328;
inline constexpr int kMemoLogHeight = 278;
// Between the preview's scroll box and the panels below and to the right of it.
inline constexpr int kScrollBoxGap = 8;
// The source picture's own area: up to the palette panel, and down to the memo's moved top.
inline constexpr int kSourceAreaWidth = 257;
inline constexpr int kSourceAreaHeight = kMemoLogTop - 80 - kScrollBoxGap;

// The design font, "MS Sans Serif", is not on Linux desktops. An Arial-metric face drawn at
// 88 % of its width has about its proportions, so the captions fit where the design put them.
inline constexpr int kFontStretch = 88;

inline QFont PixelFont(int pixels, bool bold = false) {
  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                    QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixels);
  font.setStretch(kFontStretch);
  font.setBold(bold);
  return font;
}

inline QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

inline QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                         int fontPixels = 0) {
  auto* label = Named(new QLabel(text, parent), name);
  if (fontPixels > 0) label->setFont(PixelFont(fontPixels));
  label->adjustSize();
  label->move(left, top);
  return label;
}

inline QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& text, QRect rect) {
  auto* box = Named(new QCheckBox(text, parent), name);
  box->setFont(PixelFont(15));
  box->setGeometry(rect);
  return box;
}

// Where a widget's design width is too narrow for its caption in the font we have, it grows
// to the right as far as its parent allows, and where even that is too little its font
// shrinks until the caption shows whole.
inline void WidenToCaption(QWidget* widget) {
  const int room = widget->parentWidget()->width() - widget->x();
  if (widget->width() < widget->sizeHint().width()) {
    widget->resize(std::min(widget->sizeHint().width(), room), widget->height());
  }
  QFont font = widget->font();
  while (widget->sizeHint().width() > room && font.pixelSize() > 9) {
    font.setPixelSize(font.pixelSize() - 1);
    widget->setFont(font);
  }
  if (widget->width() < widget->sizeHint().width()) {
    widget->resize(std::min(widget->sizeHint().width(), room), widget->height());
  }
}

template <typename Handler>
void TfrmMain::HandleEvent(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    dialogs_->ErrorBox(this, ShownText(UnhandledErrorText(error)));
  } catch (...) {
    dialogs_->ErrorBox(this, ShownText("Ismeretlen hiba."));
  }
}

// Brings the controls back in step with what a core command changed, also when it failed.
class AfterCommand {
 public:
  explicit AfterCommand(std::function<void()> resync) : resync_(std::move(resync)) {}
  ~AfterCommand() { resync_(); }
  AfterCommand(const AfterCommand&) = delete;
  AfterCommand& operator=(const AfterCommand&) = delete;

 private:
  std::function<void()> resync_;
};

}  // namespace korvanta::app
