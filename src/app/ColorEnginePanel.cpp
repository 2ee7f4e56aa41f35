#include "app/ColorEnginePanel.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <array>

#include "app/FormHelpers.h"

namespace korvanta::app {
namespace {

// Above the colour-correction panel, at the design size anchored like it to the left and
// bottom edges: three columns, each a caption over its control.
constexpr ControlPlace kPanelPlace = {"pnlColorEngine", 280, 328, 336, 36, 0};
constexpr std::array<ControlPlace, 7> kLayout = {{
    {"lblMatchMethod", 4, 0, 0, 0, 0},
    {"cmbMatchMethod", 0, 13, 130, 21, 0},
    {"lblDither", 138, 0, 0, 0, 0},
    {"cmbDither", 134, 13, 130, 21, 0},
    {"lblDitherStrength", 269, 0, 0, 0, 0},
    {"lblDitherStrengthValue", 310, 0, 20, 13, 0},
    {"trbDitherStrength", 268, 15, 66, 20, 0},
}};

constexpr const char* kMatchItems[] = {QT_TRANSLATE_NOOP("Korvanta", "küszöbök (csúszkák)"),
                                       QT_TRANSLATE_NOOP("Korvanta", "legközelebbi szín")};
// The methods' own names stay as they are in every language but the first.
constexpr const char* kDitherItems[] = {QT_TRANSLATE_NOOP("Korvanta", "nincs"), "Floyd–Steinberg",
                                        "Atkinson", "Bayer 4x4", "Bayer 8x8"};

}  // namespace

ColorEnginePanel::ColorEnginePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QLatin1String(kPanelPlace.name));
  setGeometry(kPanelPlace.left, kPanelPlace.top, kPanelPlace.width, kPanelPlace.height);
  setAutoFillBackground(true);
  matchCaption_ = MakePlaced<QLabel>(this, kLayout, "lblMatchMethod");
  match_ = MakePlaced<QComboBox>(this, kLayout, "cmbMatchMethod");
  for (const char* item : kMatchItems) match_->addItem(QString::fromUtf8(item));
  ditherCaption_ = MakePlaced<QLabel>(this, kLayout, "lblDither");
  dither_ = MakePlaced<QComboBox>(this, kLayout, "cmbDither");
  for (const char* item : kDitherItems) dither_->addItem(QString::fromUtf8(item));
  strengthCaption_ = MakePlaced<QLabel>(this, kLayout, "lblDitherStrength");
  strengthValue_ = MakePlaced<QLabel>(this, kLayout, "lblDitherStrengthValue");
  strength_ = MakePlaced<QSlider>(this, kLayout, "trbDitherStrength", Qt::Horizontal);
  strength_->setRange(0, 100);
  strength_->setPageStep(10);
  show(Settings{});

  connect(match_, &QComboBox::currentIndexChanged, this, [this](int index) {
    emit matchMethodChanged(index == kMatchNearest ? kMatchNearest : kMatchChain);
  });
  connect(dither_, &QComboBox::currentIndexChanged, this, [this](int index) {
    const auto kind =
        static_cast<DitherKind>(std::clamp(index, 0, static_cast<int>(kDitherBayer8)));
    ShowStrengthResting(kind == kDitherNone);
    emit ditherChanged(kind);
  });
  connect(strength_, &QSlider::valueChanged, this, [this](int value) {
    strengthValue_->setNum(value);
    emit ditherStrengthChanged(value);
  });
  retranslateUi();
}

void ColorEnginePanel::show(const Settings& settings) {
  const QSignalBlocker blockMatch(match_);
  const QSignalBlocker blockDither(dither_);
  const QSignalBlocker blockStrength(strength_);
  match_->setCurrentIndex(settings.matchMethod == kMatchNearest ? 1 : 0);
  dither_->setCurrentIndex(std::clamp(settings.dither, 0, static_cast<int>(kDitherBayer8)));
  strength_->setValue(settings.ditherStrength);
  strengthValue_->setNum(strength_->value());
  // No dithering: the strength rests until a method is chosen.
  ShowStrengthResting(dither_->currentIndex() == kDitherNone);
}

void ColorEnginePanel::ShowStrengthResting(bool resting) {
  for (QWidget* part : {static_cast<QWidget*>(strength_), static_cast<QWidget*>(strengthCaption_),
                        static_cast<QWidget*>(strengthValue_)}) {
    part->setEnabled(!resting);
  }
}

void ColorEnginePanel::retranslateUi() {
  SetLabelText(matchCaption_, QCoreApplication::translate("Korvanta", "Színillesztés"));
  for (int i = 0; i < match_->count(); ++i) match_->setItemText(i, Tr(kMatchItems[i]));
  SetLabelText(ditherCaption_, QCoreApplication::translate("Korvanta", "Dithering"));
  dither_->setItemText(0, Tr(kDitherItems[0]));
  SetLabelText(strengthCaption_, QCoreApplication::translate("Korvanta", "Erősség"));
  // The value follows its caption, whatever the caption's length.
  strengthValue_->move(strengthCaption_->geometry().right() + 4, strengthValue_->y());
}

QList<QWidget*> ColorEnginePanel::tabOrder() const {
  return {match_, dither_, strength_};
}

}  // namespace korvanta::app
