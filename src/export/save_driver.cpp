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

// What FindPaletteSlot answers for a colour that fits no slot.
constexpr int kNoPaletteSlot = 255;

// Takes the first selected picture into the source picture again without converting it: a save
// of several pictures leaves the last one loaded, and the palette and sprite name the user
// set up belong to the first.
bool ReloadFirstPicture(ConverterState& state, const Settings& settings, UserInterface& ui) {
  const std::string& entry = state.selection.front();
  PictureReadResult result = ReadSelectionEntry(entry, settings, state.decoded);
  if (result.status != PictureStatus::Ok || result.frames.empty()) {
    ui.ShowError(Message(kReloadFailedWarning, EntryPath(entry)));
    return false;
  }
  state.source = std::move(result.frames.front());
  state.sourcePixelFormat = state.source.Format();
  return true;
}

}  // namespace

bool TakePicture(ConverterState& state, Settings& settings, UserInterface& ui, std::size_t i) {
  if (i == 0) return true;
  return LoadBmpFile(state, settings, ui, state.selection[i], static_cast<int>(i));
}

void ReportColoursOffThePalette(const ConverterState& state, const PackingContext& context,
                                UserInterface& ui, std::size_t i) {
  const int count = CountPixelsOffThePalette(state.source, context);
  if (count == 0) return;
  ui.ShowStatus(Message(MessageId::OffThePalette, FileNameOf(state.selection[i]), count));
}

void ReportRepeat(const ConverterState& state, UserInterface& ui, std::size_t i,
                  std::size_t earlier) {
  ui.ShowStatus(Message(MessageId::Repeated, GetFileTitle(state.selection[i]),
                        GetFileTitle(state.selection[earlier])));
}

std::vector<std::string> SelectionFiles(const ConverterState& state) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (const std::string& entry : state.selection) {
    std::string path = EntryPath(entry);
    if (seen.insert(path).second) files.push_back(std::move(path));
  }
  return files;
}

