#include "extras/draw_code.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <optional>

#include "convert/pass/conversion.h"
#include "convert/pictures/load_picture.h"
#include "core/file_output.h"
#include "core/picture_entry.h"
#include "core/errors.h"
#include "export/asm_syntax.h"
#include "export/labels.h"
#include "export/save_driver.h"
#include "export/sprite_names.h"

namespace korvanta {
namespace {

constexpr int kVideoRowStride = 64;

std::string ModeWords(int graphicsMode) {
  return graphicsMode == kGraphics2 ? "Graphics 2" : graphicsMode == kGraphics4 ? "Graphics 4"
                                                                              : "Graphics 16";
}

// The two masks met most often among the bytes that are merged, each when it is met often
// enough that loading it into a register pays (LD BC,nn costs 10, AND r saves 3 a byte).
std::pair<int, int> RegisterMasks(const PackedSprite& sprite) {
  std::map<int, int> counts;
  for (const std::uint8_t mask : sprite.mask) {
    if (mask != 0 && mask != 0xFF) ++counts[mask];
  }
  std::vector<std::pair<int, int>> byCount;  // count, mask
  for (const auto& [mask, count] : counts) {
    if (count >= 4) byCount.emplace_back(count, mask);
  }
  std::sort(byCount.begin(), byCount.end(), std::greater<>());
  const int b = byCount.size() > 0 ? byCount[0].second : -1;
  const int c = byCount.size() > 1 ? byCount[1].second : -1;
  return {b, c};
}

}  // namespace

Z80Routine DrawRoutine(const PackedSprite& sprite, const std::string& name, RoutineLayout layout) {
  const std::string label = "DRAW_" + name + "_SPR";
  const bool classic = layout == RoutineLayout::Classic;
  const int bytesPerRow = sprite.bytesPerRow;
  Z80Routine routine;
  routine.Comment("{" + label);
  if (!classic) {
    routine.Comment(" " + ModeWords(sprite.graphicsMode) + ", " + std::to_string(bytesPerRow) +
                    (bytesPerRow == 1 ? " byte" : " bytes") + " a row, " +
                    std::to_string(sprite.height) + (sprite.height == 1 ? " row" : " rows"));
    routine.Comment(" In: the word SPRITE_VRAM_POS holds the video address of the top left byte");
    routine.Comment(" (video memory paged in at 8000h: 8000h + 64 * line + byte column).");
    routine.Comment(" Uses A, B, C, D, E, H, L; a row must not pass the screen's right edge.");
  }
  // sdasz80 takes the video position from the program it is linked into.
  routine.AddSymbol(Z80Op::Global, kSpriteVramPos);
  routine.Label(label).AddSymbol(Z80Op::LdHlInd, kSpriteVramPos);
  // Classic rows step over every byte, fast rows stop on their last one.
  routine.Add(Z80Op::LdDeNN, kVideoRowStride - (classic ? bytesPerRow : bytesPerRow - 1));
  std::pair<int, int> registers{-1, -1};
  if (!classic) {
    registers = RegisterMasks(sprite);
    if (registers.first >= 0) {
      routine.Add(Z80Op::LdBcNN, registers.first * 256 + std::max(registers.second, 0));
    }
  }
  for (int y = 0; y < sprite.height; ++y) {
    for (int b = 0; b < bytesPerRow; ++b) {
      const std::size_t at = static_cast<std::size_t>(y * bytesPerRow + b);
      const int mask = sprite.mask[at];
      const int bits = sprite.sprite[at];
      if (mask == 0) {
        routine.Add(Z80Op::LdIndHlN, bits);
      } else if (mask != 0xFF && classic) {
        // Keeps the screen bits under the mask and lays the sprite bits over them.
        routine.Add(Z80Op::LdAN, mask).Add(Z80Op::AndIndHl).Add(Z80Op::OrN, bits);
        routine.Add(Z80Op::LdIndHlA);
      } else if (mask != 0xFF) {
        routine.Add(Z80Op::LdAIndHl);
        if (mask == registers.first)
          routine.Add(Z80Op::AndB);
        else if (mask == registers.second)
          routine.Add(Z80Op::AndC);
        else
          routine.Add(Z80Op::AndN, mask);
        if (bits != 0) routine.Add(Z80Op::OrN, bits);
        routine.Add(Z80Op::LdIndHlA);
      }
      if (classic)
        routine.Add(Z80Op::IncHl);
      else if (b + 1 < bytesPerRow)
        routine.Add(Z80Op::IncL);
    }
    if (classic || y + 1 < sprite.height) routine.Add(Z80Op::AddHlDe);
  }
  routine.Add(Z80Op::Ret);
  routine.Comment("} end of " + label);
  return routine;
}

std::vector<NamedSprite> SpriteCopies(const SpriteCells& cells, const std::string& name,
                                      bool preShifted, Flip flip) {
  std::vector<NamedSprite> copies;
  for (const CellCopy& copy : CopiesOf(cells, preShifted, flip))
    copies.push_back({name + copy.suffix, PackCells(copy.cells)});
  return copies;
}

Z80Routine DrawRoutines(const SpriteCells& cells, const std::string& name, bool preShifted,
                        Flip flip) {
  const RoutineLayout layout = cells.graphicsMode == kGraphics16 && !preShifted && flip == Flip::None
                                   ? RoutineLayout::Classic
                                   : RoutineLayout::Fast;
  const std::vector<NamedSprite> copies = SpriteCopies(cells, name, preShifted, flip);
  Z80Routine all;
  for (const NamedSprite& copy : copies) {
    const Z80Routine one = DrawRoutine(copy.sprite, copy.name, layout);
    all.code.insert(all.code.end(), one.code.begin(), one.code.end());
  }
  if (preShifted) {
    // The routine of phase p (the sprite's x modulo the pixels of a byte) is word p.
    const int phases = ShiftPhases(cells.graphicsMode);
    for (std::size_t start = 0; start < copies.size(); start += static_cast<std::size_t>(phases)) {
      const std::string& first = copies[start].name;
      all.Comment(" the routine of each pixel phase, by x modulo " + std::to_string(phases));
      all.Label(first.substr(0, first.size() - 3) + "_shifts");
      for (int phase = 0; phase < phases; ++phase) {
        all.AddSymbol(Z80Op::Word,
                      "DRAW_" + copies[start + static_cast<std::size_t>(phase)].name + "_SPR");
      }
    }
  }
  return all;
}

void WriteDrawCode(TextFile& textOut, const Bitmap& source, const std::string& name,
                   const PackingContext& context, int syntax, bool withMask, bool preShifted,
                   Flip flip) {
  // name is already a label: the routine's label is built around it.
  WriteZ80Text(textOut, DrawRoutines(CellsOfPicture(source, context, withMask), name, preShifted, flip),
               syntax);
}

void SaveDrawCode(ConverterState& state, Settings& settings, UserInterface& ui) {
  if (state.source.Empty()) {
    ui.ShowError(kNoPictureWarning);
    return;
  }
  if (!CheckPaletteCombos(state, settings, ui)) return;
  const KeepSpriteName keep(settings, ui);
  try {
    OutputBatch batch(EntryPaths(state.selection));
    const std::optional<std::string> path = AskOutputFile(
        state, ui, SaveDialogKind::Sprite, GetSpriteName(settings.spriteName), ".asm");
    if (!path) return;
    const PackingContext context = MakePackingContext(state, settings);
    TextFile textOut;  // abandoned on the way out of a failure: the target stays as it was
    textOut.Open(*path);
    // The picture already loaded is the first routine even when no selection was recorded.
    const std::size_t count = std::max<std::size_t>(state.selection.size(), 1);
    LabelSet labels;
    for (std::size_t i = 0; i < count; ++i) {
      const int index = static_cast<int>(i);
      if (i >= 1 && !LoadBmpFile(state, settings, ui, state.selection[i], index)) continue;
      const std::string name =
          i == 0 ? settings.spriteName : settings.spriteName + std::to_string(i);
      WriteDrawCode(textOut, state.source, labels.Take(MakeLabel(name)), context,
                    settings.asmSyntax, settings.withMask, settings.preShifted,
                    FlipByName(settings.flip));
    }
    textOut.Close();
    batch.Commit();
    ui.ShowStatus(FileNameOf(*path) + " mentése kész.");
  } catch (const ECancelled& cancelled) {
    ui.ShowStatus(cancelled.Message());
  } catch (const std::exception& error) {
    ui.ShowMessage(FailureText("A TVC sprite kirakó assembly fájl mentése nem sikerült.", error));
  }
}

}  // namespace korvanta
