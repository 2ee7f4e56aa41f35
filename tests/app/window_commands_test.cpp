// The window's commands: what they pass to the core from the controls, what they bring back
// into the controls, and how an error that no command handles is reported.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

#include "app_test_support.h"
#include "convert/pass/conversion.h"
#include "convert/pictures/load_picture.h"
#include "export/save_driver.h"
#include "support/scripted_ui.h"
#include "support/shown_texts.h"

namespace korvanta::app::testing {
namespace {

using ::testing::ElementsAre;

// Black, white, red and cyan in turn: the Graphics 4 palette Fekete, Fehér, Piros, Cián.
std::string WriteFourColours(const std::string& path) {
  return WritePicture(path, 8, 2, [](int x, int) {
    const RgbPixel colours[4] = {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 0, 0),
                                 Rgb(0, 255, 255)};
    return colours[x % 4];
  });
}

TEST_F(FormTest, SavedBytesFollowThePaletteListsArrangement) {
  const std::string picture = WriteFourColours(folder.File("four.bmp"));
  Open({picture});
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportBin)->click();
  ASSERT_EQ(Child<ColorComboBox>(*form, "cmbColor0")->itemText(1), "Fehér");

  Child<CaptionButton>(*form, "btnSave")->click();
  const std::vector<std::uint8_t> asFound = ReadBytes(folder.File("four.bin"));
  ASSERT_FALSE(asFound.empty());

  // Swap slots 0 and 1 in the lists, as the user would before saving.
  Child<ColorComboBox>(*form, "cmbColor0")->setCurrentIndex(1);
  Child<ColorComboBox>(*form, "cmbColor1")->setCurrentIndex(0);
  Child<CaptionButton>(*form, "btnSave")->click();
  const std::vector<std::uint8_t> swapped = ReadBytes(folder.File("four.bin"));
  EXPECT_NE(swapped, asFound);

  // The same arrangement given to the core directly writes the same bytes.
  TempFolder direct;
  ConverterState state;
  Settings settings;
  testing_support::ScriptedUi ui;
  settings.exportMode = kExportBin;
  state.selection = {picture};
  ASSERT_TRUE(LoadBmpFile(state, settings, ui, picture, 0));
  settings.paletteSelection = {1, 0, 2, 3};
  settings.binaryOutputFolder = direct.Path().string() + "/";
  SaveSprites(state, settings, ui, false);
  EXPECT_EQ(swapped, ReadBytes(direct.File("four.bin")));

  // Two lists on the same entry: the warning, and nothing written.
  std::filesystem::remove(folder.File("four.bin"));
  Child<ColorComboBox>(*form, "cmbColor1")->setCurrentIndex(1);
  Child<CaptionButton>(*form, "btnSave")->click();
  ASSERT_FALSE(dialogs->boxes.empty());
  EXPECT_EQ(dialogs->boxes.back().kind, "Warning");
  EXPECT_EQ(dialogs->boxes.back().text, shown::kDuplicatePalette);
  EXPECT_FALSE(std::filesystem::exists(folder.File("four.bin")));
}

TEST_F(FormTest, TrseSaveSwitchesTheFileTypeVisibly) {
  Open({WriteWhitePicture(folder.File("ship.bmp"), 8, 8)});
  dialogs->yesNoAnswers = {false};
  Child<CaptionButton>(*form, "btnSaveTRSEGameEnginSprite")->click();
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbExportMode")->itemIndex(), kExportMaskBin);
  EXPECT_TRUE(Child<RadioGroup>(*form, "rgbExportMode")->item(kExportMaskBin)->isChecked());
  EXPECT_EQ(Child<RadioGroup>(*form, "rgbExportMode")->item(kExportMaskBin)->text(),
            "maszk + sprite (.bin)");
  EXPECT_FALSE(Child<QCheckBox>(*form, "chbSaveToOneBinFile")->isHidden());
  ASSERT_FALSE(dialogs->boxes.empty());
  EXPECT_EQ(dialogs->boxes.back().kind, "Confirm");
  EXPECT_FALSE(std::filesystem::exists(folder.File("ship.bin")));

  Child<CaptionButton>(*form, "btnSaveTRSEGameEnginSprite")->click();  // confirmed this time
  const std::vector<std::uint8_t> bytes = ReadBytes(folder.File("ship.bin"));
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_THAT(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 3), ElementsAre(1, 2, 8));
  EXPECT_EQ(MemoLines().front(), "ship mentése kész.");
}

