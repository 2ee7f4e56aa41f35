#pragma once
// What the parts of TfrmMain share: the design's measures, the fonts, the small factories
// that create named controls, and the guard every event handler runs under.
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <functional>
#include <string_view>

#include "app/MainForm.h"
#include "core/errors.h"

namespace korvanta::app {

// The memo's text until the first status line replaces it; each entry is one memo line.
inline constexpr const char* kDescription[] = {
    "Leírás",
    "",
    "A program 24 bites truecolor vagy 4 ",
    "bites indexed BMP fájlokat tud ",
    "beolvasni és átkonvertálni TVC ",
    "képformátumra.",
    "",
    "Graphics 4 módba konvertálás esetén, ",
    "lehetőség szerint, ne legyen 4-nél több ",
    "szín a BMP-ken, vagy csak nagyon ",
    "hasonló színek legyenek a kívánt 4 ",
    "színhez.",
    "",
    "Graphics 16 módba bármilyen ",
    "színösszetételű képből képes ",
    "konvertálni a program, megkötések ",
    "nélkül, de természetesen a TVC 16 ",
    "színének lehetőségein belül, dithering ",
    "nélkül.",
    "",
    "4 bites indexed BMP esetén a BMP-",
    "ben levő ColorTable ne tartalmazzon 4 ",
    "színnél többet, ha Graphics 4 mód van ",
    "kiválasztva. Valamint a ColorTable a ",
    "TVC színeit tartalmazza, mivel ilyenkor ",
    "a paletta indexei alapján történik a ",
    "konverzió, nem a BMP-ben levő színek ",
    "alapján, bár ez csak az előnézetben ",
    "probléma.",
    "",
    "Graphics 4 estén a Palette színei ",
    "felcserélhetők kimentés előtt, mivel a ",
    "konverter a képen való előfordulásuk ",
    "sorrendjében teszi a palettára azokat.",
    "",
    "Graphics 16 esetén, ha maszk is ",
    "szükséges a sprite-hoz, akkor ",
    "kiválasztható, hogy melyik szín legyen ",
    "átlátszó, azaz melyik a maszk színe.",
    "",
    "Egyszerre több BMP fájl is ",
    "kiválasztható konvertálásra. Graphics 4 ",
    "mód esetén az első képhez felismert ",
    "és beállított palettát fogja mindegyik ",
    "képhez használni mentéskor a ",
    "konvertáló, így ezt akkor érdemes ",
    "használni, ha az összes kiválasztott ",
    "kép ugyanazt a 4 színt használja.",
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
    dialogs_->ErrorBox(this, UnhandledErrorText(error));
  } catch (...) {
    dialogs_->ErrorBox(this, "Ismeretlen hiba.");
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
