// The window refuses the same hostile names and outputs as the command line, before any dialog
// proposes them, and opens pictures whose file names are not UTF-8.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "app/Dialogs.h"
#include "app/MainForm.h"
#include "app/app_test_support.h"

namespace korvanta::app::testing {
namespace {

const std::string kUnsafeName =
    "A sprite neve nem tartalmazhat mappa-elválasztót vagy vezérlőkaraktert, és nem lehet \".\" "
    "vagy \"..\"! Ebből a névből fájlnév lesz, ezért a mentés elmarad. Név: ";

TEST_F(FormTest, HostileSpriteNamesAreRefusedBeforeAnyDialog) {
  const std::string picture = WriteWhitePicture(folder.File("pic.bmp"), 8, 2);
  Open({picture});
  struct Case {
    std::string typed;
    std::string shown;
  };
  const Case cases[] = {{"../x", "../x"}, {"a/b", "a/b"}, {"a\\b", "a\\b"},
                        {".", "."},       {"..", ".."},   {"a\tb", "a?b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    for (QPushButton* button :
         {static_cast<QPushButton*>(Child<CaptionButton>(*form, "btnSave")),
          static_cast<QPushButton*>(Child<QPushButton>(*form, "btnBMPExport"))}) {
      dialogs->boxes.clear();
      Child<QLineEdit>(*form, "edtSpriteName")->setText(QString::fromUtf8(c.typed.c_str()));
      button->click();
      ASSERT_EQ(dialogs->boxes.size(), 1u);
      EXPECT_EQ(dialogs->boxes[0].text, kUnsafeName + c.shown);
      EXPECT_TRUE(dialogs->saveRequests.empty());
    }
  }
  EXPECT_EQ(folder.Files(), std::vector<std::string>{"pic.bmp"});
}

TEST_F(FormTest, AChosenOutputThatIsAnOpenPictureIsRefused) {
  const std::string first = WriteWhitePicture(folder.File("first.bmp"), 8, 2);
  const std::string second = WriteWhitePicture(folder.File("second.bmp"), 8, 2);
  const std::vector<std::uint8_t> before = ReadBytes(second);
  Open({first, second});
  dialogs->saveAnswers = {second};
  Child<QPushButton>(*form, "btnBMPExport")->click();
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(
      dialogs->boxes[0].text,
      "A kimeneti fájl megegyezik egy megnyitott képpel, ezért a mentés elmarad. Fájl: " + second);
  EXPECT_EQ(ReadBytes(second), before);
}

TEST_F(FormTest, PicturesWhoseNamesAreNotUtf8Open) {
  // "kép.bmp" in Latin-1: the byte E9 alone is not UTF-8.
  const std::string latin1 = folder.File("k\xE9p.bmp");
  std::filesystem::copy_file(WriteWhitePicture(folder.File("plain.bmp"), 8, 2), latin1);
  // The dialog gives the name as Qt shows it, which cannot hold the byte E9; the window finds
  // the file it names all the same.
  const QString shown = QFile::decodeName(QByteArray::fromStdString(latin1));
  ASSERT_EQ(FileSystemPath(shown), latin1);
  Open({FileSystemPath(shown)});
  EXPECT_TRUE(form->converterState().imageLoaded);
  EXPECT_EQ(form->converterState().source.Width(), 8);
}

}  // namespace
}  // namespace korvanta::app::testing
