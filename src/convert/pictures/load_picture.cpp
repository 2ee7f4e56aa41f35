#include "convert/pictures/load_picture.h"

#include <cstdlib>

#include "convert/pass/conversion.h"
#include "convert/pictures/picture_list.h"
#include "convert/colours/tvc_colors.h"
#include "core/errors.h"
#include "core/picture_entry.h"
#include "core/text_encoding.h"
#include "image/picture_file.h"
#include "image/pixel_source.h"

namespace korvanta {
namespace {

// A colon ends the folder part only as a drive letter's ("C:hero.bmp"), so that names holding
// a colon stay whole on systems where it is an ordinary character.
bool IsDriveColon(const std::string& path, std::size_t i) {
  if (i != 1 || path[1] != ':') return false;
  const char letter = path[0];
  return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

// Index just past the last folder separator (0 when there is none).
std::size_t NameStart(const std::string& path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    const char c = path[i - 1];
    if (c == '/' || c == '\\' || IsDriveColon(path, i - 1)) return i;
  }
  return 0;
}

}  // namespace

bool OpenSelection(ConverterState& state, Settings& settings, UserInterface& ui,
                   const std::vector<std::string>& paths) {
  state.decoded.clear();
  state.selection = ExpandSelection(paths, settings, ui, state.decoded);
  if (state.selection.empty()) {
    // Every frame of every sheet was skipped: there is nothing to open.
    ui.CommandButtonsEnabled(false);
    return false;
  }
  return LoadBmpFile(state, settings, ui, state.selection.front(), 0);
}

void SetSpriteName(Settings& settings, UserInterface& ui, const std::string& name) {
  settings.spriteName = name;
  ui.SpriteNameChanged(name);
}

bool ColorTableInTvcOrder(const Bitmap& picture) {
  if (picture.Format() != PixelFormat::Indexed4) return true;
  bool used[16] = {};
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) used[ReadRawIndex(picture, x, y)] = true;
  }
  // Each entry as the preview reads it (grey for an index beyond the table).
  const SourcePalette palette = TakeSourcePalette(picture);
  for (int index = 0; index < 16; ++index) {
    if (!used[index]) continue;
    const RgbPixel entry = ReadIndexedPixel(palette, index);
    int nearest = 0;
    int nearestDistance = -1;
    for (int c = 0; c < 16; ++c) {
      const RgbPixel& tvc = TvcRgb(c);
      const int distance = std::abs(entry.red - tvc.red) + std::abs(entry.green - tvc.green) +
                           std::abs(entry.blue - tvc.blue);
      if (nearestDistance < 0 || distance < nearestDistance) {
        nearest = c;
        nearestDistance = distance;
      }
    }
    const auto blackAsOne = [](int c) { return c == 8 ? 0 : c; };
    if (blackAsOne(nearest) != blackAsOne(index)) return false;
  }
  return true;
}

std::string FileNameOf(const std::string& entry) {
  const std::string path = EntryPath(entry);
  return path.substr(NameStart(path));
}

std::string FolderOf(const std::string& entry) {
  const std::string path = EntryPath(entry);
  return path.substr(0, NameStart(path));
}

std::string GetFileTitle(const std::string& entry) {
  std::string name = FileNameOf(entry);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  std::string title = FirstCharacters(name, kSpriteNameMaxLength);
  const int frame = EntryFrame(entry);
  if (frame > 0) title += "_" + std::to_string(frame);
  return title;
}

Message LoadStatusLine(const std::string& container, const std::string& depth, int width,
                       int height, std::size_t selectionCount) {
  if (selectionCount > 1) {
    return Message(MessageId::LoadedSeveral, selectionCount, container, width, height, depth);
  }
  return Message(MessageId::Loaded, container, width, height, depth);
}

bool LoadBmpFile(ConverterState& state, Settings& settings, UserInterface& ui,
                 const std::string& fileName, int fileIndex) {
  // The pictures after the first are those a save or a routine file works through.
  if (fileIndex > 0 && !ui.Progress(static_cast<std::size_t>(fileIndex), state.selection.size()))
    throw ECancelled();
  bool ok = false;
  ui.CommandButtonsEnabled(false);
  try {
    PictureReadResult read;
    bool readable = true;
    try {
      // The preview shows a sprite sheet whole; later pictures are its frames.
      read = ReadSelectionEntry(fileName, settings, state.decoded, fileIndex == 0);
    } catch (const std::exception& error) {
      readable = false;
      read.reason = ErrorMessage(error);
    } catch (...) {
      readable = false;
    }
    const bool ok24or4 = read.status == PictureStatus::Ok && !read.frames.empty() &&
                         (read.frames.front().Format() == PixelFormat::Indexed4 ||
                          read.frames.front().Format() == PixelFormat::TrueColor24);
    if (!readable || read.status == PictureStatus::Unreadable) {
      ui.PictureUnreadable(fileName, read.reason);
    } else if (read.status == PictureStatus::OtherFormat ||
               (read.status == PictureStatus::Ok && !ok24or4)) {
      ui.ShowError(Message(kFormatWarning, FileNameOf(fileName)));
    } else if (read.status == PictureStatus::TooManyFrames) {
      ui.ShowError(TooManyPicturesText(read.frameCount));
    } else if (read.status == PictureStatus::TooLarge ||
               read.frames.front().Width() > kMaxPictureWidth ||
               read.frames.front().Height() > kMaxPictureHeight) {
      ui.ShowError(Message(kSizeWarning, FileNameOf(fileName)));
    } else {
      // An animated GIF shows its first frame.
      const PixelFormat format = read.frames.front().Format();
      state.source = std::move(read.frames.front());
      ok = true;
      state.imageLoaded = true;
      state.sourcePixelFormat = format;
      SetSpriteName(settings, ui, GetFileTitle(fileName));
      const bool tableOrderWarning =
          format == PixelFormat::Indexed4 && !ColorTableInTvcOrder(state.source);
      if (fileIndex == 0) {
        if (RefreshConversion(state, settings, ui)) {
          ui.ShowStatus(LoadStatusLine(read.container, read.depth, state.source.Width(),
                                       state.source.Height(), state.selection.size()));
          if (tableOrderWarning) ui.ShowStatus(kColorTableOrderWarning);
        } else {
          ok = false;
          ui.ShowError(Message(kTooManyColorsWarning, FileNameOf(fileName)));
        }
      } else if (tableOrderWarning) {
        ui.ShowStatus(kColorTableOrderWarning);
      }
    }
  } catch (...) {
    // Whatever goes wrong after the checks leaves the accepted picture usable; the load
    // itself reports nothing more.
  }
  ui.CommandButtonsEnabled(ok);
  if (!ok) state.source.Clear();
  return ok;
}

}  // namespace korvanta
