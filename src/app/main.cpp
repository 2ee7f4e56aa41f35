#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/MainForm.h"

// korvanta [FILE.bmp ...]: the files named on the command line are opened at start as if
// chosen together in the open dialog.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(korvanta::app::kApplicationTitle));

  // The window sets its language (and the toolkit's) as it is created.
  korvanta::app::TfrmMain frmMain(std::make_unique<korvanta::app::QtDialogs>());
  std::vector<std::string> files;
  // File names as the system gave them: they need not be UTF-8.
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  frmMain.OpenAtStart(std::move(files));
  frmMain.show();
  return QApplication::exec();
}
