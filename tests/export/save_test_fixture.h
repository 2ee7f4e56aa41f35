#pragma once
// The save tests' pictures, their bytes worked out by hand, and a fixture that opens them as the
// window opens them and saves them through SaveSprites, recording the user interface calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/pictures/load_picture.h"
#include "export/export_test_support.h"
#include "export/save_driver.h"
#include "support/shown_texts.h"

namespace korvanta::save_test {

using testing::Bytes;
using testing::operator+;
using testing::TempDir;
using testing::UiCall;

// Picture a, 6x2 in Graphics 4 (colour indexes are the slots), and its bytes worked out by hand.
inline const std::vector<std::vector<int>> kPictureA = {{0, 1, 2, 3, 0, 1}, {3, 3, 0, 0, 2, 2}};
inline const Bytes kSpriteA = {83, 64, 204, 12};
inline const Bytes kMaskA = {136, 136, 51, 0};
inline const Bytes kMaskSpriteA = {136, 83, 136, 64, 51, 204, 0, 12};
// Picture c, 3x1.
inline const std::vector<std::vector<int>> kPictureC = {{1, 0, 3}};
inline const Bytes kSpriteC = {162};
inline const Bytes kMaskC = {68};
inline const Bytes kMaskSpriteC = {68, 162};
// The picture of the Hero example, 10x2.
inline const std::vector<std::vector<int>> kPictureHero = {{0, 0, 0, 0, 1, 1, 0, 0, 2, 0},
                                                    {3, 3, 3, 3, 0, 0, 0, 0, 0, 3}};
inline const Bytes kMaskSpriteHero = {255, 0, 51, 192, 68, 8, 0, 255, 255, 0, 136, 68};

inline const std::string kFailed = shown::kSaveFailed;

inline Bytes AsBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Lines ended by CR LF, as the include file holds them.
inline std::string Crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A DB line whose label is padded to the 21-character column.
inline std::string Db(const std::string& label, const std::string& values) {
  return label + std::string(21 - label.size(), ' ') + "DB " + values;
}

inline UiCall Status(const std::string& text) {
  return {"status", text + " mentése kész."};
}
inline UiCall Confirm(int count, bool mask) {
  return {"confirm", shown::SaveQuestion(count, mask)};
}
inline UiCall Failure(const std::string& kind, const std::string& message) {
  return {"message", kFailed + "\r" + kind + " hiba! \r" + message};
}
// A file that cannot be written is named in the user's words, without the kind's name.
inline UiCall IoFailure(const std::string& message) { return {"message", kFailed + "\r" + message}; }
inline const UiCall kRefusedB = {"error", shown::kWrongFormat + "b.bmp"};
// The mask + sprite file type without a mask: the plain sprite bytes, and a word about it.
inline const UiCall kNoMaskNote = {"status",
                            "Figyelem: a \"mentés maszkkal\" nincs bekapcsolva, ezért maszk nem "
                            "készült, csak a sprite bájtjai."};

class SaveDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = testing::WriteIndexedBmp(dir_, "a.bmp", kPictureA);
    c_ = testing::WriteIndexedBmp(dir_, "c.bmp", kPictureC);
    b_ = testing::WriteJpegInBmp(dir_, "b.bmp");  // refused for its format
  }

  // Opens the pictures, types the sprite name and forgets the calls of the open command.
  void Open(const std::vector<std::string>& paths, const std::string& typedName = "Hero") {
    ASSERT_TRUE(testing::OpenPictures(state_, settings_, ui_, paths, typedName));
    ui_.calls.clear();
  }

  std::vector<UiCall> Save(bool forTrse = false) {
    ui_.calls.clear();
    SaveSprites(state_, settings_, ui_, forTrse);
    return ui_.calls;
  }

  Bytes File(const std::string& name) const { return testing::ReadBytes(dir_ / name); }

  TempDir dir_;
  std::string a_, b_, c_;
  ConverterState state_;
  Settings settings_;
  testing::ScriptedUi ui_;
};

}  // namespace korvanta::save_test