void SaveAssemblerFile(ConverterState& state, Settings& settings, UserInterface& ui) {
  const std::string spriteName = GetSpriteName(settings.spriteName);
  const SaveNaming naming(state.selection, settings.spriteName);
  const std::optional<std::string> chosen =
      AskOutputFile(state, ui, SaveDialogKind::Sprite, spriteName, ".inc");
  if (!chosen) return;
  if (!CheckPaletteFile(state, settings.paletteOutputFile, ui, {*chosen})) return;
  // The window writes the unpacker of packed sprites beside the include file on request.
  const std::string unpacker = settings.compression == kCompressZx0 && settings.unpackerBeside
                                   ? UnpackerFileBeside(*chosen, settings.asmSyntax)
                                   : std::string();
  if (!unpacker.empty() && (unpacker == *chosen || SameFile(unpacker, *chosen) ||
                            unpacker == settings.paletteOutputFile)) {
    ui.ShowError(Message(kUnpackerIsOutputWarning, unpacker));
    return;
  }
  if (!unpacker.empty() && OutputOverPicture({unpacker}, state.selection)) {
    ui.ShowError(Message(kOutputIsPictureWarning, unpacker));
    return;
  }
  const std::size_t count = state.selection.size();
  const bool singleSprite = count == 1;
  const int syntax = settings.asmSyntax;
  TextFile out;  // closed by its destructor when a write fails
  out.Open(*chosen);
  if (!singleSprite) out.WriteLine(";{" + CommentText(spriteName) + " 1-" + std::to_string(count));
  LabelSet labels;
  WrittenPictures written;
  // Per picture the names of its copies (one without pre-shifted or mirrored copies).
  std::vector<std::vector<AsmNames>> namesOf(count);
  // The label each picture's bytes carry (a repeat: the earlier picture's; with copies the
  // first copy's), empty when skipped.
  std::vector<std::string> dataLabel(count);
  std::optional<std::vector<std::uint8_t>> palette;
  for (std::size_t i = 0; i < count; ++i) {
    if (!TakePicture(state, settings, ui, i)) continue;
    const PackingContext context = MakePackingContext(state, settings);
    if (!palette) palette = PaletteBytes(state.source, context);
    const std::string name = GetSpriteName(naming.PictureName(i, settings.spriteName));
    // The earlier picture this one repeats (the dedupe option), when repeat.
    const std::optional<std::size_t> repeatOf =
        settings.dedupe ? written.Repeat(state.source, context, i) : std::nullopt;
    const bool repeat = repeatOf.has_value();
    const std::size_t earlier = repeatOf.value_or(0);
    const std::vector<SaveCopy> copies =
        repeat ? std::vector<SaveCopy>(namesOf[earlier].size())
                : SaveCopies(state.source, context, settings);
    for (std::size_t c = 0; c < copies.size(); ++c) {
      const std::string copyName = name + CopySuffixes(settings)[c];
      const std::string label = labels.Take(MakeLabel(copyName));
      const AsmNames names(
          CommentText(copyName), label,
          settings.withMask ? labels.Take(MakeLabel(copyName + "Mask")) : std::string());
      namesOf[i].push_back(names);
      if (c == 0) dataLabel[i] = label;
      if (repeat) {
        const AsmNames& target = namesOf[earlier][c];
        // The same bytes under a second name: an equate, so that code using either label works.
        out.WriteLine(AsmEquate(names.label, target.label, syntax));
        if (settings.withMask) out.WriteLine(AsmEquate(names.maskLabel, target.maskLabel, syntax));
        if (settings.compression == kCompressZx0) {
          // The sizes of a packed block go with its second name too.
          for (const char* suffix : {"_SIZE", "_DELTA"}) {
            out.WriteLine(AsmEquate(names.label + suffix, target.label + suffix, syntax));
            if (settings.withMask) {
              out.WriteLine(
                  AsmEquate(names.maskLabel + suffix, target.maskLabel + suffix, syntax));
            }
          }
        }
        out.WriteLine("");
        if (c == 0) dataLabel[i] = dataLabel[earlier];
        continue;
      }
      const Bitmap& picture = copies[c].picture;
      const PackingContext& copyContext = copies[c].context;
      if (settings.compression == kCompressZx0) {
        // The bytes the unpacked block would hold under each label, packed.
        std::vector<std::uint8_t> bytes;
        if (settings.saveWidthAndHeight) {
          bytes.push_back(
              static_cast<std::uint8_t>(BytesPerRow(picture.Width(), context.graphicsMode)));
          bytes.push_back(static_cast<std::uint8_t>(picture.Height()));
        }
        const std::vector<std::uint8_t> rows = BinSpriteBytes(picture, copyContext, false);
        bytes.insert(bytes.end(), rows.begin(), rows.end());
        out.WriteLine("; " + names.comment + " " + std::to_string(picture.Width()) + "x" +
                      std::to_string(picture.Height()) + " pixel, ZX0");
        WritePackedAsm(out, names.label, PackForSave(bytes, names.label, ui), bytes.size(),
                       settings.asmSyntax);
        if (settings.withMask) {
          const std::vector<std::uint8_t> mask = BinMaskBytes(picture, copyContext);
          WritePackedAsm(out, names.maskLabel, PackForSave(mask, names.maskLabel, ui),
                         mask.size(), settings.asmSyntax);
        }
        out.WriteLine("");
        continue;
      }
      WriteAsmSprite(out, picture, copyContext, names, settings.saveWidthAndHeight, singleSprite,
                     syntax);
      if (settings.withMask) WriteAsmMask(out, picture, copyContext, names, singleSprite, syntax);
      out.WriteLine("");
    }
    WriteAsmPhaseTables(out, labels, name, namesOf[i], settings);
    if (repeat) {
      ReportRepeat(state, ui, i, earlier);
      continue;
    }
    ReportColoursOffThePalette(state, context, ui, i);
  }
  // What a game needs besides the sprites: the palette register values (Graphics 2 and 4) and
  // for each file of frames its frame count and a table of the frames in frame order.
  if (palette && !palette->empty()) {
    WriteAsmPalette(out, labels.Take(MakeLabel(GetSpriteName(naming.SaveName()) + "Palette")),
                    *palette, syntax);
    out.WriteLine("");
  }
  for (const FrameTable& table : FrameTables(state.selection)) {
    const std::vector<std::string> entries = FrameTableEntries(table, dataLabel, "0");
    if (entries.empty()) continue;
    const std::string sheet = GetSpriteName(naming.SheetName(table.path));
    WriteAsmFrameTable(out, labels.Take(MakeLabel(sheet + "_FRAMES")),
                       labels.Take(MakeLabel(sheet + "_frames")), entries, syntax);
    out.WriteLine("");
  }
  if (!singleSprite) out.WriteLine(";}");
  out.Close();
  ui.ShowStatus(Message(MessageId::Saved, FileNameOf(*chosen)));
  if (palette) WritePaletteFile(settings.paletteOutputFile, ui, *palette);
  if (!unpacker.empty()) WriteTextLines(unpacker, Zx0UnpackerSource(settings.asmSyntax, false), ui);
}

