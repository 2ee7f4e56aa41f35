#pragma once
// The few controls the window needs beyond the stock widgets: a button whose caption wraps
// over several lines, a radio group that reports every change of its selected item, and a
// drop-down list whose items the window paints itself.
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStringList>
#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace korvanta::app {

// A push button with a centred caption that wraps at word boundaries and breaks at "\n".
class CaptionButton : public QPushButton {
 public:
  CaptionButton(const QString& caption, QWidget* parent);
  QString caption() const;
  void setCaption(const QString& caption);
  QLabel* captionLabel() const { return label_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* label_;
};

// A captioned box of radio buttons laid out one below the other. itemIndexChanged runs
// whenever the selected item changes, by a click or by setItemIndex; selecting the item that
// is already selected runs nothing.
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);
  int itemIndex() const;
  void setItemIndex(int index);
  int count() const { return static_cast<int>(items_.size()); }
  QRadioButton* item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

 signals:
  void itemIndexChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ArrangeItems();
  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
};

// A drop-down list of fixed item height whose items, in the open list and in the closed box,
// are painted by the drawItem callback (index, rectangle, whether the item is the highlighted
// one of the open list); the focus frame stays the style's. By default the items are TVC colour
// names, painted as a swatch and the name in the current language.
class ColorComboBox : public QComboBox {
 public:
  using DrawItem =
      std::function<void(QPainter& painter, int index, const QRect& rect, bool selected)>;

  ColorComboBox(int itemHeight, QWidget* parent);
  void setDrawItem(DrawItem drawItem) { drawItem_ = std::move(drawItem); }
  const DrawItem& drawItem() const { return drawItem_; }
  int itemHeight() const { return itemHeight_; }
  void showPopup() override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int itemHeight_;
  DrawItem drawItem_;
};

}  // namespace korvanta::app