TEST_F(FormTest, AssemblerSaveUsesTheTypedNameAndShowsItAgainAfterwards) {
  Open({WriteWhitePicture(folder.File("alpha.bmp"), 8, 4),
        WriteWhitePicture(folder.File("beta.bmp"), 8, 4)});
  Child<QLineEdit>(*form, "edtSpriteName")->setText("Hero Ship");
  dialogs->saveAnswers = {folder.File("out.inc")};
  Child<CaptionButton>(*form, "btnSave")->click();
  ASSERT_EQ(dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(dialogs->saveRequests[0].first, SaveDialogKind::Sprite);
  EXPECT_EQ(dialogs->saveRequests[0].second, "Hero_Ship.inc");
  EXPECT_TRUE(std::filesystem::exists(folder.File("out.inc")));
  EXPECT_EQ(MemoLines().front(), "out.inc mentése kész.");
  // The second picture's load named it "beta" for its label; the field shows the typed text
  // again, so a second save labels the first picture as the first one did.
  EXPECT_EQ(Child<QLineEdit>(*form, "edtSpriteName")->text(), "Hero Ship");
  EXPECT_EQ(form->currentSettings().spriteName, "Hero Ship");
  const std::vector<std::uint8_t> first = ReadBytes(folder.File("out.inc"));
  dialogs->saveAnswers = {folder.File("again.inc")};
  Child<CaptionButton>(*form, "btnSave")->click();
  EXPECT_EQ(ReadBytes(folder.File("again.inc")), first);
}

TEST_F(FormTest, BmpExportAndColourSampleGoThroughTheirDialogs) {
  Open({WriteWhitePicture(folder.File("pic.bmp"), 33, 7)});
  dialogs->saveAnswers = {folder.File("export.bmp")};
  Child<QPushButton>(*form, "btnBMPExport")->click();
  ASSERT_EQ(dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(dialogs->saveRequests[0].first, SaveDialogKind::BmpExport);
  EXPECT_EQ(dialogs->saveRequests[0].second, "pic.bmp");
  EXPECT_EQ(MemoLines().front(), "export.bmp exportálva");
  EXPECT_EQ(ReadBytes(folder.File("export.bmp")).size(), 54u + 100u * 7u);

  dialogs->saveAnswers = {folder.File("colours.bmp")};
  Child<QAction>(*form, "mniSaveTVCColorTemplateBMP")->trigger();
  ASSERT_EQ(dialogs->saveRequests.size(), 2u);
  EXPECT_EQ(dialogs->saveRequests[1].first, SaveDialogKind::ColorSample);
  EXPECT_EQ(dialogs->saveRequests[1].second, "TVC-szinek.bmp");
  EXPECT_EQ(ReadBytes(folder.File("colours.bmp")).size(), 24054u);
  EXPECT_EQ(Child<preview::PictureView>(*form, "imgTVCColorsTemplateBMP")->bitmap()->Width(), 160);
}

TEST_F(FormTest, DrawCodeAndTheHiddenButtonsReachTheirCommands) {
  Open({WriteWhitePicture(folder.File("ship.bmp"), 8, 8)});
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<QCheckBox>(*form, "chbWithMask")->click();
  ASSERT_FALSE(Child<QPushButton>(*form, "btnSaveAsmSprite")->isHidden());
  dialogs->saveAnswers = {folder.File("draw.asm")};
  Child<QPushButton>(*form, "btnSaveAsmSprite")->click();
  EXPECT_EQ(dialogs->saveRequests.back().second, "ship.asm");
  EXPECT_TRUE(std::filesystem::exists(folder.File("draw.asm")));
  EXPECT_EQ(MemoLines().front(), "draw.asm mentése kész.");

  dialogs->saveAnswers = {folder.File("chars.inc")};
  Child<QPushButton>(*form, "btnSaveDefChar")->click();
  ASSERT_FALSE(dialogs->boxes.empty());
  EXPECT_EQ(dialogs->boxes.back().kind, "Question");
  EXPECT_TRUE(std::filesystem::exists(folder.File("chars.inc")));

  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(folder.Path().string())));
  Child<QPushButton>(*form, "btnTest")->click();
  QDir::setCurrent(previous);
  EXPECT_TRUE(std::filesystem::exists(folder.File("TunnelData.asm")));
  EXPECT_EQ(dialogs->boxes.size(), 1u);
}

