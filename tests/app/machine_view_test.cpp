// The settings panel's further options and the emulated TVC screen they open.
#include <QAction>
#include <QMouseEvent>
#include <QRadioButton>

#include "app/MachineView.h"
#include "app_test_support.h"
#include "preview/picture_view.h"

namespace korvanta::app::testing {
namespace {

bool SamePixel(RgbPixel a, RgbPixel b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void Trigger(const QObject& form, const char* action) {
  Child<QAction>(form, action)->trigger();
}

// Each item of the menu writes its own field of the settings the commands take.
TEST_F(FormTest, MoreOptionsMenuSetsTheSettingsItNames) {
  Trigger(*form, "mniCompressZx0");
  Trigger(*form, "mniCompressBundle");
  Trigger(*form, "mniPaletteBeside");
  Trigger(*form, "mniUnpackerBeside");
  Trigger(*form, "mniPreShifted");
  Trigger(*form, "mniFlip_hv");
  Settings settings = form->currentSettings();
  EXPECT_EQ(settings.compression, kCompressZx0);
  EXPECT_TRUE(settings.compressBundle);
  EXPECT_TRUE(settings.paletteBesideSprite);
  EXPECT_TRUE(settings.unpackerBeside);
  EXPECT_TRUE(settings.preShifted);
  EXPECT_EQ(settings.flip, "hv");
  Trigger(*form, "mniCompressNone");
  Trigger(*form, "mniFlipNone");
  settings = form->currentSettings();
  EXPECT_EQ(settings.compression, kCompressNone);
  EXPECT_EQ(settings.flip, "");
  // Packing's own items wait for packing; Graphics 16 has no palette file to write.
  EXPECT_FALSE(Child<QAction>(*form, "mniUnpackerBeside")->isEnabled());
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  EXPECT_FALSE(Child<QAction>(*form, "mniPaletteBeside")->isEnabled());
}

// The copies the menu asks for go into the window's save too: a file per copy, named after the
// picture and the copy, and no file of the sprite as it is.
TEST_F(FormTest, MoreOptionsMenuCopiesReachTheSave) {
  Open({WritePicture(folder.File("walk.bmp"), 8, 2,
                     [](int x, int) { return x % 2 ? Rgb(255, 255, 255) : Rgb(255, 0, 0); })});
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics4)->click();
  Child<RadioGroup>(*form, "rgbExportMode")->item(kExportBin)->click();
  Trigger(*form, "mniPreShifted");
  Trigger(*form, "mniFlip_h");
  Child<CaptionButton>(*form, "btnSave")->click();
  for (const std::string turn : {"", "_h"}) {
    for (int phase = 0; phase < 4; ++phase) {
      const std::string file = folder.File("walk" + turn + "_s" + std::to_string(phase) + ".bin");
      ASSERT_TRUE(std::filesystem::exists(file)) << file;
      // 8 pixels: two bytes a row, one more for the phases; two rows.
      EXPECT_EQ(std::filesystem::file_size(file), 6u) << file;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder.File("walk.bin")));
}

// The converted sprite stands on the emulated screen where the mouse puts it: on a byte's
// first pixel without the pre-shifted copies, at the very pixel with them, in the preview's
// colours; the view follows a change of the graphics mode.
TEST_F(FormTest, MachineViewDrawsTheSpriteWhereItIsDragged) {
  Open({WritePicture(folder.File("red.bmp"), 8, 4, [](int, int) { return Rgb(255, 0, 0); })});
  Trigger(*form, "mniMachineView");
  auto* view = form->findChild<MachineView*>("dlgMachineView");
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isVisible());
  auto* screen = Child<preview::PictureView>(*view, "imgMachineScreen");
  const auto press = [&](int x, int y) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(x, y), QPointF(x, y), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(screen, &event);
  };
  // Graphics 16 over the plain black screen: 128 pixels across the 512, 2 to a byte.
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics16)->click();
  const RgbPixel sprite = form->converterState().preview.DisplayColor(0, 0);
  press(4 * 5 + 1, 2 * 10);
  EXPECT_EQ(view->spriteX(), 4);
  EXPECT_EQ(view->spriteY(), 10);
  EXPECT_TRUE(SamePixel(view->screen().DisplayColor(4 * 4, 2 * 10), sprite));
  EXPECT_FALSE(SamePixel(view->screen().DisplayColor(4 * 4 - 1, 2 * 10), sprite));
  EXPECT_NE(Child<QLabel>(*view, "lblMachineReport")->text().indexOf("T-ciklus"), -1);

  Trigger(*form, "mniPreShifted");
  press(4 * 5 + 1, 2 * 10);
  EXPECT_EQ(view->spriteX(), 5);
  EXPECT_TRUE(SamePixel(view->screen().DisplayColor(4 * 5, 2 * 10), sprite));
  EXPECT_FALSE(SamePixel(view->screen().DisplayColor(4 * 5 - 1, 2 * 10), sprite));

  // Past the right edge the sprite stops where it still fits: its pre-shifted copies are a
  // byte wider, 5 bytes of the line's 64, the last pixel of the last byte unused.
  press(511, 0);
  EXPECT_EQ(view->spriteX(), 59 * 2 + 1);

  // Graphics 4 without the copies: 4 pixels to a byte, each 2 screen pixels wide.
  Trigger(*form, "mniPreShifted");
  Child<RadioGroup>(*form, "rgbGraphicsMode")->item(kGraphics4)->click();
  press(2 * 10 + 1, 0);
  EXPECT_EQ(view->spriteX(), 8);
}

// A picture larger than a sprite may be becomes a whole screen of the mode, or a cassette
// that shows it, through the menu's two items and their dialogs.
TEST_F(FormTest, ScreenAndCassetteFromAPictureOfAnySize) {
  const std::string photo = WritePicture(folder.File("photo.bmp"), 1000, 600, [](int x, int y) {
    return Rgb(x % 256, y % 256, (x + y) % 256);
  });
  dialogs->openAnswers.emplace_back(std::vector<std::string>{photo});
  dialogs->saveAnswers = {folder.File("title.inc")};
  Trigger(*form, "mniScreen");
  ASSERT_EQ(dialogs->saveRequests.back().first, SaveDialogKind::Screen);
  EXPECT_NE(ReadBytes(folder.File("title.inc")).size(), 0u);
  EXPECT_EQ(ReadBytes(folder.File("title.png")).size() > 0, true);

  dialogs->openAnswers.emplace_back(std::vector<std::string>{photo});
  dialogs->saveAnswers = {folder.File("title.cas")};
  Trigger(*form, "mniCassette");
  const std::vector<std::uint8_t> cas = ReadBytes(folder.File("title.cas"));
  ASSERT_GT(cas.size(), 0x90u + 15360u);
  EXPECT_EQ(cas[0], 0x11);  // a non-buffered cassette file
  EXPECT_EQ(cas[0x81], 0x01);  // holding a program
}

}  // namespace
}  // namespace korvanta::app::testing
