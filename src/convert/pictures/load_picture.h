#pragma once
// Pictures enter the converter here: load, check format and size, convert the first one.
#include <string>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

// Loads fileName into state.source. fileIndex 0: the file of the open command, converted
// (RefreshConversion) and reported with the status line; any other index: load
// and check only. Warnings go through ui.ShowError; an unreadable file fails silently (the
// ui hears of it through PictureUnreadable). On success settings.spriteName becomes the
// file's title. The four command buttons follow the result (ui.CommandButtonsEnabled).
bool LoadBmpFile(ConverterState& state, Settings& settings, UserInterface& ui,
                 const std::string& fileName, int fileIndex);

// settings.spriteName := name, and the front end hears of it.
void SetSpriteName(Settings& settings, UserInterface& ui, const std::string& name);

// Commands that load several pictures name the sprite after each; this gives the field back
// the text the user typed when the command ends, however it ends.
class KeepSpriteName {
 public:
  KeepSpriteName(Settings& settings, UserInterface& ui)
      : settings_(settings), ui_(ui), typed_(settings.spriteName) {}
  ~KeepSpriteName() { SetSpriteName(settings_, ui_, typed_); }
  KeepSpriteName(const KeepSpriteName&) = delete;
  KeepSpriteName& operator=(const KeepSpriteName&) = delete;

 private:
  Settings& settings_;
  UserInterface& ui_;
  std::string typed_;
};

// False when some colour-table entry that a pixel of the 4-bit picture uses is not nearest to
// the TVC colour of its own index (0 and 8, both black, count as one): the saved indices then
// differ from the colours the preview shows.
bool ColorTableInTvcOrder(const Bitmap& picture);

// Opens the files chosen in the open dialog: the selection becomes their pictures (frames of
// animated GIFs and sprite sheets included) and the first one is loaded as the open command
// loads it.
bool OpenSelection(ConverterState& state, Settings& settings, UserInterface& ui,
                   const std::vector<std::string>& paths);

// The file name without folder and extension, cut to 20 characters (UTF-8 aware); a frame's
// title is followed by "_" and its number. The three take selection entries or plain paths.
std::string GetFileTitle(const std::string& path);
// The part of a path after its last folder separator.
std::string FileNameOf(const std::string& path);
// The folder of a path with its trailing separator ("" when it has none).
std::string FolderOf(const std::string& path);

// The status line of a converted picture: "Betöltve: BMP 64x48 pixel, 24 bit[, 3 db]", the
// container and depth as the reader named them ("PNG", "8 bit RGBA").
Message LoadStatusLine(const std::string& container, const std::string& depth, int width,
                       int height, std::size_t selectionCount);

// The refusal of an unreadable picture, with the reader's reason when it gave one:
// "A fájl nem olvasható be képként: cut.png (a fájl idő előtt véget ér)".
inline Message UnreadablePictureText(const std::string& name, const Message& reason) {
  if (reason.Empty()) return Message(MessageId::PictureUnreadable, name);
  return Message(MessageId::PictureUnreadableWhy, name, reason);
}
inline constexpr MessageId kFormatWarning = MessageId::BadPictureFormat;
inline constexpr MessageId kSizeWarning = MessageId::PictureTooLarge;
inline constexpr MessageId kColorTableOrderWarning = MessageId::ColourTableOrder;
inline constexpr MessageId kTooManyColorsWarning = MessageId::TooManyColours;

}  // namespace korvanta
