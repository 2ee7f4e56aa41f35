// The window in English and in Hungarian: the switch both ways, the language of the start, and
// files that do not change with the language.
#include "app/Language.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app_test_support.h"

namespace korvanta::app::testing {
namespace {

struct Captions {
  QString open, save, footer, fitToScreen, fileType, binary, redCorrection, openHint, firstLine;
};

Captions CaptionsOf(const TfrmMain& form) {
  return {Child<QPushButton>(form, "btnOpenImage")->text(),
          Child<CaptionButton>(form, "btnSave")->caption(),
          Child<QLabel>(form, "lblFooter")->text(),
          Child<QCheckBox>(form, "chbFitToScreen")->text(),
          Child<RadioGroup>(form, "rgbExportMode")->title(),
          Child<RadioGroup>(form, "rgbExportMode")->item(1)->text(),
          Child<QSlider>(form, "trbRedTolerance")
              ->parentWidget()
              ->findChild<QLabel*>("lblRedTolerance")
              ->text(),
          Child<QPushButton>(form, "btnOpenImage")->toolTip(),
          Child<QPlainTextEdit>(form, "mmoInfo")->document()->firstBlock().text()};
}

void ExpectCaptions(const TfrmMain& form, const Captions& expected) {
  const Captions shown = CaptionsOf(form);
  EXPECT_EQ(shown.open, expected.open);
  EXPECT_EQ(shown.save, expected.save);
  EXPECT_EQ(shown.footer, expected.footer);
  EXPECT_EQ(shown.fitToScreen, expected.fitToScreen);
  EXPECT_EQ(shown.fileType, expected.fileType);
  EXPECT_EQ(shown.binary, expected.binary);
  EXPECT_EQ(shown.redCorrection, expected.redCorrection);
  EXPECT_EQ(shown.openHint, expected.openHint);
  EXPECT_EQ(shown.firstLine, expected.firstLine);
}

const Captions kHungarian = {"Kép(ek) megnyitása",
                             "TVC sprite(ok)\n mentése",
                             "TVC sprite konverter",
                             "képernyőhöz igazítás",
                             "File típus",
                             "bináris (.bin)",
                             "Piros korrekció",
                             "Kép(ek) megnyitása (Ctrl+O)",
                             "Leírás"};
const Captions kEnglish = {
    "Open picture(s)", "Save TVC\nsprite(s)", "TVC sprite converter", "fit to screen",
    "File type",        "binary (.bin)",       "Red correction",       "Open picture(s) (Ctrl+O)",
    "Description"};

// Every test leaves the application in Hungarian, as the other window tests expect.
class LanguageTest : public FormTest {
 protected:
  void TearDown() override {
    SetApplicationLanguage(Language::Hungarian);
    FormTest::TearDown();
  }
  void Switch() {
    Child<QPushButton>(*form, "btnLanguage")->click();
    QCoreApplication::processEvents();
  }
};

TEST_F(LanguageTest, TheSwitchChangesCaptionsHintsDescriptionAndStatusLinesBothWays) {
  ExpectCaptions(*form, kHungarian);
  EXPECT_EQ(Child<QPushButton>(*form, "btnLanguage")->text(), "English");

  Switch();
  EXPECT_EQ(CurrentLanguage(), Language::English);
  ExpectCaptions(*form, kEnglish);
  EXPECT_EQ(Child<QPushButton>(*form, "btnLanguage")->text(), "Magyar");
  // The check boxes grow (or shrink their font) until the English caption shows whole.
  EXPECT_GE(Child<QCheckBox>(*form, "chbWithMask")->width(),
            Child<QCheckBox>(*form, "chbWithMask")->sizeHint().width());
  Open({WriteWhitePicture(folder.File("ship.bmp"), 8, 4)});
  EXPECT_THAT(MemoLines().front(), ::testing::StartsWith("Loaded: "));
  // The colour lists keep the Hungarian names the core reads.
  EXPECT_EQ(Child<ColorComboBox>(*form, "cmbTransparentColor")->itemText(0), "Fekete");

  Switch();
  EXPECT_EQ(CurrentLanguage(), Language::Hungarian);
  Captions hungarianAfterOpen = kHungarian;
  hungarianAfterOpen.firstLine = QString::fromStdString(MemoLines().front());
  ExpectCaptions(*form, hungarianAfterOpen);
  // The status line written in English stays; the next one is Hungarian.
  Open({WriteWhitePicture(folder.File("ship.bmp"), 8, 4)});
  EXPECT_THAT(MemoLines().front(), ::testing::StartsWith("Betöltve: "));
}

TEST_F(LanguageTest, TheCoresBoxesAreShownInEnglish) {
  Switch();
  Open({WriteJpegInBmpPicture(folder.File("photo.bmp"), 4, 4)});
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].kind, "Warning");
  EXPECT_THAT(dialogs->boxes[0].text, ::testing::StartsWith("Invalid picture format! "));
}

TEST_F(LanguageTest, KorvantaLangEnStartsInEnglish) {
  qputenv("KORVANTA_LANG", "en");
  ScriptedDialogs* englishDialogs = nullptr;
  auto scripted = std::make_unique<ScriptedDialogs>();
  englishDialogs = scripted.get();
  TfrmMain english(std::move(scripted));
  qputenv("KORVANTA_LANG", "hu");
  EXPECT_EQ(CurrentLanguage(), Language::English);
  ExpectCaptions(english, kEnglish);
  english.ShowDescription();
  ASSERT_EQ(englishDialogs->boxes.size(), 1u);
  EXPECT_THAT(englishDialogs->boxes[0].text, ::testing::StartsWith("Description\r\rThe program "));
}

TEST_F(LanguageTest, ASaveWritesTheSameBytesInBothLanguages) {
  const std::string picture = WritePicture(folder.File("ship.bmp"), 8, 4, [](int x, int y) {
    return (x + y) % 3 == 0 ? Rgb(255, 0, 0) : Rgb(0, 0, 0);
  });
  std::vector<std::vector<std::uint8_t>> saved;
  for (const char* name : {"hu.inc", "en.inc"}) {
    Open({picture});
    Child<QLineEdit>(*form, "edtSpriteName")->setText("Hajó");
    dialogs->saveAnswers = {folder.File(name)};
    Child<CaptionButton>(*form, "btnSave")->click();
    saved.push_back(ReadBytes(folder.File(name)));
    Switch();
  }
  ASSERT_FALSE(saved[0].empty());
  EXPECT_EQ(saved[0], saved[1]);
  const std::string text(saved[1].begin(), saved[1].end());
  EXPECT_NE(text.find("Haj"), std::string::npos);
}

}  // namespace
}  // namespace korvanta::app::testing
