#include "app/Controls.h"

#include <QAbstractItemView>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <algorithm>

#include "convert/colours/tvc_colors.h"

namespace korvanta::app {

CaptionButton::CaptionButton(const QString& caption, QWidget* parent)
    : QPushButton(parent), label_(new QLabel(caption, this)) {
  label_->setWordWrap(true);
  label_->setAlignment(Qt::AlignCenter);
  label_->setTextFormat(Qt::PlainText);
  label_->setForegroundRole(QPalette::ButtonText);
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(caption);
}

QString CaptionButton::caption() const {
  return label_->text();
}

void CaptionButton::setCaption(const QString& caption) {
  label_->setText(caption);
  setAccessibleName(caption);
}

void CaptionButton::resizeEvent(QResizeEvent* event) {
  QPushButton::resizeEvent(event);
  label_->setGeometry(rect().adjusted(3, 2, -3, -2));
}

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    items_.push_back(button);
  }
  connect(group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
    if (checked) emit itemIndexChanged(id);
  });
}

int RadioGroup::itemIndex() const {
  return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
  if (index < 0 || index >= count() || index == itemIndex()) return;
  item(index)->setChecked(true);
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeItems();
}

// The items share the height below the caption evenly, like the classic radio group.
void RadioGroup::ArrangeItems() {
  if (items_.empty()) return;
  const int textHeight = QFontMetrics(font()).height();
  const int n = count();
  const int free = height() - textHeight - 5;
  const int itemHeight = free / n;
  const int topMargin = textHeight + 1 + (free % n) / 2;
  for (int i = 0; i < n; ++i) {
    item(i)->setGeometry(8, topMargin + i * itemHeight, width() - 10, itemHeight);
  }
}

namespace {

class ColorItemDelegate : public QStyledItemDelegate {
 public:
  explicit ColorItemDelegate(ColorComboBox* combo) : QStyledItemDelegate(combo), combo_(combo) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (combo_->drawItem()) {
      painter->save();
      combo_->drawItem()(*painter, index.row(), option.rect,
                         (option.state & QStyle::State_Selected) != 0);
      painter->restore();
    }
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      combo_->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), combo_->itemHeight()};
  }

 private:
  ColorComboBox* combo_;
};

}  // namespace

// A swatch of the colour followed by its name; the highlighted item of the open list on the
// style's selection colours. The items are the core's Hungarian names; only the painting
// translates them.
void DrawColourItem(const QComboBox& list, QPainter& painter, int index, const QRect& rect,
                    bool selected) {
  const QPalette& palette = list.palette();
  painter.fillRect(rect, selected ? palette.highlight() : palette.base());
  const QString name = list.itemText(index);
  const RgbPixel color = ColorNameToRgb(name.toStdString());
  const int side = std::max(rect.height() - 4, 4);
  const QRect swatch(rect.left() + 2, rect.top() + (rect.height() - side) / 2, side, side);
  painter.fillRect(swatch, QColor(color.red, color.green, color.blue));
  painter.setPen(selected ? palette.highlightedText().color() : palette.text().color());
  painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  const QRect text = rect.adjusted(side + 6, 0, -2, 0);
  painter.setFont(list.font());
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(
                       QCoreApplication::translate("Korvanta", name.toUtf8().constData()),
                       Qt::ElideRight, text.width()));
}

ColorComboBox::ColorComboBox(int itemHeight, QWidget* parent)
    : QComboBox(parent), itemHeight_(itemHeight) {
  drawItem_ = [this](QPainter& painter, int index, const QRect& rect, bool selected) {
    DrawColourItem(*this, painter, index, rect, selected);
  };
  setItemDelegate(new ColorItemDelegate(this));
  setFixedHeight(itemHeight + 6);
}

void ColorComboBox::showPopup() {
  // The open list is wide enough for the swatch and the longest name, even where the closed
  // box is narrow.
  int widest = 0;
  for (int i = 0; i < count(); ++i) {
    widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(i)));
  }
  view()->setMinimumWidth(itemHeight_ + widest + 12 +
                          view()->verticalScrollBar()->sizeHint().width());
  QComboBox::showPopup();
}

void ColorComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  if (currentIndex() >= 0 && drawItem_) {
    painter.save();
    drawItem_(painter, currentIndex(), field, false);
    painter.restore();
  }
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = field;
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

}  // namespace korvanta::app
