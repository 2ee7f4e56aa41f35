#pragma once
// Anchoring as the design has it: a control keeps its distance to each edge of its window it
// is anchored to, and anchored to two opposite edges it grows and shrinks with the window.
#include <QRect>
#include <QSize>
#include <Qt>
#include <vector>

class QWidget;

namespace korvanta::app {

class Anchors {
 public:
  // Anchors widget by its present geometry while the window is windowSize.
  void Add(QWidget* widget, Qt::Edges edges, QSize windowSize);
  // Places widget at rect by program, which the anchoring then keeps for windowSize.
  void SetGeometry(QWidget* widget, const QRect& rect, QSize windowSize);
  // Moves and sizes every anchored control for the window's new size.
  void Apply(QSize windowSize) const;

 private:
  struct Anchored {
    QWidget* widget;
    Qt::Edges edges;
    QRect rect;       // the geometry last set by the program ...
    QSize reference;  // ... while the window's client area had this size
  };
  std::vector<Anchored> anchored_;
};

}  // namespace korvanta::app
