#pragma once
// The pre-shifted and mirrored copies a save writes of each picture (Settings::preShifted,
// Settings::flip). Each copy is a picture of its own to the writers: its pixels are the saved
// bytes of the source moved and mirrored (by the cells' shift and flip, the same ones the drawing
// routines use), held as a 4-bit picture of raw values with an alpha plane for its transparent
// pixels, so that every writer, packer and repeat check treats it like any other picture and
// writes exactly the moved bytes.
#include <cstddef>
#include <string>
#include <vector>

#include "convert/packing/packing.h"
#include "core/file_output.h"
#include "export/asm_writer.h"
#include "export/labels.h"
#include "core/settings.h"
#include "image/bitmap.h"

namespace korvanta {

struct SaveCopy {
  std::string suffix;  // added to the picture's name: "", "_h", "_s1", "_h_s1"
  int phase = -1;      // the pixel phase of a pre-shifted copy, -1 for none
  Bitmap picture;
  PackingContext context;  // what the writers convert picture with
};

// The suffixes of the copies in the order they are written: {""} when no copy is asked for.
// The files of a binary save are named from them before any picture is read.
std::vector<std::string> CopySuffixes(const Settings& settings);

// The copies of source (converted with context) in the order of CopySuffixes. The unshifted,
// unmirrored copy is source itself, so a save with a mirror writes the plain sprite's bytes as
// a save without one does.
std::vector<SaveCopy> SaveCopies(const Bitmap& source, const PackingContext& context,
                                 const Settings& settings);

// The table of each mirror's phases (a game takes the entry of x modulo the pixels of a byte):
// its name suffix ("_shifts", "_h_shifts") and the indices of its copies in phase order. None
// without pre-shifted copies.
struct PhaseTable {
  std::string suffix;
  std::vector<std::size_t> copies;
};
std::vector<PhaseTable> PhaseTables(const Settings& settings);

// The phase tables of one picture in an include file, after its copies: per table
// "name_shifts DW name_s0,name_s1,..." (and name_shiftsMask over the mask labels with the mask
// option) in the dialect's form; copies are the names its copies were written under. Nothing
// without pre-shifted copies.
void WriteAsmPhaseTables(TextFile& out, LabelSet& labels, const std::string& name,
                         const std::vector<AsmNames>& copies, const Settings& settings);

// The same in a C header: "static const unsigned char* const name_shifts[N] = {...};" over the
// arrays (or places in the one array) given by entries, each copy's in copy order.
void WriteCPhaseTable(TextFile& out, const std::string& tableName,
                      const std::vector<std::string>& entries);

}  // namespace korvanta
