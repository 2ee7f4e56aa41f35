#include "app/FormHelpers.h"

#include <QVariant>

namespace korvanta::app {

void PlaceFromTable(QWidget* widget, std::span<const ControlPlace> table) {
  const QString name = widget->objectName();
  for (const ControlPlace& place : table) {
    if (name != QLatin1String(place.name)) continue;
    if (place.fontPixels > 0) widget->setFont(PixelFont(place.fontPixels));
    if (place.width == 0) {
      widget->adjustSize();
      widget->move(place.left, place.top);
    } else {
      widget->setGeometry(place.left, place.top, place.width,
                          place.height > 0 ? place.height : widget->sizeHint().height());
    }
    // The design width, which a new caption starts from.
    widget->setProperty("designWidth", place.width);
    return;
  }
  Q_ASSERT_X(false, "PlaceFromTable", "a control missing from its panel's table");
}

void WidenToCaption(QWidget* widget) {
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

void SetLabelText(QLabel* label, const QString& text) {
  const int designPixels = label->property("designFont").toInt();
  if (designPixels > 0) {
    QFont font = label->font();
    font.setPixelSize(designPixels);
    label->setFont(font);
  } else {
    label->setProperty("designFont", label->font().pixelSize());
  }
  label->setText(text);
  label->adjustSize();
  const QWidget* parent = label->parentWidget();
  if (parent == nullptr || label->wordWrap()) return;
  QFont font = label->font();
  while (label->x() + label->sizeHint().width() > parent->width() && font.pixelSize() > 9) {
    font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
  }
  label->adjustSize();
}

void SetCheckBoxCaption(QCheckBox* box, const QString& caption) {
  const int designWidth = box->property("designWidth").toInt();
  if (designWidth > 0) box->resize(designWidth, box->height());
  box->setFont(PixelFont(15));
  box->setText(caption);
  WidenToCaption(box);
}

}  // namespace korvanta::app
