#pragma once
// Every file layout of the sprite save, described once: the command line reads its names, the
// window its captions and dialogs, the save driver its writer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"

namespace korvanta {

struct SpriteLayout {
  std::string_view cliName;  // --format NAME (TRSE: the --trse switch, "trse" in the table)
  int exportMode;            // the file type item it selects (TRSE: maskbin's)
  bool trse;                 // the TRSE header in front of every sprite file
  std::string_view caption;  // the file type item's caption; empty for TRSE (a button)
  // The save dialog of a layout that writes one chosen file; empty title: the files go next to
  // the pictures (or into the chosen folder) without a dialog.
  std::string_view dialogTitle;
  std::string_view dialogFilter;
  std::string_view extension;  // of every file it writes
  bool binary;                 // files of raw bytes (several per save), not one text file
  // Writes the selected pictures (the driver has checked and reloaded them already).
  void (*write)(ConverterState& state, Settings& settings, UserInterface& ui);
};

const std::vector<SpriteLayout>& SpriteLayouts();
// The layout of a --format name, or nothing.
const SpriteLayout* LayoutByCliName(std::string_view name);
// The layout of a file type item and the TRSE flag (an unknown item: the include file).
const SpriteLayout& LayoutFor(int exportMode, bool trse);

// The files a binary layout writes for one picture, named after title, with the settings'
// mask option; the one-file option is the caller's (one file named after the sprite).
std::vector<std::string> PictureFiles(const SpriteLayout& layout, const std::string& title,
                                      const Settings& settings);

}  // namespace korvanta
