#include "app/PalettePanel.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>

#include "app/Controls.h"
#include "app/FormHelpers.h"
#include "convert/colours/tvc_colors.h"

namespace korvanta::app {
namespace {

// Right of the source picture; its rows closer than the design's, so that the best-palette
// button fits below the lists. In Graphics 2 the panel shrinks to the button.
constexpr ControlPlace kPanelPlace = {"pnlPalette", 278, 80, 66, 241, 0};
constexpr int kPairPanelHeight = 44;
constexpr std::array<ControlPlace, 10> kLayout = {{
    {"lblPalette", 8, 0, 0, 0, 16},
    {"lblSzin0", 25, 22, 0, 0, 0},
    {"cmbColor0", 4, 36, 57, 0, 16},
    {"lblSzin1", 25, 68, 0, 0, 0},
    {"cmbColor1", 4, 82, 57, 0, 16},
    {"lblSzin2", 25, 114, 0, 0, 0},
    {"cmbColor2", 4, 128, 57, 0, 16},
    {"lblSzin3", 25, 160, 0, 0, 0},
    {"cmbColor3", 4, 174, 57, 0, 16},
    {"btnBestPalette", 4, 202, 57, 36, 0},
}};
constexpr const char* kSlotCaptionNames[4] = {"lblSzin0", "lblSzin1", "lblSzin2", "lblSzin3"};
constexpr const char* kListNames[4] = {"cmbColor0", "cmbColor1", "cmbColor2", "cmbColor3"};

}  // namespace

PalettePanel::PalettePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QLatin1String(kPanelPlace.name));
  setGeometry(kPanelPlace.left, kPanelPlace.top, kPanelPlace.width, kPanelPlace.height);
  setAutoFillBackground(true);
  caption_ = MakePlaced<QLabel>(this, kLayout, "lblPalette");
  for (std::size_t k = 0; k < lists_.size(); ++k) {
    slotCaptions_[k] = MakePlaced<QLabel>(this, kLayout, kSlotCaptionNames[k]);
    // The first list's items are lower, as in the design.
    lists_[k] = MakePlaced<ColorComboBox>(this, kLayout, kListNames[k], k == 0 ? 16 : 20);
    const int slot = static_cast<int>(k);
    connect(lists_[k], &QComboBox::currentIndexChanged, this,
            [this, slot](int item) { emit slotChosen(slot, item); });
  }
  best_ = MakePlaced<CaptionButton>(this, kLayout, "btnBestPalette", QString());
  connect(best_, &QPushButton::clicked, this, &PalettePanel::bestPaletteRequested);

  menu_ = Named(new QMenu(this), "PalettePopupMenu");
  save_ = menu_->addAction(QString());
  save_->setObjectName(QStringLiteral("mniSavePalette"));
  load_ = menu_->addAction(QString());
  load_->setObjectName(QStringLiteral("mniLoadPalette"));
  connect(save_, &QAction::triggered, this, &PalettePanel::savePaletteRequested);
  connect(load_, &QAction::triggered, this, &PalettePanel::loadPaletteRequested);
  connect(this, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { menu_->popup(mapToGlobal(pos)); });
  retranslateUi();
  show(Settings{});
  hide();
}

void PalettePanel::showColours(const std::vector<TvcColor>& colours,
                               const std::array<int, 4>& selection) {
  for (std::size_t k = 0; k < lists_.size(); ++k) {
    ColorComboBox* list = lists_[k];
    const QSignalBlocker block(list);
    bool same = list->count() == static_cast<int>(colours.size());
    for (int i = 0; same && i < list->count(); ++i) {
      same = list->itemText(i) == Utf8(TvcColorName(colours[static_cast<std::size_t>(i)]));
    }
    if (!same) {
      list->clear();
      for (const TvcColor colour : colours) list->addItem(Utf8(TvcColorName(colour)));
    }
    list->setCurrentIndex(selection[k] < list->count() ? selection[k] : -1);
    list->update();
  }
}

void PalettePanel::show(const Settings& settings) {
  graphicsMode_ = settings.graphicsMode;
  const bool four = graphicsMode_ == kGraphics4;
  caption_->setVisible(four);
  for (std::size_t k = 0; k < lists_.size(); ++k) {
    slotCaptions_[k]->setVisible(four);
    lists_[k]->setVisible(four);
  }
  resize(width(), four ? kPanelPlace.height : kPairPanelHeight);
  best_->move(best_->x(), four ? kLayout.back().top : 4);
  setContextMenuPolicy(four ? Qt::CustomContextMenu : Qt::NoContextMenu);
  HintTexts();
  setVisible(four || graphicsMode_ == kGraphics2);
}

void PalettePanel::HintTexts() {
  const bool four = graphicsMode_ == kGraphics4;
  best_->setToolTip(
      four ? QCoreApplication::translate("Korvanta",
                                         "A képhez legjobban illő 4 TVC szín (Oklab) a palettára")
           : QCoreApplication::translate(
                 "Korvanta",
                 "A képhez legjobban illő 2 TVC szín (Oklab) a Graphics 2 két színének"));
  setToolTip(
      four ? QCoreApplication::translate("Korvanta", "Paletta mentése és betöltése: jobb click")
           : QString());
}

void PalettePanel::retranslateUi() {
  // The design's English word in both languages.
  SetLabelText(caption_, QStringLiteral("Palette"));
  for (std::size_t k = 0; k < slotCaptions_.size(); ++k) {
    SetLabelText(slotCaptions_[k],
                 QCoreApplication::translate("Korvanta", "%1. szín").arg(static_cast<int>(k)));
  }
  best_->setCaption(QCoreApplication::translate("Korvanta", "Legjobb paletta"));
  save_->setText(QCoreApplication::translate("Korvanta", "Paletta mentése"));
  load_->setText(QCoreApplication::translate("Korvanta", "Paletta betöltése"));
  HintTexts();
  for (ColorComboBox* list : lists_) list->update();
}

QList<QWidget*> PalettePanel::listTabOrder() const {
  return {lists_[0], lists_[1], lists_[2], lists_[3]};
}

QWidget* PalettePanel::bestPaletteButton() const {
  return best_;
}

}  // namespace korvanta::app
