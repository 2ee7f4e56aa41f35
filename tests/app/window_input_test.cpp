// Shortcuts, remembered options, dropped files and where the file dialogs open.
#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include "app/FileTypes.h"
#include "app/Remembered.h"
#include "app_test_support.h"

namespace korvanta::app::testing {
namespace {

class InputTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    QCoreApplication::processEvents();
  }
  void Press(QKeyCombination keys) {
    QTest::keyClick(form.get(), keys.key(), keys.keyboardModifiers());
  }
  // A new window over the same remembered options.
  void Reopen() {
    if (form) form->close();
    form.reset();
    auto scripted = std::make_unique<ScriptedDialogs>();
    dialogs = scripted.get();
    form = std::make_unique<CountingForm>(std::move(scripted));
    form->show();
    QCoreApplication::processEvents();
  }
};

TEST_F(InputTest, ShortcutsReachTheirCommands) {
  // Ctrl+O opens the dialog, which picks a picture.
  dialogs->openAnswers.emplace_back(
      std::vector<std::string>{WriteWhitePicture(folder.File("a.bmp"), 10, 8)});
  Press(Qt::CTRL | Qt::Key_O);
  EXPECT_EQ(form->converterState().selection.size(), 1u);
  EXPECT_TRUE(dialogs->openAnswers.empty());

  // Ctrl+S and Ctrl+E reach the save and export dialogs (cancelled).
  Press(Qt::CTRL | Qt::Key_S);
  ASSERT_EQ(dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(dialogs->saveRequests[0].first, SaveDialogKind::Sprite);
  Press(Qt::CTRL | Qt::Key_E);
  ASSERT_EQ(dialogs->saveRequests.size(), 2u);
  EXPECT_EQ(dialogs->saveRequests[1].first, SaveDialogKind::BmpExport);

  // Ctrl+plus and Ctrl+minus step the magnification, Ctrl+0 fits and back.
  Press(Qt::CTRL | Qt::Key_Plus);
  Press(Qt::CTRL | Qt::Key_Plus);
  EXPECT_EQ(Child<QSlider>(*form, "trbStretchSize")->value(), 3);
  Press(Qt::CTRL | Qt::Key_Minus);
  EXPECT_EQ(Child<QSlider>(*form, "trbStretchSize")->value(), 2);
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageTVC")->size(), QSize(20, 16));
  Press(Qt::CTRL | Qt::Key_0);
  EXPECT_TRUE(Child<QCheckBox>(*form, "chbFitToScreen")->isChecked());
  Press(Qt::CTRL | Qt::Key_Plus);  // the slider rests while fitted
  EXPECT_EQ(Child<QSlider>(*form, "trbStretchSize")->value(), 2);
  Press(Qt::CTRL | Qt::Key_0);
  EXPECT_FALSE(Child<QCheckBox>(*form, "chbFitToScreen")->isChecked());

  // F1 shows the description in a box; the memo keeps its log.
  const QString log = Child<QPlainTextEdit>(*form, "mmoInfo")->toPlainText();
  Press(Qt::Key_F1);
  ASSERT_FALSE(dialogs->boxes.empty());
  EXPECT_EQ(dialogs->boxes.back().kind, "Message");
  EXPECT_EQ(dialogs->boxes.back().text.rfind("Leírás\r\rA program BMP, PNG és GIF képeket", 0), 0u);
  EXPECT_EQ(Child<QPlainTextEdit>(*form, "mmoInfo")->toPlainText(), log);
}

TEST_F(InputTest, ButtonHintsNameTheirShortcuts) {
  EXPECT_EQ(Child<QPushButton>(*form, "btnOpenImage")->toolTip(),
            "Kép(ek) megnyitása (Ctrl+O)");
  EXPECT_EQ(Child<CaptionButton>(*form, "btnSave")->toolTip(), "TVC sprite(ok) mentése (Ctrl+S)");
  EXPECT_EQ(Child<QPushButton>(*form, "btnBMPExport")->toolTip(), "Export BMP-be (Ctrl+E)");
  EXPECT_EQ(Child<QCheckBox>(*form, "chbFitToScreen")->toolTip(), "Képernyőhöz igazítás (Ctrl+0)");
}

TEST_F(InputTest, OptionsAreRememberedFromOneRunToTheNext) {
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportBin)->click();
  Child<QCheckBox>(*form, "chbWithMask")->setChecked(true);
  Child<QCheckBox>(*form, "chbSaveWidthAndHeight")->setChecked(true);
  Child<QCheckBox>(*form, "chbSaveToOneBinFile")->setChecked(true);
  Child<ColorComboBox>(*form, "cmbTransparentColor")->setCurrentIndex(9);
  Child<QSlider>(*form, "trbRedTolerance")->setValue(201);
  Child<QSlider>(*form, "trbBlackTolerance")->setValue(3);
  Child<QSlider>(*form, "trbStretchSize")->setValue(5);
  Child<QCheckBox>(*form, "chbFitToScreen")->setChecked(true);
  form->resize(1000, 760);
  Open({WriteWhitePicture(folder.File("a.bmp"), 4, 4)});
  Reopen();

  EXPECT_EQ(Child<RadioGroup>(*form, "rgbGraphicsMode")->itemIndex(), kGraphics16);
  EXPECT_EQ(form->currentSettings().graphicsMode, kGraphics16);
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbExportMode")->itemIndex(), kExportBin);
  EXPECT_EQ(form->currentSettings().exportMode, kExportBin);
  EXPECT_TRUE(form->currentSettings().withMask);
  EXPECT_TRUE(form->currentSettings().saveWidthAndHeight);
  EXPECT_TRUE(form->currentSettings().saveToOneBinFile);
  EXPECT_TRUE(Child<ColorComboBox>(*form, "cmbTransparentColor")->isVisible());
  EXPECT_EQ(form->currentSettings().transparentColor, 9);
  EXPECT_EQ(Child<QSlider>(*form, "trbRedTolerance")->value(), 201);
  EXPECT_EQ(form->converterState().colorTolerances[8], 201);
  EXPECT_EQ(form->converterState().colorTolerances[0], 3);
  EXPECT_EQ(ToleranceValues(*form)[0]->text(), "3");
  EXPECT_EQ(Child<QSlider>(*form, "trbStretchSize")->value(), 5);
  EXPECT_TRUE(Child<QCheckBox>(*form, "chbFitToScreen")->isChecked());
  EXPECT_EQ(form->size(), QSize(1000, 760));
  EXPECT_EQ(form->dialogs().folder(), QString::fromStdString(folder.Path().string()));
}

