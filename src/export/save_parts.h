#pragma once
// What a save writes besides each picture's bytes, shared by the include, C header and binary
// saves: the names of the pictures (frames of a sheet named after it), the repeats that the
// dedupe option leaves out, the frame tables of files that hold frames, and the palette file.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/converter_state.h"
#include "convert/packing/packing.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "image/bitmap.h"

namespace korvanta {

// How the pictures of one save are named. The first picture takes the sprite name field, a
// later one its title (LoadBmpFile puts that into the field), a frame's title being its file's
// title with "_N". When the selection opens with a frame and the user gave the field a name of
// their own, every frame of that file is named after it instead: hero_1, hero_2, ...
class SaveNaming {
 public:
  SaveNaming(const std::vector<std::string>& selection, const std::string& typedName);
  // The sprite name of picture i; current is the name field once the picture is loaded.
  std::string PictureName(std::size_t i, const std::string& current) const;
  // The name of the save as a whole (its palette): the typed name, or the name of the sheet
  // the selection opens with.
  std::string SaveName() const;
  // The name of a file that holds frames (a plain path of the selection).
  std::string SheetName(const std::string& path) const;

 private:
  std::vector<std::string> selection_;
  std::string typed_;
  std::string userSheetName_;  // empty unless the user named the first sheet
};

// The frames of one file (a sheet or an animated GIF) in frame order: the picture index of
// each frame, kNoPicture for one the save skipped (empty, cut short, unreadable), the skipped
// ones after the last saved frame left out.
inline constexpr std::size_t kNoPicture = static_cast<std::size_t>(-1);
struct FrameTable {
  std::string path;
  std::vector<std::size_t> pictures;
};
// One table for each file of the selection that holds frames, in the order of the files.
std::vector<FrameTable> FrameTables(const std::vector<std::string>& selection);

// A table's entries: the name of each frame's data in written (by picture index; empty for a
// picture not written), none for a frame not saved; trailing nones left out.
std::vector<std::string> FrameTableEntries(const FrameTable& table,
                                           const std::vector<std::string>& written,
                                           const std::string& none);

// Pictures already written in this save, by their bytes, so that a frame repeating an earlier
// one is not written again (the dedupe option).
class WrittenPictures {
 public:
  // The earlier picture whose bytes equal source's, or nothing; then source is remembered as
  // picture i.
  std::optional<std::size_t> Repeat(const Bitmap& source, const PackingContext& context,
                                    std::size_t i);

 private:
  std::vector<std::pair<std::vector<std::uint8_t>, std::size_t>> seen_;
};

// The palette register values of the saved pixel values (SavedColours), in value order.
std::vector<std::uint8_t> PaletteBytes(const Bitmap& source, const PackingContext& context);

// False after a warning when the palette file is one of the other outputs or one of the
// pictures being read. True when there is no palette file (an empty name).
bool CheckPaletteFile(const ConverterState& state, const std::string& file, UserInterface& ui,
                      const std::vector<std::string>& otherOutputs);

// Writes the palette file (when named, in Graphics 2 and 4): one register value per pixel
// value, four bytes or two.
void WritePaletteFile(const std::string& file, UserInterface& ui,
                      const std::vector<std::uint8_t>& bytes);

// Writes a text of '\n'-ended lines as a text file (the layer's line ends) and reports it.
void WriteTextLines(const std::string& file, std::string_view text, UserInterface& ui);

// The Z80 unpacker's source beside an include file, in the include's dialect: zx0_unpack.asm,
// or zx0_unpack.s for sdasz80 (the name the C header's routine has).
std::string UnpackerFileBeside(const std::string& includeFile, int syntax);

inline constexpr MessageId kUnpackerIsOutputWarning = MessageId::UnpackerIsOutput;
inline constexpr MessageId kPaletteFileIsOutputWarning = MessageId::PaletteFileIsOutput;

}  // namespace korvanta
