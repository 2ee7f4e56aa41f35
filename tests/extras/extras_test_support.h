#pragma once
// Shared helpers of the auxiliary-output tests: small picture builders; the scratch folder and
// the user interface come from support/.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "convert/colours/tvc_colors.h"
#include "core/file_output.h"
#include "core/user_interface.h"
#include "image/bitmap.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"

namespace korvanta::testing_support {

using TempDir = korvanta::testing_support::TempFolder;

// A 24-bit picture whose pixels hold the RGB values of the given TVC colours, row by row.
inline Bitmap TvcPicture24(int width, const std::vector<std::vector<int>>& rows) {
  Bitmap picture(width, static_cast<int>(rows.size()), PixelFormat::TrueColor24);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < width; ++x) picture.SetPixel(x, y, TvcRgb(rows[y][x]));
  }
  return picture;
}

// A 4-bit picture of raw colour-table indices, with the sixteen TVC colours as its table.
inline Bitmap TvcPicture4(int width, const std::vector<std::vector<int>>& rows) {
  std::vector<RgbPixel> table(TvcRgbTable.begin(), TvcRgbTable.end());
  Bitmap picture(width, static_cast<int>(rows.size()), PixelFormat::Indexed4, table);
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < width; ++x) picture.SetIndex(x, y, rows[y][x]);
  }
  return picture;
}

// The lines of a CR LF text file, without their line ends; a missing final line end leaves
// the last piece as a line of its own.
inline std::vector<std::string> ReadLines(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

inline std::string GoldenDir(const std::string& caseName) {
  return std::string(KORVANTA_TEST_DATA_DIR) + "/golden/" + caseName;
}

}  // namespace korvanta::testing_support
