#pragma once
// The window's file types: the sprite layouts of the save that are items of the file type
// group (the TRSE layout is a button of its own), in the order of their file type values.
#include <vector>

#include "export/sprite_layouts.h"

namespace korvanta::app {

struct FileType {
  const SpriteLayout* layout;
  // The include file always holds every picture; the other types write one file (or, in a C
  // header, one array) per picture unless the one-file option joins them.
  bool oneFileOption;
  // Text in one of the assembler dialects.
  bool dialect;
};

const std::vector<FileType>& FileTypes();
// The item of a file type value; an unknown value: the first item.
int FileTypeItem(int exportMode);
// The smallest and largest file type value of the items.
int SmallestFileType();
int LargestFileType();

}  // namespace korvanta::app