// Every file type of the sprite-layout table comes back after a restart, the C header too.
TEST_F(InputTest, EveryFileTypeIsRememberedFromOneRunToTheNext) {
  for (int item = static_cast<int>(FileTypes().size()) - 1; item >= 0; --item) {
    const int exportMode = FileTypes()[static_cast<std::size_t>(item)].layout->exportMode;
    SCOPED_TRACE(exportMode);
    Child<RadioGroup>(*form, "rgbExportMode")->item(item)->click();
    Reopen();
    EXPECT_EQ(form->currentSettings().exportMode, exportMode);
    EXPECT_TRUE(Child<RadioGroup>(*form, "rgbExportMode")->item(item)->isChecked());
  }
}

TEST_F(InputTest, TheColourEngineDialectAndSheetOptionsAreRemembered) {
  Child<QComboBox>(*form, "cmbAsmSyntax")->setCurrentIndex(2);
  Child<QComboBox>(*form, "cmbMatchMethod")->setCurrentIndex(1);
  Child<QComboBox>(*form, "cmbDither")->setCurrentIndex(kDitherAtkinson);
  Child<QSlider>(*form, "trbDitherStrength")->setValue(40);
  Child<QSpinBox>(*form, "edtFrameWidth")->setValue(16);
  Child<QSpinBox>(*form, "edtFrameHeight")->setValue(8);
  Child<QCheckBox>(*form, "chbDedupe")->setChecked(true);
  Reopen();
  const Settings& settings = form->currentSettings();
  EXPECT_EQ(settings.asmSyntax, 2);
  EXPECT_EQ(settings.matchMethod, kMatchNearest);
  EXPECT_EQ(settings.dither, kDitherAtkinson);
  EXPECT_EQ(settings.ditherStrength, 40);
  EXPECT_EQ(settings.frameWidth, 16);
  EXPECT_EQ(settings.frameHeight, 8);
  EXPECT_TRUE(settings.dedupe);
  // The controls show them, and the sliders rest for the nearest colour.
  EXPECT_EQ(Child<QComboBox>(*form, "cmbAsmSyntax")->currentIndex(), 2);
  EXPECT_EQ(Child<QComboBox>(*form, "cmbMatchMethod")->currentIndex(), 1);
  EXPECT_EQ(Child<QComboBox>(*form, "cmbDither")->currentIndex(), kDitherAtkinson);
  EXPECT_EQ(Child<QSlider>(*form, "trbDitherStrength")->value(), 40);
  EXPECT_TRUE(Child<QSlider>(*form, "trbDitherStrength")->isEnabled());
  EXPECT_EQ(Child<QLabel>(*form, "lblDitherStrengthValue")->text(), "40");
  EXPECT_FALSE(Child<QSlider>(*form, "trbRedTolerance")->isEnabled());
  EXPECT_EQ(Child<QSpinBox>(*form, "edtFrameWidth")->value(), 16);
  EXPECT_EQ(Child<QSpinBox>(*form, "edtFrameHeight")->value(), 8);
  EXPECT_TRUE(Child<QCheckBox>(*form, "chbDedupe")->isChecked());
}

