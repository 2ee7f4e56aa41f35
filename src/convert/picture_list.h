#pragma once
// The pictures of a selection. A file can hold several: every frame of an animated GIF is one
// picture, and with sprite sheets on, every frame cut from a picture is one. Each becomes an
// entry of the selection (core/picture_entry.h), numbered from 1 in the order the file holds
// them: frame by frame, and within a frame left to right, then top to bottom.
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/user_interface.h"
#include "image/picture_file.h"

namespace korvanta {

// The entries for the files chosen in the open dialog, in their order. A sheet frame whose
// pixels are all transparent is skipped (unless settings.keepEmpty), and so is one that the sheet's size cuts short on the
// right or at the bottom; each sheet gets the memo line "{title}: {n} képkocka, {k} üres
// kihagyva, {m} csonka kihagyva". A file that cannot be read stays one entry, so that loading
// it reports it.
std::vector<std::string> ExpandSelection(const std::vector<std::string>& paths,
                                         const Settings& settings, UserInterface& ui);

// Reads the picture of one entry: the file, cut down to the frame the entry names.
// wholeSheet keeps a sheet frame's whole picture (the preview shows the sheet).
PictureReadResult ReadSelectionEntry(const std::string& entry, const Settings& settings,
                                     bool wholeSheet = false);

// Part of a picture, with its colour table and alpha.
Bitmap CutFrame(const Bitmap& picture, int left, int top, int width, int height);

}  // namespace korvanta
