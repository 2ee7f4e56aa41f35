#include "export/save_driver.h"

#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "convert/pass/conversion.h"
#include "convert/pictures/load_picture.h"
#include "convert/packing/packing.h"
#include "convert/pictures/picture_list.h"
#include "core/errors.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "core/picture_entry.h"
#include "export/asm_writer.h"
#include "export/bin_writer.h"
#include "export/labels.h"
#include "export/save_parts.h"
#include "export/packed_output.h"
#include "export/sprite_layouts.h"
#include "export/sprite_copies.h"
#include "export/sprite_names.h"
#include "export/trse_writer.h"
#include "export/zx0_unpacker.h"
#include "image/picture_file.h"
#include "export/save_steps.h"

namespace korvanta {
namespace {

// The files of a binary save, worked out before any is written.
struct BinaryPlan {
  std::string oneFile;  // the single file of the one-file option, else empty
  struct Picture {
    std::string sprite;  // its sprite (or mask + sprite) file
    std::string mask;    // its mask file, or empty
  };
  // Picture i's copy c (sprite_copies.h) is pictures[i * copies + c].
  std::vector<Picture> pictures;
  std::size_t copies = 1;
  std::string single;  // the sprite file of a save of one picture, named without copy suffixes
  std::string palette;  // the palette register file, or empty
};

// The earlier outputs of a binary save, found by what makes two paths one file (SameFile: the
// same device and inode, or the same normalised absolute path), so that each new output is
// compared with the few that could be its file and not with all before it.
class OutputOwners {
 public:
  // The picture that already owns a file that is path, or nothing; then path is taken by
  // picture.
  std::optional<std::size_t> Take(const std::string& path, std::size_t picture) {
    const std::vector<std::string> keys = KeysOf(path);
    for (const std::string& key : keys) {
      const auto [first, last] = byKey_.equal_range(key);
      for (auto it = first; it != last; ++it) {
        const Owner& owner = owners_[it->second];
        if (owner.path == path || SameFile(owner.path, path)) return owner.picture;
      }
    }
    for (const std::string& key : keys) byKey_.emplace(key, owners_.size());
    owners_.push_back({path, picture});
    return std::nullopt;
  }

 private:
  struct Owner {
    std::string path;
    std::size_t picture;
  };
  static std::vector<std::string> KeysOf(const std::string& path) {
    std::vector<std::string> keys;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
      keys.push_back("inode " + std::to_string(status.st_dev) + ":" +
                     std::to_string(status.st_ino));
    }
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) absolute = path;
    keys.push_back("path " + absolute.lexically_normal().string());
    return keys;
  }
  std::vector<Owner> owners_;
  std::multimap<std::string, std::size_t> byKey_;
};

// A file beside a sprite file, told apart by a suffix to its stem: hero.bin -> hero-Mask.bin.
std::string FileBeside(const std::string& file, const char* suffix) {
  const std::string name = FileNameOf(file);
  const std::size_t dot = name.rfind('.');
  const std::size_t stem =
      file.size() - name.size() + (dot == std::string::npos ? name.size() : dot);
  return file.substr(0, stem) + suffix + (dot == std::string::npos ? ".bin" : file.substr(stem));
}

// A file named by the user for a save that writes one picture: its mask file beside it.
std::string MaskFileBeside(const std::string& file) { return FileBeside(file, "-Mask"); }

// The palette register file of a binary save: the one the user named, else (when asked for)
// beside the one sprite file, or named after the sprite when each picture has its own file.
std::string PaletteFileOf(const BinaryPlan& plan, const Settings& settings,
                          const std::string& folder) {
  if (!settings.paletteOutputFile.empty()) return settings.paletteOutputFile;
  if (!settings.paletteBesideSprite || settings.graphicsMode == kGraphics16) return {};
  if (!plan.oneFile.empty()) return FileBeside(plan.oneFile, "-Palette");
  if (!plan.single.empty()) return FileBeside(plan.single, "-Palette");
  return folder + settings.spriteName + "-Palette.bin";
}

