#pragma once
// Steps shared by the save's writers (save_driver.cpp: the include file and the checks before
// any save; save_binary.cpp: the binary files).
#include <cstddef>
#include <string>
#include <vector>

#include "convert/converter_state.h"
#include "convert/packing/packing.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

// Picture i of the selection is the current source picture: the first one is loaded already,
// the later ones are loaded (and checked) now. False for a picture to skip.
bool TakePicture(ConverterState& state, Settings& settings, UserInterface& ui, std::size_t i);

// Graphics 4 pictures after the first are matched against the first one's palette; pixels
// that fit none of its slots are written as slot-0 bits, and the user is told how many.
void ReportColoursOffThePalette(const ConverterState& state, const PackingContext& context,
                                UserInterface& ui, std::size_t i);

// Picture i repeats picture earlier: said, not written again.
void ReportRepeat(const ConverterState& state, UserInterface& ui, std::size_t i,
                  std::size_t earlier);

// The files of the selection, each once: the frames of a sheet or animation share their file,
// and the outputs are checked against files, not against every frame.
std::vector<std::string> SelectionFiles(const ConverterState& state);

}  // namespace korvanta
