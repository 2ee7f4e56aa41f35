#include "convert/pictures/picture_list.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "convert/pictures/load_picture.h"
#include "core/picture_entry.h"

namespace korvanta {
namespace {

bool SheetsOn(const Settings& settings) {
  return settings.frameWidth > 0 && settings.frameHeight > 0;
}

// One picture of a file's sequence: its GIF frame and, on a sheet, the cell within it.
struct Cell {
  int frame = 0;
  int left = 0;
  int top = 0;
  bool whole = true;
};

// The cells of one frame (of any frame of a file: an animation's frames share the screen),
// the ones to skip included, so that numbers stay with their place on the sheet.
std::size_t CellsPerFrame(int width, int height, const Settings& settings) {
  if (!SheetsOn(settings)) return 1;
  const std::size_t columns = (static_cast<std::size_t>(width) + settings.frameWidth - 1) /
                              static_cast<std::size_t>(settings.frameWidth);
  const std::size_t rows = (static_cast<std::size_t>(height) + settings.frameHeight - 1) /
                           static_cast<std::size_t>(settings.frameHeight);
  return columns * rows;
}

// The pictures a file gives: one for a file that cannot be read (its load reports it).
std::size_t PictureCount(const PictureReadResult& read, const Settings& settings) {
  if (read.status == PictureStatus::TooManyFrames) {
    return read.frameCount * CellsPerFrame(read.width, read.height, settings);
  }
  if (read.status != PictureStatus::Ok) return 1;
  std::size_t count = 0;
  for (const Bitmap& frame : read.frames) {
    count += CellsPerFrame(frame.Width(), frame.Height(), settings);
  }
  return count;
}

// Picture number (from 1) of a file's sequence, or nothing beyond its end. Worked out from
// the frames' sizes, without listing the cells before it.
std::optional<Cell> CellOf(const PictureReadResult& read, const Settings& settings,
                           std::size_t number) {
  for (int f = 0; f < static_cast<int>(read.frames.size()); ++f) {
    const Bitmap& frame = read.frames[static_cast<std::size_t>(f)];
    const std::size_t cells = CellsPerFrame(frame.Width(), frame.Height(), settings);
    if (number > cells) {
      number -= cells;
      continue;
    }
    if (!SheetsOn(settings)) return Cell{f, 0, 0, true};
    const std::size_t columns = (static_cast<std::size_t>(frame.Width()) + settings.frameWidth -
                                 1) / static_cast<std::size_t>(settings.frameWidth);
    const std::size_t index = number - 1;
    return Cell{f, static_cast<int>(index % columns) * settings.frameWidth,
                static_cast<int>(index / columns) * settings.frameHeight, false};
  }
  return std::nullopt;
}

bool CutShort(const Bitmap& frame, const Cell& cell, const Settings& settings) {
  return cell.left + settings.frameWidth > frame.Width() ||
         cell.top + settings.frameHeight > frame.Height();
}

bool AllTransparent(const Bitmap& frame, const Cell& cell, const Settings& settings) {
  if (!frame.HasAlpha()) return false;
  for (int y = cell.top; y < cell.top + settings.frameHeight; ++y) {
    const std::uint8_t* alpha = frame.AlphaRow(y) + cell.left;
    if (!std::all_of(alpha, alpha + settings.frameWidth, [](std::uint8_t a) { return a < 128; }))
      return false;
  }
  return true;
}

// The file at path, decoded: from decoded, or read now and kept there. A file that cannot be
// read is kept as such, so that it is not tried again either.
const PictureReadResult& DecodedFile(const std::string& path, DecodedFiles& decoded) {
  auto& kept = decoded[path];
  if (kept == nullptr) {
    auto read = std::make_shared<PictureReadResult>();
    try {
      *read = ReadPictureFile(path);
    } catch (...) {
      *read = PictureReadResult{};
    }
    kept = std::move(read);
  }
  return *kept;
}

}  // namespace

Bitmap CutFrame(const Bitmap& picture, int left, int top, int width, int height) {
  // 24-bit rows are copied whole; 4-bit pixels are set one by one into cleared bytes.
  Bitmap cut = picture.Format() == PixelFormat::TrueColor24
                   ? Bitmap::ForOverwrite(width, height, PixelFormat::TrueColor24)
                   : Bitmap(width, height, picture.Format(), picture.ColorTable());
  for (int y = 0; y < height; ++y) {
    if (picture.Format() == PixelFormat::Indexed4) {
      for (int x = 0; x < width; ++x) cut.SetIndex(x, y, NibbleAt(picture.Row(top + y), left + x));
    } else {
      std::copy_n(picture.Row(top + y) + 3 * static_cast<std::size_t>(left),
                  3 * static_cast<std::size_t>(width), cut.Row(y));
    }
    if (picture.HasAlpha()) cut.SetAlphaRow(y, picture.AlphaRow(top + y) + left);
  }
  return cut;
}

Message TooManyPicturesText(std::size_t count) {
  return Message(MessageId::TooManyPictures, count, kMaxPictures);
}

std::vector<std::string> ExpandSelection(const std::vector<std::string>& paths,
                                         const Settings& settings, UserInterface& ui,
                                         DecodedFiles& decoded) {
  // Every file is decoded (once) and its pictures counted before any entry is made.
  std::size_t total = 0;
  for (const std::string& path : paths) total += PictureCount(DecodedFile(path, decoded), settings);
  if (total > kMaxPictures) {
    ui.ShowError(TooManyPicturesText(total));
    return {};
  }
  std::vector<std::string> entries;
  for (const std::string& path : paths) {
    const PictureReadResult& read = *decoded.at(path);
    if (read.status != PictureStatus::Ok || (read.frames.size() <= 1 && !SheetsOn(settings))) {
      entries.push_back(path);
      continue;
    }
    int kept = 0;
    int empty = 0;
    int cutShort = 0;
    std::size_t number = 0;
    for (int f = 0; f < static_cast<int>(read.frames.size()); ++f) {
      const Bitmap& frame = read.frames[static_cast<std::size_t>(f)];
      if (!SheetsOn(settings)) {
        ++kept;
        entries.push_back(FrameEntry(path, static_cast<int>(++number)));
        continue;
      }
      for (int top = 0; top < frame.Height(); top += settings.frameHeight) {
        for (int left = 0; left < frame.Width(); left += settings.frameWidth) {
          const Cell cell{f, left, top, false};
          ++number;
          if (CutShort(frame, cell, settings)) {
            ++cutShort;
          } else if (!settings.keepEmpty && AllTransparent(frame, cell, settings)) {
            ++empty;
          } else {
            ++kept;
            entries.push_back(FrameEntry(path, static_cast<int>(number)));
          }
        }
      }
    }
    if (SheetsOn(settings)) {
      // Frames lost to the sheet's edge, or a sheet that gives none, are worth a warning.
      const Message line(MessageId::SheetFrames, GetFileTitle(path), kept, empty, cutShort);
      if (cutShort > 0 || kept == 0) {
        ui.ShowWarning(line);
      } else {
        ui.ShowStatus(line);
      }
    }
  }
  return entries;
}

PictureReadResult ReadSelectionEntry(const std::string& entry, const Settings& settings,
                                     DecodedFiles& decoded, bool wholeSheet) {
  const PictureReadResult& file = DecodedFile(EntryPath(entry), decoded);
  PictureReadResult read;
  read.status = file.status;
  read.width = file.width;
  read.height = file.height;
  read.container = file.container;
  read.depth = file.depth;
  read.frameCount = file.frameCount;
  read.reason = file.reason;
  if (file.status != PictureStatus::Ok || file.frames.empty()) return read;
  const int number = EntryFrame(entry);
  if (number == 0) {
    // A plain file entry stands for its first frame.
    read.frames.push_back(file.frames.front());
    return read;
  }
  const std::optional<Cell> cell = CellOf(file, settings, static_cast<std::size_t>(number));
  if (!cell) {
    read.status = PictureStatus::Unreadable;
    return read;
  }
  const Bitmap& frame = file.frames[static_cast<std::size_t>(cell->frame)];
  if (cell->whole || wholeSheet) {
    read.frames.push_back(frame);
  } else {
    read.frames.push_back(
        CutFrame(frame, cell->left, cell->top, settings.frameWidth, settings.frameHeight));
  }
  read.width = read.frames.front().Width();
  read.height = read.frames.front().Height();
  return read;
}

}  // namespace korvanta