// Each entry of the table takes its whole range back and falls back to its default just
// outside it.
TEST(RememberedTable, EachEntryKeepsItsRangeAndFallsBackOutsideIt) {
  QTemporaryDir folder;
  QSettings store(folder.filePath("k.ini"), QSettings::IniFormat);
  for (const int edge : {0, 1}) {
    for (const Preference<int>& entry : IntPreferences()) {
      store.setValue(entry.key, edge == 0 ? entry.minimum : entry.maximum);
    }
    RememberedOptions read = ReadRemembered(store);
    for (const Preference<int>& entry : IntPreferences()) {
      EXPECT_EQ(entry.field(read), edge == 0 ? entry.minimum : entry.maximum)
          << entry.key.toStdString();
    }
  }
  for (const Preference<int>& entry : IntPreferences()) {
    store.setValue(entry.key, entry.maximum + 1);
  }
  RememberedOptions read = ReadRemembered(store);
  for (const Preference<int>& entry : IntPreferences()) {
    EXPECT_EQ(entry.field(read), entry.fallback) << entry.key.toStdString();
  }
  // The file types reach the largest of the table's items.
  const auto fileType = std::find_if(IntPreferences().begin(), IntPreferences().end(),
                                     [](const auto& entry) { return entry.key == "fileType"; });
  ASSERT_NE(fileType, IntPreferences().end());
  EXPECT_EQ(fileType->maximum, kExportC);
}

TEST_F(InputTest, DamagedOrOutOfRangeValuesFallBackToTheDefaults) {
  form->close();
  form.reset();
  const QString path = TfrmMain::OpenStore()->fileName();
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(
        "[General\ngraphicsMode=7\nfileType=abc\nmask=perhaps\nsizeLine=\xff\xfe\n"
        "transparentColor=-1\nmagnification=33\nfit=2\nlastFolder=/no/such/folder\n"
        "tolerances\\red=9999\ntolerances\\black=12\n\x01\x02garbage=\n"
        "[window]\ngeometry=@ByteArray(nonsense)\n");
  }
  Reopen();
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbGraphicsMode")->itemIndex(), kGraphics4);
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbExportMode")->itemIndex(), kExportAsm);
  EXPECT_FALSE(Child<QCheckBox>(*form, "chbWithMask")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*form, "chbSaveWidthAndHeight")->isChecked());
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbTransparentColor")->currentIndex(), 0);
  EXPECT_EQ(Child<QSlider>(*form, "trbStretchSize")->value(), 1);
  EXPECT_FALSE(Child<QCheckBox>(*form, "chbFitToScreen")->isChecked());
  EXPECT_EQ(form->converterState().colorTolerances[8], 174);
  EXPECT_TRUE(form->dialogs().folder().isEmpty());
  EXPECT_EQ(form->size(), QSize(804, 707));
  EXPECT_TRUE(dialogs->boxes.empty());
}

