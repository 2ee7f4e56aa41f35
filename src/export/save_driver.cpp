#include "export/save_driver.h"

#include <exception>
#include <optional>
#include <string>

#include "convert/conversion.h"
#include "convert/load_picture.h"
#include "convert/packing.h"
#include "core/errors.h"
#include "core/file_output.h"
#include "export/asm_writer.h"
#include "export/bin_writer.h"
#include "export/sprite_names.h"
#include "export/trse_writer.h"
#include "image/bmp_reader.h"

namespace korvanta {
namespace {

constexpr const char* kDoneSuffix = " mentése kész.";

// Reads the first selected file into the source picture again without converting it: a save
// of several pictures leaves the last one loaded, and the palette and sprite name the user
// set up belong to the first.
bool ReloadFirstPicture(ConverterState& state, UserInterface& ui) {
  const std::string& path = state.selection.front();
  BmpReadResult result = ReadBmpFile(path);
  if (result.status != BmpStatus::Ok) {
    ui.ShowError(kReloadFailedWarning + path);
    return false;
  }
  state.source = std::move(result.bitmap);
  state.sourcePixelFormat = state.source.Format();
  return true;
}

// Picture i of the selection is the current source picture: the first one is loaded already,
// the later ones are loaded (and checked) now. False for a picture to skip.
bool TakePicture(ConverterState& state, Settings& settings, UserInterface& ui, std::size_t i) {
  if (i == 0) return true;
  return LoadBmpFile(state, settings, ui, state.selection[i], static_cast<int>(i));
}

void SaveAssembler(ConverterState& state, Settings& settings, UserInterface& ui) {
  const std::optional<std::string> chosen =
      ui.AskSaveFileName(SaveDialogKind::Sprite, GetSpriteName(settings.spriteName) + ".inc");
  if (!chosen) return;
  const std::size_t count = state.selection.size();
  const bool singleSprite = count == 1;
  TextFile out;  // closed by its destructor when a write fails
  out.Open(*chosen);
  if (!singleSprite) {
    out.WriteLine(";{" + GetSpriteName(settings.spriteName) + " 1-" + std::to_string(count));
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!TakePicture(state, settings, ui, i)) continue;
    const PackingContext context = MakePackingContext(state, settings);
    WriteAsmSprite(out, state.source, context, GetSpriteName(settings.spriteName),
                   settings.saveWidthAndHeight, singleSprite);
    if (settings.withMask) {
      WriteAsmMask(out, state.source, context, GetSpriteName(settings.spriteName), singleSprite);
    }
    out.WriteLine("");
  }
  if (!singleSprite) out.WriteLine(";}");
  out.Close();
  ui.ShowStatus(FileNameOf(*chosen) + kDoneSuffix);
}

void SaveBinary(ConverterState& state, Settings& settings, UserInterface& ui) {
  const std::size_t count = state.selection.size();
  const bool oneFile = settings.saveToOneBinFile;
  if (oneFile && !IsSafeOneFileName(settings.spriteName)) {
    ui.ShowError(kUnsafeSpriteNameWarning);
    return;
  }
  if (!ui.ConfirmSave(SaveQuestion(count, settings.withMask))) return;

  std::string folder = settings.binaryOutputFolder;
  if (folder.empty()) {
    folder = FolderOf(state.selection.front());
  } else if (folder.back() != '/' && folder.back() != '\\') {
    folder += '/';
  }
  const bool maskFirst = settings.exportMode == kExportMaskBin && settings.withMask;
  const bool maskFiles = settings.withMask && settings.exportMode != kExportMaskBin;

  // A local file, so that an error that interrupts the save also closes it.
  BinFile out;
  std::string outputName;
  if (oneFile) {
    outputName = folder + settings.spriteName + ".bin";
    out.Open(outputName);
    WriteTrseHeader(out, state.source, settings.graphicsMode, settings.withMask, state.trseOutput);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!TakePicture(state, settings, ui, i)) continue;
    const std::string title = GetFileTitle(state.selection[i]);
    const PackingContext context = MakePackingContext(state, settings);
    if (!oneFile) {
      outputName = folder + title + ".bin";
      out.Open(outputName);
      WriteTrseHeader(out, state.source, settings.graphicsMode, settings.withMask,
                      state.trseOutput);
    }
    WriteBinSprite(out, state.source, context, maskFirst);
    if (!oneFile) out.Close();
    ui.ShowStatus(title + kDoneSuffix);
    if (maskFiles) {
      if (!oneFile) {
        outputName = folder + title + "-Mask.bin";
        out.Open(outputName);
      }
      WriteBinMask(out, state.source, context);
      if (!oneFile) out.Close();
      ui.ShowStatus(FileNameOf(outputName) + kDoneSuffix);
    }
  }
  if (oneFile) out.Close();
}

}  // namespace

std::string SaveQuestion(std::size_t fileCount, bool withMask) {
  return "Indulhat a " + std::to_string(fileCount) +
         (withMask ? " sprite és maszk fájl mentése?" : " sprite mentése?");
}

bool IsSafeOneFileName(const std::string& spriteNameField) {
  if (spriteNameField == "." || spriteNameField == "..") return false;
  return spriteNameField.find_first_of("/\\") == std::string::npos;
}

void SaveSprites(ConverterState& state, Settings& settings, UserInterface& ui, bool forTrse) {
  if (!state.imageLoaded || state.selection.empty()) {
    ui.ShowError(kNoPictureWarning);
    return;
  }
  // Before the palette check, which looks at the pixel format of the source picture.
  if (!ReloadFirstPicture(state, ui)) return;
  if (!CheckPaletteCombos(state, settings, ui)) return;
  try {
    state.trseOutput = forTrse;
    if (settings.exportMode == kExportAsm) {
      SaveAssembler(state, settings, ui);
    } else {
      SaveBinary(state, settings, ui);
    }
  } catch (const std::exception& error) {
    ui.ShowMessage(FailureText(kSaveFailedSentence, error));
  }
}

}  // namespace korvanta
