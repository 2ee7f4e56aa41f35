#include "app/FileTypes.h"

#include <algorithm>

#include "core/types.h"

namespace korvanta::app {

const std::vector<FileType>& FileTypes() {
  static const std::vector<FileType> types = [] {
    std::vector<FileType> list;
    for (const SpriteLayout& layout : SpriteLayouts()) {
      if (layout.trse || layout.caption.empty()) continue;
      const bool text = !layout.binary;
      const bool assembler = layout.exportMode == kExportAsm;
      list.push_back({&layout, !(text && assembler), assembler});
    }
    std::stable_sort(list.begin(), list.end(), [](const FileType& a, const FileType& b) {
      return a.layout->exportMode < b.layout->exportMode;
    });
    return list;
  }();
  return types;
}

int FileTypeItem(int exportMode) {
  const std::vector<FileType>& types = FileTypes();
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (types[i].layout->exportMode == exportMode) return static_cast<int>(i);
  }
  return 0;
}

int SmallestFileType() {
  return FileTypes().front().layout->exportMode;
}

int LargestFileType() {
  return FileTypes().back().layout->exportMode;
}

}  // namespace korvanta::app