std::string BinaryFolder(const ConverterState& state, const Settings& settings) {
  std::string folder = settings.binaryOutputFolder;
  if (folder.empty()) return FolderOf(state.selection.front());
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

// The plan, or nothing after a warning: a name that would leave the folder, a file that is one
// of the pictures, or two pictures that would share a file.
std::optional<BinaryPlan> PlanBinaryFiles(const ConverterState& state, const Settings& settings,
                                          UserInterface& ui) {
  const std::string folder = BinaryFolder(state, settings);
  const bool maskFiles = settings.withMask && settings.exportMode != kExportMaskBin;
  BinaryPlan plan;
  std::vector<std::string> outputs;
  OutputOwners owners;
  const SpriteLayout& layout = LayoutFor(settings.exportMode, state.trseOutput);
  const std::string& named = settings.binaryOutputFile;
  const std::vector<std::string> suffixes = CopySuffixes(settings);
  plan.copies = suffixes.size();
  if (settings.saveToOneBinFile && !named.empty()) {
    plan.oneFile = named;
    outputs.push_back(plan.oneFile);
  } else if (settings.saveToOneBinFile) {
    if (!IsPlainFileName(settings.spriteName)) {
      ui.ShowError(Message(kUnsafeNameWarning, VisibleName(settings.spriteName)));
      return std::nullopt;
    }
    plan.oneFile = folder + settings.spriteName + ".bin";
    outputs.push_back(plan.oneFile);
  } else if (!named.empty() && state.selection.size() > 1) {
    ui.ShowError(Message(kSeveralPicturesOneNamedFileWarning, named));
    return std::nullopt;
  } else if (!named.empty()) {
    plan.single = named;
    for (const std::string& suffix : suffixes) {
      // A copy's file is the named one with the copy's suffix: hero.bin -> hero_s1.bin.
      const std::string file = suffix.empty() ? named : FileBeside(named, suffix.c_str());
      plan.pictures.push_back({file, maskFiles ? MaskFileBeside(file) : std::string()});
      outputs.push_back(file);
      if (maskFiles) outputs.push_back(plan.pictures.back().mask);
    }
  } else {
    for (std::size_t i = 0; i < state.selection.size(); ++i) {
      const std::string title = GetFileTitle(state.selection[i]);
      if (!IsPlainFileName(title)) {
        ui.ShowError(Message(kUnsafeNameWarning, VisibleName(title)));
        return std::nullopt;
      }
      if (state.selection.size() == 1)
        plan.single = folder + PictureFiles(layout, title, settings).front();
      for (const std::string& suffix : suffixes) {
        const std::vector<std::string> names = PictureFiles(layout, title + suffix, settings);
        BinaryPlan::Picture files{folder + names.front(),
                                  names.size() > 1 ? folder + names[1] : std::string()};
        for (const std::string* path : {&files.sprite, &files.mask}) {
          if (path->empty()) continue;
          if (const auto owner = owners.Take(*path, i)) {
            ui.ShowError(Message(kTwoPicturesOneFileWarning, FileNameOf(*path) + " (" +
                         PictureNames(state.selection[*owner], state.selection[i]) + ")"));
            return std::nullopt;
          }
          outputs.push_back(*path);
        }
        plan.pictures.push_back(files);
      }
    }
  }
  if (const auto clash = OutputOverPicture(outputs, SelectionFiles(state))) {
    ui.ShowError(Message(kOutputIsPictureWarning, *clash));
    return std::nullopt;
  }
  plan.palette = PaletteFileOf(plan, settings, folder);
  const bool namedAfterSprite = plan.palette == folder + settings.spriteName + "-Palette.bin";
  if (namedAfterSprite && !IsPlainFileName(settings.spriteName)) {
    ui.ShowError(Message(kUnsafeNameWarning, VisibleName(settings.spriteName)));
    return std::nullopt;
  }
  if (!CheckPaletteFile(state, plan.palette, ui, outputs)) return std::nullopt;
  return plan;
}

}  // namespace