// A frame size applies when its editing ends: typing "16" does not cut the sheet into
// 1-pixel frames on the way.
TEST_F(InputTest, AFrameSizeAppliesWhenItsEditingEnds) {
  Open({WriteWhitePicture(folder.File("sheet.bmp"), 32, 8)});
  auto* width = Child<QSpinBox>(*form, "edtFrameWidth");
  Child<QSpinBox>(*form, "edtFrameHeight")->setValue(8);
  ASSERT_EQ(form->converterState().selection.size(), 1u);
  width->setFocus();
  width->selectAll();
  QTest::keyClicks(width, "16");
  EXPECT_EQ(form->currentSettings().frameWidth, 0);
  EXPECT_EQ(form->converterState().selection.size(), 1u);
  QTest::keyClick(width, Qt::Key_Return);
  EXPECT_EQ(form->currentSettings().frameWidth, 16);
  EXPECT_EQ(form->converterState().selection.size(), 2u);
  EXPECT_EQ(Child<QLabel>(*form, "lblImageCount")->text(), "2");
}

TEST_F(InputTest, DroppedPicturesOpenInDropOrder) {
  const std::string first = WriteWhitePicture(folder.File("b.bmp"), 6, 5);
  const std::string second = WriteWhitePicture(folder.File("a.bmp"), 4, 4);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                QUrl::fromLocalFile(QString::fromStdString(folder.File("notes.txt"))),
                QUrl::fromLocalFile(QString::fromStdString(second))});
  QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(form.get(), &drop);
  EXPECT_EQ(form->converterState().selection, (std::vector<std::string>{first, second}));
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageBMP")->size(), QSize(6, 5));
  EXPECT_EQ(Child<QLabel>(*form, "lblImageCount")->text(), "2");

  QMimeData text;
  text.setUrls({QUrl::fromLocalFile(QString::fromStdString(folder.File("notes.txt")))});
  QDragEnterEvent refused(QPoint(400, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  refused.ignore();
  QCoreApplication::sendEvent(form.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
}

TEST_F(InputTest, SaveDialogsStartInThePicturesFolderAndABareNameGetsItsExtension) {
  Open({WriteWhitePicture(folder.File("hero.bmp"), 8, 8)});
  EXPECT_EQ(form->dialogs().folder(), QString::fromStdString(folder.Path().string()));
  struct Case {
    SaveDialogKind kind;
    std::string proposed, typed, expected;
  };
  const Case cases[] = {
      {SaveDialogKind::BmpExport, "hero.bmp", "/tmp/x/kep", "/tmp/x/kep.bmp"},
      {SaveDialogKind::Sprite, "hero.bin", "/tmp/x/sprite", "/tmp/x/sprite.bin"},
      {SaveDialogKind::Sprite, "hero.inc", "/tmp/x/sprite.txt", "/tmp/x/sprite.txt"},
      {SaveDialogKind::ColorSample, "", "/tmp/x/szinek", "/tmp/x/szinek.bmp"},
  };
  for (const Case& c : cases) {
    dialogs->saveAnswers.emplace_back(c.typed);
    EXPECT_EQ(form->ui().AskSaveFileName(c.kind, c.proposed), c.expected) << c.typed;
  }
  EXPECT_EQ(form->dialogs().folder(), "/tmp/x");
  EXPECT_STREQ(SaveDialogSetupFor(SaveDialogKind::BmpExport).filter, "BMP kép (*.bmp)");
  EXPECT_STREQ(kOpenDialogFilter,
               "Képek (*.bmp *.png *.gif);;BMP kép (*.bmp);;PNG kép (*.png);;GIF kép (*.gif)");
}

}  // namespace
}  // namespace korvanta::app::testing