Message SaveQuestion(std::size_t fileCount, bool withMask) {
  return Message(withMask ? MessageId::AskSaveSpritesAndMasks : MessageId::AskSaveSprites,
                 fileCount);
}

std::string PictureNames(const std::string& first, const std::string& second) {
  // Two pictures of the same name in different folders are told apart by their folders.
  if (FileNameOf(first) == FileNameOf(second)) return first + ", " + second;
  return FileNameOf(first) + ", " + FileNameOf(second);
}

int CountPixelsOffThePalette(const Bitmap& source, const PackingContext& context) {
  if (context.graphicsMode != kGraphics4 || source.Format() != PixelFormat::TrueColor24) return 0;
  int count = 0;
  for (int y = 0; y < source.Height(); ++y) {
    for (int x = 0; x < source.Width(); ++x) {
      if (PixelValue(source, x, y, context) == kNoPaletteSlot) ++count;
    }
  }
  return count;
}

std::optional<std::string> AskOutputFile(const ConverterState& state, UserInterface& ui,
                                         SaveDialogKind kind, const std::string& baseName,
                                         const std::string& extension) {
  if (ui.UsesProposedFileNames() && !IsPlainFileName(baseName)) {
    ui.ShowError(Message(kUnsafeNameWarning, VisibleName(baseName)));
    return std::nullopt;
  }
  std::optional<std::string> chosen = ui.AskSaveFileName(kind, baseName + extension);
  if (!chosen) return std::nullopt;
  if (OutputOverPicture({*chosen}, SelectionFiles(state))) {
    ui.ShowError(Message(kOutputIsPictureWarning, *chosen));
    return std::nullopt;
  }
  return chosen;
}

void SaveSprites(ConverterState& state, Settings& settings, UserInterface& ui, bool forTrse) {
  if (!state.imageLoaded || state.selection.empty()) {
    ui.ShowError(kNoPictureWarning);
    return;
  }
  // Before the palette check, which looks at the pixel format of the source picture.
  if (!ReloadFirstPicture(state, settings, ui)) return;
  if (!CheckPaletteCombos(state, settings, ui)) return;
  // Loading pictures 2..N names the sprite after each of them, for their labels.
  const KeepSpriteName keep(settings, ui);
  try {
    // Every file of the save is put in place at the end, together, or none is; none may be
    // one of the pictures.
    OutputBatch batch(EntryPaths(state.selection));
    state.trseOutput = forTrse;
    LayoutFor(settings.exportMode, forTrse).write(state, settings, ui);
    batch.Commit();
  } catch (const ECancelled& cancelled) {
    ui.ShowStatus(cancelled.Text());
  } catch (const std::exception& error) {
    ui.ShowMessage(FailureText(kSaveFailedSentence, error));
  }
}

}  // namespace korvanta
