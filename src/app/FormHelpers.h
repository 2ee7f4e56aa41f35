#pragma once
// What the window and its panels share: the design's measures, the fonts, the small factories
// that create named controls, the placing of controls from a panel's table, and the guard
// every event handler runs under.
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <span>
#include <string_view>

namespace korvanta::app {

// The window's size as designed, which the anchored controls' positions refer to.
inline constexpr int kDesignWidth = 804;
inline constexpr int kDesignHeight = 621;
// The smallest height: the settings panel's options (file type C, assembler dialect, sprite
// sheet frames) take 86 pixels more than the design's panel.
inline constexpr int kMinimumHeight = 707;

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

// A text marked with QT_TRANSLATE_NOOP("Korvanta", ...) in a table, in the current language.
inline QString Tr(const char* text) {
  return QCoreApplication::translate("Korvanta", text);
}
inline QString Tr(std::string_view text) {
  return QCoreApplication::translate("Korvanta", std::string(text).c_str());
}

template <typename W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(QString::fromUtf8(name));
  return widget;
}

// One control of a panel's layout table: its object name, its design rectangle in the panel,
// and its font's pixel size. A width of 0 sizes the control to its caption (labels); a height
// of 0 keeps the control's own height.
struct ControlPlace {
  const char* name;
  int left, top, width, height;
  int fontPixels;  // 0: the panel's font
};

// Gives widget the font and rectangle its panel's table holds for its object name.
void PlaceFromTable(QWidget* widget, std::span<const ControlPlace> table);
// Creates the named control as a child of panel, placed from the table.
template <typename W, typename... Args>
W* MakePlaced(QWidget* panel, std::span<const ControlPlace> table, const char* name,
              Args&&... args) {
  auto* widget = Named(new W(std::forward<Args>(args)..., panel), name);
  PlaceFromTable(widget, table);
  return widget;
}

// A label's new caption, the label sized to it; where the caption would run past its
// panel's right edge, its font shrinks (from the table's size) until it shows whole.
void SetLabelText(QLabel* label, const QString& text);

// Where a widget's design width is too narrow for its caption in the font we have, it grows
// to the right as far as its parent allows, and where even that is too little its font
// shrinks until the caption shows whole.
void WidenToCaption(QWidget* widget);
// A check box at its design width and font, then widened (or its font shrunk) for the caption.
void SetCheckBoxCaption(QCheckBox* box, const QString& caption);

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
