#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName("Korvanta");
  QWidget window;
  window.setWindowTitle("Korvanta v1.3 beta");
  window.resize(804, 621);
  window.show();
  return QApplication::exec();
}