void SaveBinaryFiles(ConverterState& state, Settings& settings, UserInterface& ui) {
  if (settings.compression != kCompressNone && state.trseOutput) {
    // TRSE reads its own sprite files; packed ones it could not use.
    ui.ShowError(kTrsePackedWarning);
    return;
  }
  const std::size_t count = state.selection.size();
  const std::optional<BinaryPlan> plan = PlanBinaryFiles(state, settings, ui);
  if (!plan) return;
  if (!ui.ConfirmSave(SaveQuestion(count * plan->copies, settings.withMask))) return;

  const bool oneFile = settings.saveToOneBinFile;
  const bool maskFirst = settings.exportMode == kExportMaskBin && settings.withMask;
  const bool maskFiles = settings.withMask && settings.exportMode != kExportMaskBin;
  auto header = [&](BinFile& out, const Bitmap& picture) {
    if (state.trseOutput)
      WriteTrseHeader(out, picture, settings.graphicsMode, settings.withMask);
  };

  // A local file, so that an error that interrupts the save also closes it.
  BinFile out;
  if (oneFile) {
    out.Open(plan->oneFile);
    ui.FileWritten(plan->oneFile);
    header(out, state.source);
  }
  WrittenPictures written;
  std::optional<std::vector<std::uint8_t>> palette;
  const bool packing = settings.compression == kCompressZx0;
  std::vector<std::vector<std::uint8_t>> oneFileStreams;  // packed pictures of the one file
  std::vector<std::uint8_t> bundle;                       // the one file before packing it whole
  for (std::size_t i = 0; i < count; ++i) {
    if (!TakePicture(state, settings, ui, i)) continue;
    const PackingContext context = MakePackingContext(state, settings);
    if (!palette) palette = PaletteBytes(state.source, context);
    if (settings.dedupe) {
      if (const auto earlier = written.Repeat(state.source, context, i)) {
        ReportRepeat(state, ui, i, *earlier);
        continue;
      }
    }
    // Every copy is written like a picture of its own, in the order of its suffix; the one
    // file holds them one after another.
    const std::vector<SaveCopy> copies = SaveCopies(state.source, context, settings);
    for (std::size_t c = 0; c < copies.size(); ++c) {
      const Bitmap& picture = copies[c].picture;
      const PackingContext& copyContext = copies[c].context;
      const std::string title = GetFileTitle(state.selection[i]) + copies[c].suffix;
      const BinaryPlan::Picture* files =
          oneFile ? nullptr : &plan->pictures[i * plan->copies + c];
      if (packing) {
        // Each file holds the packed form of exactly the bytes it would hold unpacked.
        std::vector<std::uint8_t> bytes = BinSpriteBytes(picture, copyContext, maskFirst);
        if (oneFile) {
          if (maskFiles) {
            const std::vector<std::uint8_t> mask = BinMaskBytes(picture, copyContext);
            bytes.insert(bytes.end(), mask.begin(), mask.end());
          }
          if (settings.compressBundle) {
            bundle.insert(bundle.end(), bytes.begin(), bytes.end());
          } else {
            oneFileStreams.push_back(PackForSave(bytes, title, ui).bytes);
          }
          ui.ShowStatus(Message(MessageId::Saved, title));
        } else {
          const auto writePacked = [&](const std::string& file,
                                       const std::vector<std::uint8_t>& data) {
            out.Open(file);
            ui.FileWritten(file);
            out.WriteBytes(PackForSave(data, GetFileTitle(file), ui).bytes);
            out.Close();
            ui.ShowStatus(Message(MessageId::Saved, FileNameOf(file)));
          };
          writePacked(files->sprite, bytes);
          if (maskFiles) writePacked(files->mask, BinMaskBytes(picture, copyContext));
        }
        continue;
      }
      if (!oneFile) {
        out.Open(files->sprite);
        ui.FileWritten(files->sprite);
        header(out, picture);
      }
      WriteBinSprite(out, picture, copyContext, maskFirst);
      if (!oneFile) out.Close();
      ui.ShowStatus(Message(MessageId::Saved, title));
      if (maskFiles) {
        const std::string& maskFile = oneFile ? plan->oneFile : files->mask;
        if (!oneFile) {
          out.Open(maskFile);
          ui.FileWritten(maskFile);
        }
        WriteBinMask(out, picture, copyContext);
        if (!oneFile) out.Close();
        ui.ShowStatus(Message(MessageId::Saved, FileNameOf(maskFile)));
      }
    }
    ReportColoursOffThePalette(state, context, ui, i);
  }
  if (packing && oneFile) {
    out.WriteBytes(settings.compressBundle
                       ? PackForSave(bundle, GetFileTitle(plan->oneFile), ui).bytes
                       : OffsetTableFile(oneFileStreams));
  }
  if (oneFile) out.Close();
  if (palette) WritePaletteFile(plan->palette, ui, *palette);
  // The mask + sprite file type without a mask writes the plain sprite bytes, as it always
  // has; the user is told, since a mask was what the file type promised.
  if (settings.exportMode == kExportMaskBin && !settings.withMask && !state.trseOutput)
    ui.ShowStatus(kNoMaskWrittenNote);
}

}  // namespace korvanta
