#pragma once
// The palette panel: in Graphics 4 the four slots' colour lists (the colours the picture uses,
// each list selecting the colour of its slot), the best palette and, on a right click, palette
// files; in Graphics 2 only the best pair's button; in Graphics 16 nothing.
#include <QList>
#include <QWidget>
#include <array>
#include <vector>

#include "core/settings.h"
#include "core/types.h"

class QAction;
class QLabel;
class QMenu;

namespace korvanta::app {

class CaptionButton;
class ColorComboBox;

class PalettePanel : public QWidget {
  Q_OBJECT

 public:
  explicit PalettePanel(QWidget* parent);
  using QWidget::show;
  // The panel as settings' graphics mode wants it, each list selecting settings' item.
  void show(const Settings& settings);
  // The colours the lists offer (the core's names), without telling anyone.
  void showColours(const std::vector<TvcColor>& colours, const std::array<int, 4>& selection);
  void retranslateUi();
  QList<QWidget*> listTabOrder() const;
  QWidget* bestPaletteButton() const;

 signals:
  // The user chose item of slot's list.
  void slotChosen(int slot, int item);
  void bestPaletteRequested();
  void savePaletteRequested();
  void loadPaletteRequested();

 private:
  void HintTexts();

  QLabel* caption_;
  std::array<QLabel*, 4> slotCaptions_{};
  std::array<ColorComboBox*, 4> lists_{};
  CaptionButton* best_;
  QMenu* menu_;
  QAction* save_;
  QAction* load_;
  int graphicsMode_ = kGraphics4;
};

}  // namespace korvanta::app