TEST_F(FormTest, AnUnhandledErrorEndsInTheErrorBoxAndTheWindowGoesOn) {
  // The colour sample command has no error handler of its own.
  dialogs->saveAnswers = {folder.File("no-such-folder/colours.bmp")};
  Child<QAction>(*form, "mniSaveTVCColorTemplateBMP")->trigger();
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].kind, "ErrorBox");
  ASSERT_FALSE(dialogs->boxes[0].text.empty());
  EXPECT_LE(static_cast<unsigned char>(dialogs->boxes[0].text.back()), '.');

  // Nor has the tunnel command, which writes into the current folder.
  const QString previous = QDir::currentPath();
  {
    TempFolder gone;
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(gone.Path().string())));
  }
  Child<QPushButton>(*form, "btnTest")->click();
  QDir::setCurrent(previous);
  ASSERT_EQ(dialogs->boxes.size(), 2u);
  EXPECT_EQ(dialogs->boxes[1].kind, "ErrorBox");

  Open({WriteWhitePicture(folder.File("after.bmp"), 4, 4)});
  EXPECT_THAT(MemoLines(), ElementsAre("Betöltve: BMP 4x4 pixel, 24 bit"));
}

// A save of several pictures reports its progress to the dialog; cancelled there, it writes
// none of its files and says so, and the dialog is closed either way.
TEST_F(FormTest, ACancelledSaveWritesNoFile) {
  Open({WriteWhitePicture(folder.File("a.bmp"), 8, 4), WriteWhitePicture(folder.File("b.bmp"), 8, 4),
        WriteWhitePicture(folder.File("c.bmp"), 8, 4)});
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportBin)->click();
  dialogs->cancelAtProgress = 1;
  dialogs->yesNoAnswers = {true};
  Child<CaptionButton>(*form, "btnSave")->click();
  EXPECT_FALSE(std::filesystem::exists(folder.File("a.bin")));
  EXPECT_FALSE(std::filesystem::exists(folder.File("b.bin")));
  EXPECT_EQ(dialogs->progress, (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}}));
  EXPECT_EQ(MemoLines().front(), "A mentés megszakítva, egy fájl sem lett kiírva.");
  EXPECT_EQ(dialogs->progressEnded, 1);

  dialogs->cancelAtProgress.reset();
  dialogs->progress.clear();
  dialogs->yesNoAnswers = {true};
  Child<CaptionButton>(*form, "btnSave")->click();
  EXPECT_TRUE(std::filesystem::exists(folder.File("c.bin")));
  EXPECT_EQ(dialogs->progress,
            (std::vector<std::pair<std::size_t, std::size_t>>{{1, 3}, {2, 3}}));
  EXPECT_EQ(dialogs->progressEnded, 2);
}

}  // namespace
}  // namespace korvanta::app::testing
