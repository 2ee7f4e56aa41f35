// Projects in the window: the window's settings added to a project and built by the command
// line's build give the window's own Save bytes; a project opened (or dropped) loads an asset
// with every setting, sliders included, and its Save writes those bytes again.
#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QSlider>
#include <QUrl>
#include <sstream>

#include "app_test_support.h"
#include "cli/cli.h"
#include "core/file_output.h"

namespace korvanta::app::testing {
namespace {

std::string WriteGradient(const std::string& path) {
  return WritePicture(path, 24, 16, [](int x, int y) { return Rgb(x * 10, y * 15, (x + y) * 6); });
}

void Drop(QWidget& form, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
}

TEST_F(FormTest, WindowProjectBuildAndLoadWriteTheWindowsBytes) {
  const std::string picture = WriteGradient(folder.File("hero.bmp"));
  Open({picture});
  ToleranceSliders(*form)[8]->setValue(200);
  ToleranceSliders(*form)[0]->setValue(30);
  Child<QComboBox>(*form, "cmbDither")->setCurrentIndex(2);
  const std::string project = folder.File("korvanta.toml");
  dialogs->projectAnswers.emplace_back(project);
  Child<QAction>(*form, "actAddToProject")->trigger();
  ASSERT_EQ(form->projectPath(), project);
  EXPECT_EQ(form->projectAsset(), 0);

  // The window's Save into the file the asset names (beside the project, after the sprite).
  const std::string output = folder.File(form->currentSettings().spriteName + ".inc");
  dialogs->saveAnswers.emplace_back(output);
  Child<CaptionButton>(*form, "btnSave")->click();
  const std::string saved = ReadWholeFile(output);
  ASSERT_FALSE(saved.empty());
  std::filesystem::remove(output);

  std::ostringstream out, err;
  ASSERT_EQ(cli::RunCli({"build", project}, out, err), 0) << err.str();
  EXPECT_EQ(ReadWholeFile(output), saved);
  std::filesystem::remove(output);

  // A fresh window: the project dropped on it loads the asset with the sliders and the engine.
  form.reset();
  TfrmMain::OpenStore()->clear();
  auto scripted = std::make_unique<ScriptedDialogs>();
  dialogs = scripted.get();
  form = std::make_unique<CountingForm>(std::move(scripted));
  form->show();
  Drop(*form, project);
  EXPECT_EQ(ToleranceSliders(*form)[8]->value(), 200);
  EXPECT_EQ(ToleranceSliders(*form)[0]->value(), 30);
  EXPECT_EQ(Child<QComboBox>(*form, "cmbDither")->currentIndex(), 2);
  EXPECT_EQ(form->converterState().selection, (std::vector<std::string>{picture}));
  dialogs->saveAnswers.emplace_back(output);
  Child<CaptionButton>(*form, "btnSave")->click();
  EXPECT_EQ(ReadWholeFile(output), saved);

  // "Projekt mentése" writes the changed slider back into the same asset.
  ToleranceSliders(*form)[8]->setValue(190);
  Child<QAction>(*form, "actSaveProject")->trigger();
  const std::string text = ReadWholeFile(project);
  EXPECT_NE(text.find("red = 190"), std::string::npos) << text;
  EXPECT_EQ(text.find("[[sprite]]"), text.rfind("[[sprite]]")) << text;
}

TEST_F(FormTest, ABrokenProjectIsNamedWithItsLineAndKey) {
  WriteGradient(folder.File("hero.bmp"));
  const std::string project = folder.File("korvanta.toml");
  WriteWholeFile(project, "version = 1\n[[sprite]]\npictures = [\"hero.bmp\"]\nmode = 5\n");
  dialogs->projectAnswers.emplace_back(project);
  Child<QAction>(*form, "actOpenProject")->trigger();
  ASSERT_FALSE(dialogs->boxes.empty());
  EXPECT_EQ(dialogs->boxes.back().kind, "Warning");
  EXPECT_NE(dialogs->boxes.back().text.find("korvanta.toml:4: mode: "), std::string::npos)
      << dialogs->boxes.back().text;
  EXPECT_TRUE(form->projectPath().empty());
}

}  // namespace
}  // namespace korvanta::app::testing
