#include "app/Anchors.h"

#include <QWidget>
#include <algorithm>

namespace korvanta::app {

void Anchors::Add(QWidget* widget, Qt::Edges edges, QSize windowSize) {
  anchored_.push_back({widget, edges, widget->geometry(), windowSize});
}

void Anchors::SetGeometry(QWidget* widget, const QRect& rect, QSize windowSize) {
  widget->setGeometry(rect);
  for (Anchored& anchored : anchored_) {
    if (anchored.widget == widget) {
      anchored.rect = rect;
      anchored.reference = windowSize;
    }
  }
}

void Anchors::Apply(QSize windowSize) const {
  for (const Anchored& anchored : anchored_) {
    const int dx = windowSize.width() - anchored.reference.width();
    const int dy = windowSize.height() - anchored.reference.height();
    QRect rect = anchored.rect;
    if (anchored.edges & Qt::RightEdge) {
      if (anchored.edges & Qt::LeftEdge) {
        rect.setWidth(std::max(0, rect.width() + dx));
      } else {
        rect.moveLeft(rect.left() + dx);
      }
    }
    if (anchored.edges & Qt::BottomEdge) {
      if (anchored.edges & Qt::TopEdge) {
        rect.setHeight(std::max(0, rect.height() + dy));
      } else {
        rect.moveTop(rect.top() + dy);
      }
    }
    anchored.widget->setGeometry(rect);
  }
}

}  // namespace korvanta::app
