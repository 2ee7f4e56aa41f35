// The window saves what it shows: a sheet's save leaves the source pane on the picture the
// preview shows, a file changed on disk since the open is opened again before anything is
// written, and a palette is never saved over an open picture.
#include <QAction>
#include <QSpinBox>
#include <chrono>
#include <filesystem>

#include "app_test_support.h"
#include "core/output_paths.h"

namespace korvanta::app::testing {
namespace {

const RgbPixel kRed = Rgb(255, 0, 0);
const RgbPixel kBlue = Rgb(0, 0, 255);

std::string WriteHalves(const std::string& path, RgbPixel left, RgbPixel right) {
  return WritePicture(path, 8, 2, [&](int x, int) { return x < 4 ? left : right; });
}

TEST_F(FormTest, ASheetsSaveLeavesTheSourcePaneOnThePicturePreviewed) {
  Child<QSpinBox>(*form, "edtFrameWidth")->setValue(4);
  Child<QSpinBox>(*form, "edtFrameHeight")->setValue(2);
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportBin)->click();
  Open({WriteHalves(folder.File("sheet.bmp"), kRed, kBlue)});
  ASSERT_EQ(form->converterState().selection.size(), 2u);
  ASSERT_EQ(form->converterState().source.DisplayColor(0, 0), kRed);

  Child<QPushButton>(*form, "btnSave")->click();
  ASSERT_TRUE(std::filesystem::exists(folder.File("sheet_2.bin")));
  // The preview shows the sheet; so does the source pane, not the last frame saved.
  const Bitmap& source = form->converterState().source;
  const Bitmap& preview = form->converterState().preview;
  EXPECT_EQ(source.Width(), preview.Width());
  EXPECT_EQ(source.Height(), preview.Height());
  EXPECT_EQ(source.DisplayColor(0, 0), kRed);
  EXPECT_EQ(source.DisplayColor(source.Width() - 1, 0), kBlue);
  EXPECT_EQ(Child<preview::PictureView>(*form, "ImageBMP")->size(),
            QSize(preview.Width(), preview.Height()));
}

TEST_F(FormTest, AFileChangedOnDiskSinceTheOpenIsOpenedAgainBeforeAnySave) {
  struct Case {
    const char* name;
    bool replaced;  // a new file renamed over the old one, else rewritten in place
  };
  for (const Case c : {Case{"renamed over", true}, Case{"rewritten", false}}) {
    SCOPED_TRACE(c.name);
    const std::string picture = WriteHalves(folder.File("pic.bmp"), kRed, kRed);
    Open({picture});
    ASSERT_EQ(form->converterState().preview.DisplayColor(0, 0), kRed);
    if (c.replaced) {
      WriteHalves(folder.File("new.bmp"), kBlue, kBlue);
      std::filesystem::rename(folder.File("new.bmp"), picture);
    } else {
      const auto before = std::filesystem::last_write_time(picture);
      WriteHalves(picture, kBlue, kBlue);
      std::filesystem::last_write_time(picture, before + std::chrono::seconds(2));
    }
    dialogs->boxes.clear();
    dialogs->saveAnswers = {folder.File("out.inc")};
    Child<QPushButton>(*form, "btnSave")->click();
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].kind, "Warning");
    EXPECT_EQ(dialogs->boxes[0].text,
              "A fájl megváltozott a megnyitása óta, ezért újra be lett töltve. A mentés "
              "elmarad: nézd meg az előnézetet, és mentsd újra. Fájl: pic.bmp");
    EXPECT_FALSE(std::filesystem::exists(folder.File("out.inc")));
    // In view: the new picture, its palette and its status line.
    EXPECT_EQ(form->converterState().preview.DisplayColor(0, 0), kBlue);
    EXPECT_EQ(Child<ColorComboBox>(*form, "cmbColor0")->currentText(), "Kék");
    EXPECT_EQ(MemoLines().front(), "Betöltve: BMP 8x2 pixel, 24 bit");

    // Saved again, it writes what is shown.
    Child<QPushButton>(*form, "btnSave")->click();
    const std::vector<std::uint8_t> bytes = ReadBytes(folder.File("out.inc"));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("DB"), std::string::npos);
    EXPECT_EQ(MemoLines().front(), "out.inc mentése kész.");
    std::filesystem::remove(folder.File("out.inc"));
  }
}

TEST_F(FormTest, APaletteIsNeverSavedOverAnOpenPicture) {
  const std::string picture = WriteHalves(folder.File("p.bmp"), kRed, kBlue);
  const std::vector<std::uint8_t> before = ReadBytes(picture);
  Open({picture});
  dialogs->paletteAnswers.emplace_back(picture);
  Child<QAction>(*form, "mniSavePalette")->trigger();
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].kind, "Warning");
  EXPECT_EQ(dialogs->boxes[0].text, Message(kOutputIsPictureWarning, picture).Hungarian());
  EXPECT_EQ(ReadBytes(picture), before);
}

}  // namespace
}  // namespace korvanta::app::testing
