#include "convert/picture_list.h"

#include <algorithm>

#include "convert/load_picture.h"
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

// The sequence of a file's pictures, every sheet cell included (also the ones to skip, so
// that numbers stay with their place on the sheet).
std::vector<Cell> Cells(const PictureReadResult& read, const Settings& settings) {
  std::vector<Cell> cells;
  for (int f = 0; f < static_cast<int>(read.frames.size()); ++f) {
    if (!SheetsOn(settings)) {
      cells.push_back({f, 0, 0, true});
      continue;
    }
    const Bitmap& frame = read.frames[static_cast<std::size_t>(f)];
    const int columns = (frame.Width() + settings.frameWidth - 1) / settings.frameWidth;
    const int rows = (frame.Height() + settings.frameHeight - 1) / settings.frameHeight;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        cells.push_back({f, c * settings.frameWidth, r * settings.frameHeight, false});
      }
    }
  }
  return cells;
}

bool CutShort(const Bitmap& frame, const Cell& cell, const Settings& settings) {
  return cell.left + settings.frameWidth > frame.Width() ||
         cell.top + settings.frameHeight > frame.Height();
}

bool AllTransparent(const Bitmap& frame, const Cell& cell, const Settings& settings) {
  if (!frame.HasAlpha()) return false;
  for (int y = cell.top; y < cell.top + settings.frameHeight; ++y) {
    for (int x = cell.left; x < cell.left + settings.frameWidth; ++x) {
      if (!frame.IsTransparent(x, y)) return false;
    }
  }
  return true;
}

}  // namespace

Bitmap CutFrame(const Bitmap& picture, int left, int top, int width, int height) {
  Bitmap cut(width, height, picture.Format(), picture.ColorTable());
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

std::vector<std::string> ExpandSelection(const std::vector<std::string>& paths,
                                         const Settings& settings, UserInterface& ui) {
  std::vector<std::string> entries;
  for (const std::string& path : paths) {
    PictureReadResult read;
    try {
      read = ReadPictureFile(path);
    } catch (...) {
      read.status = PictureStatus::Unreadable;
    }
    if (read.status != PictureStatus::Ok || (read.frames.size() <= 1 && !SheetsOn(settings))) {
      entries.push_back(path);
      continue;
    }
    const std::vector<Cell> cells = Cells(read, settings);
    int kept = 0;
    int empty = 0;
    int cutShort = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell& cell = cells[i];
      if (!cell.whole) {
        const Bitmap& frame = read.frames[static_cast<std::size_t>(cell.frame)];
        if (CutShort(frame, cell, settings)) {
          ++cutShort;
          continue;
        }
        if (!settings.keepEmpty && AllTransparent(frame, cell, settings)) {
          ++empty;
          continue;
        }
      }
      ++kept;
      entries.push_back(FrameEntry(path, static_cast<int>(i) + 1));
    }
    if (SheetsOn(settings)) {
      // Frames lost to the sheet's edge, or a sheet that gives none, are worth a warning.
      const std::string line = GetFileTitle(path) + ": " + std::to_string(kept) + " képkocka, " +
                               std::to_string(empty) + " üres kihagyva, " +
                               std::to_string(cutShort) + " csonka kihagyva";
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
                                     bool wholeSheet) {
  PictureReadResult read = ReadPictureFile(EntryPath(entry));
  const int number = EntryFrame(entry);
  if (read.status != PictureStatus::Ok || number == 0) return read;
  const std::vector<Cell> cells = Cells(read, settings);
  if (number > static_cast<int>(cells.size())) {
    read.status = PictureStatus::Unreadable;
    read.frames.clear();
    return read;
  }
  const Cell& cell = cells[static_cast<std::size_t>(number - 1)];
  Bitmap frame = std::move(read.frames[static_cast<std::size_t>(cell.frame)]);
  read.frames.clear();
  if (!cell.whole && !wholeSheet) {
    frame = CutFrame(frame, cell.left, cell.top, settings.frameWidth, settings.frameHeight);
  }
  read.width = frame.Width();
  read.height = frame.Height();
  read.frames.push_back(std::move(frame));
  return read;
}

}  // namespace korvanta
