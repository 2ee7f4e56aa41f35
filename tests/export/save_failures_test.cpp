// The save when something goes wrong: a full disk, a folder it may not write, the first
// picture gone or refused since it was opened; a failed save leaves no file.
#include "export/save_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "convert/pictures/load_picture.h"
#include "core/errors.h"
#include "export/asm_syntax.h"
#include "export/export_test_support.h"
#include "export/save_test_fixture.h"
#include "export/zx0_unpacker.h"
#include "support/shown_texts.h"

namespace korvanta {
namespace {

using namespace save_test;

// --- failures ------------------------------------------------------------------------------

TEST_F(SaveDriver, FullDiskStopsTheSaveWritesNothingAndClosesTheOutput) {
  const int before = testing::OpenDescriptorsOn("/dev/full");
  Open({a_, c_});
  ui_.saveAnswer = "/dev/full";
  EXPECT_EQ(Save(), (std::vector<UiCall>{{"save-dialog", "Hero.inc"},
                                         IoFailure("Megtelt a lemez: /dev/full")}));
  EXPECT_EQ(testing::OpenDescriptorsOn("/dev/full"), before);

  // The binary save of a, c and hero, where c.bin lands on the full disk.
  const std::string hero = testing::WriteIndexedBmp(dir_, "hero.bmp", kPictureHero);
  std::filesystem::create_symlink("/dev/full", dir_ / "c.bin");
  settings_.exportMode = kExportBin;
  Open({a_, c_, hero});
  EXPECT_EQ(Save(), (std::vector<UiCall>{Confirm(3, false), Status("a"),
                                         IoFailure("Megtelt a lemez: " + dir_ / "c.bin")}));
  // a.bin was finished before the failure; the save is taken back whole.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "a.bin"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "hero.bin"));
  EXPECT_EQ(testing::OpenDescriptorsOn("/dev/full"), before);
}

TEST_F(SaveDriver, ReadOnlyFolderGivesAccessDenied) {
  const bool root = ::geteuid() == 0;
  // Readable by everyone (the pictures are read again), writable by no one but root.
  namespace fs = std::filesystem;
  for (const std::string& picture : {a_, c_}) {
    fs::permissions(picture,
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  fs::permissions(dir_.Path(), fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  if (!root && ::access(dir_.Path().c_str(), W_OK) == 0) {
    GTEST_SKIP() << "cannot make a folder unwritable here";
  }
  Open({a_, c_});
  const auto saveAsNobody = [&] {
    // Root writes anywhere; an unprivileged user meets the folder's permissions.
    if (root) {
      ASSERT_EQ(::seteuid(65534), 0);
    }
    Save();
    if (root) {
      ASSERT_EQ(::seteuid(0), 0);
    }
  };
  ui_.saveAnswer = dir_ / "out.inc";
  saveAsNobody();
  EXPECT_EQ(ui_.calls,
            (std::vector<UiCall>{{"save-dialog", "Hero.inc"},
                                 IoFailure("Nincs jog a fájl írásához: " + dir_ / "out.inc")}));
  settings_.exportMode = kExportMaskBin;
  saveAsNobody();
  EXPECT_EQ(ui_.calls,
            (std::vector<UiCall>{Confirm(2, false),
                                 IoFailure("Nincs jog a fájl írásához: " + dir_ / "a.bin")}));
  EXPECT_EQ(dir_.Files(), (std::vector<std::string>{"a.bmp", "b.bmp", "c.bmp"}));
}

// --- the first picture is read again at every save --------------------------------------------

TEST_F(SaveDriver, SecondSaveWritesTheFirstPictureAgainNotTheLastLoaded) {
  settings_.exportMode = kExportBin;
  Open({a_, b_, c_});
  Save();  // leaves c loaded; the field shows again what was typed
  ASSERT_EQ(settings_.spriteName, "Hero");
  settings_.saveToOneBinFile = true;
  settings_.spriteName = "Both";
  Save();
  EXPECT_EQ(File("Both.bin"), kSpriteA + kSpriteC);
}

TEST_F(SaveDriver, AfterARefusedLastPictureTheFirstIsStillSavedUnderTheTypedName) {
  Open({a_, b_});
  ui_.saveAnswer = dir_ / "first.inc";
  Save();  // b is refused last: the source picture is empty afterwards
  settings_.spriteName = "Hero";
  ui_.saveAnswer = dir_ / "second.inc";
  Save();
  EXPECT_EQ(testing::ReadText(dir_ / "second.inc"),
            Crlf({";{Hero 1-2", Db("Hero", "83,64"), Db("", "204,12"), "",
                  Db("HeroPalette", "0,1,4,5 ;palette -I-G-R-B"), ""}) +
                Crlf({";}"}));
}

// A save writes the pictures as they were opened (each file is decoded once, at the open),
// even when the first file has gone since: what the user saw is what is saved.
TEST_F(SaveDriver, FirstPictureGoneSinceOpeningIsSavedAsOpened) {
  settings_.exportMode = kExportBin;
  Open({a_, c_});
  const std::vector<UiCall> calls = Save();
  const Bytes first = File("a.bin");
  const Bytes third = File("c.bin");
  std::filesystem::remove(dir_ / "a.bin");
  std::filesystem::remove(dir_ / "c.bin");
  std::filesystem::remove(a_);
  EXPECT_EQ(Save(), calls);
  EXPECT_EQ(File("a.bin"), first);
  EXPECT_EQ(File("c.bin"), third);
}

TEST_F(SaveDriver, ReadingAgainKeepsThePaletteAsTheUserArrangedIt) {
  // 24-bit black, red, green, white: slots 0..3 in that order. The user swaps red and green.
  const std::string path = dir_ / "rgb.bmp";
  const std::uint32_t colours[] = {0x000000, 0xFF0000, 0x00FF00, 0xFFFFFF};
  testing::WriteBytes(path,
                      testing::EncodeTestBmp(24, 4, 1, [&](int x, int) { return colours[x]; }));
  settings_.exportMode = kExportBin;
  Open({path});
  ASSERT_EQ(state_.paletteSlots, (PaletteSlots{0, 10, 12, 15}));
  settings_.paletteSelection = {0, 2, 1, 3};
  Save();
  EXPECT_EQ(File("rgb.bin"), (Bytes{4 + 32 + 17}));  // red in slot 2, green in slot 1
  std::filesystem::remove(dir_ / "rgb.bin");
  Save();
  EXPECT_EQ(File("rgb.bin"), (Bytes{4 + 32 + 17}));
}

}  // namespace
}  // namespace korvanta
