#include "export/sprite_layouts.h"

#include "core/types.h"
#include "export/c_writer.h"
#include "export/save_driver.h"

namespace korvanta {

const std::vector<SpriteLayout>& SpriteLayouts() {
  static const std::vector<SpriteLayout> layouts = {
      {"inc", kExportAsm, false, "Asm forrás text (.inc)", "TVC Sprite mentése", "Include (*.inc)",
       ".inc", false, SaveAssemblerFile},
      {"bin", kExportBin, false, "bináris (.bin)", "", "", ".bin", true, SaveBinaryFiles},
      {"maskbin", kExportMaskBin, false, "maszk + sprite (.bin)", "", "", ".bin", true,
       SaveBinaryFiles},
      {"trse", kExportMaskBin, true, "", "", "", ".bin", true, SaveBinaryFiles},
      {"c", kExportC, false, "C forrás (.h)", "TVC Sprite mentése C forrásként", "C header (*.h)",
       ".h", false, SaveCHeaderFile},
  };
  return layouts;
}

const SpriteLayout* LayoutByCliName(std::string_view name) {
  for (const SpriteLayout& layout : SpriteLayouts()) {
    if (layout.cliName == name) return &layout;
  }
  return nullptr;
}

const SpriteLayout& LayoutFor(int exportMode, bool trse) {
  for (const SpriteLayout& layout : SpriteLayouts()) {
    if (layout.exportMode == exportMode && layout.trse == trse) return layout;
  }
  return SpriteLayouts().front();
}

std::vector<std::string> PictureFiles(const SpriteLayout& layout, const std::string& title,
                                      const Settings& settings) {
  if (!layout.binary) return {};
  std::vector<std::string> files = {title + std::string(layout.extension)};
  // Mask + sprite carries the mask in the same file; the plain binary gets a file of its own.
  if (settings.withMask && layout.exportMode == kExportBin) files.push_back(title + "-Mask.bin");
  return files;
}

}  // namespace korvanta
