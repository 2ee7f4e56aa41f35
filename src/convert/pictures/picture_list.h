#pragma once
// The pictures of a selection. A file can hold several: every frame of an animated GIF is one
// picture, and with sprite sheets on, every frame cut from a picture is one. Each becomes an
// entry of the selection (core/picture_entry.h), numbered from 1 in the order the file holds
// them: frame by frame, and within a frame left to right, then top to bottom.
#include <string>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "image/picture_file.h"

namespace korvanta {

// The entries for the files chosen in the open dialog, in their order. Each file is decoded
// once and kept in decoded (which the caller has emptied), for the loads that follow. A sheet
// frame whose pixels are all transparent is skipped (unless settings.keepEmpty), and so is one that the sheet's size cuts
// short on the right or at the bottom; each sheet gets the memo line "{title}: {n} képkocka,
// {k} üres kihagyva, {m} csonka kihagyva". A file that cannot be read stays one entry, so
// that loading it reports it. More than kMaxPictures pictures in all (frames times sheet
// cells, skipped ones included) refuse the whole selection: no entries, after an error that
// names the count and the limit.
std::vector<std::string> ExpandSelection(const std::vector<std::string>& paths,
                                         const Settings& settings, UserInterface& ui,
                                         DecodedFiles& decoded);

// Reads the picture of one entry: its file's first frame, or the frame or sheet cell the
// entry names. The file comes from decoded, or is decoded now and kept there.
// wholeSheet keeps a sheet frame's whole picture (the preview shows the sheet).
PictureReadResult ReadSelectionEntry(const std::string& entry, const Settings& settings,
                                     DecodedFiles& decoded, bool wholeSheet = false);

// The refusal of a selection of count pictures, beyond kMaxPictures.
Message TooManyPicturesText(std::size_t count);

// Part of a picture, with its colour table and alpha.
Bitmap CutFrame(const Bitmap& picture, int left, int top, int width, int height);

}  // namespace korvanta
