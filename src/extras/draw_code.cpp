#include "extras/draw_code.h"

#include <algorithm>
#include <array>
#include <cstdlib>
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

// A merged byte keeps the screen bits under its mask and lays its sprite bits over them. Where
// the sprite bits fill every bit outside the mask (every visible pixel of the byte has the
// value whose bits are all set) the AND changes nothing the OR does not set again, so it is
// left out; where the sprite bits are 0 the OR is.
bool NeedsAnd(int mask, int bits) { return bits != (~mask & 0xFF); }
bool NeedsOr(int bits) { return bits != 0; }

// The values held in registers (B, C, D, E in that order; -1 for none).
struct Registers {
  std::array<int, 4> values{-1, -1, -1, -1};
  int Find(int value) const {
    for (std::size_t r = 0; r < values.size(); ++r)
      if (values[r] == value) return static_cast<int>(r);
    return -1;
  }
};
constexpr Z80Op kAndRegister[] = {Z80Op::AndB, Z80Op::AndC, Z80Op::AndD, Z80Op::AndE};
constexpr Z80Op kOrRegister[] = {Z80Op::OrB, Z80Op::OrC, Z80Op::OrD, Z80Op::OrE};
constexpr Z80Op kStoreRegister[] = {Z80Op::LdIndHlB, Z80Op::LdIndHlC, Z80Op::LdIndHlD,
                                    Z80Op::LdIndHlE};

// How often each value is an operand of the byte at: its store, or its merge's AND and OR.
void CountUses(const PackedSprite& sprite, std::size_t at, std::map<int, int>& uses) {
  const int mask = sprite.mask[at];
  const int bits = sprite.sprite[at];
  if (mask == 0xFF) return;
  if (mask == 0) {
    ++uses[bits];
    return;
  }
  if (NeedsAnd(mask, bits)) ++uses[mask];
  if (NeedsOr(bits)) ++uses[bits];
}

// The values taken most often, up to count of them: a value in a register saves 3 T-states at
// each use (AND r, OR r, LD (HL),r against their immediate forms), and one is held when it is
// used often enough to pay for its share of the load (LD rr,nn 10).
std::vector<int> TopValues(const std::map<int, int>& uses, int count) {
  std::vector<std::pair<int, int>> byUses;  // uses, value
  for (const auto& [value, n] : uses) {
    if (n >= 3) byUses.emplace_back(n, value);
  }
  std::sort(byUses.begin(), byUses.end(), std::greater<>());
  std::vector<int> values;
  for (std::size_t r = 0; r < byUses.size() && r < static_cast<std::size_t>(count); ++r)
    values.push_back(byUses[r].second);
  return values;
}

Registers ChooseRegisters(const PackedSprite& sprite, int count) {
  std::map<int, int> uses;
  for (std::size_t at = 0; at < sprite.mask.size(); ++at) CountUses(sprite, at, uses);
  Registers registers;
  const std::vector<int> values = TopValues(uses, count);
  std::copy(values.begin(), values.end(), registers.values.begin());
  return registers;
}

// The registers for the next part of a routine: the values it uses most, those already held
// staying where they are, so that a pair is loaded again only when one of its values changes.
Registers NextRegisters(const Registers& held, const std::vector<int>& wanted) {
  Registers next;
  std::vector<int> newcomers;
  for (const int value : wanted) {
    const int r = held.Find(value);
    if (r >= 0)
      next.values[static_cast<std::size_t>(r)] = value;
    else
      newcomers.push_back(value);
  }
  for (std::size_t r = 0; r < next.values.size() && !newcomers.empty(); ++r) {
    if (next.values[r] >= 0) continue;
    next.values[r] = newcomers.front();
    newcomers.erase(newcomers.begin());
  }
  // A register whose value is not wanted keeps it: loading a pair costs the same either way.
  for (std::size_t r = 0; r < next.values.size(); ++r)
    if (next.values[r] < 0) next.values[r] = held.values[r];
  return next;
}

// Loads the pairs whose values differ from those held (nothing held: every pair with a value).
void LoadRegisters(Z80Routine& routine, const Registers& registers, const Registers& held = {}) {
  const auto pair = [](int high, int low) { return std::max(high, 0) * 256 + std::max(low, 0); };
  const auto& v = registers.values;
  const auto& h = held.values;
  if ((v[0] >= 0 || v[1] >= 0) && (v[0] != h[0] || v[1] != h[1]))
    routine.Add(Z80Op::LdBcNN, pair(v[0], v[1]));
  if ((v[2] >= 0 || v[3] >= 0) && (v[2] != h[2] || v[3] != h[3]))
    routine.Add(Z80Op::LdDeNN, pair(v[2], v[3]));
}

// The instructions of one byte that is not skipped, at HL.
void AddByte(Z80Routine& routine, int mask, int bits, const Registers& registers) {
  if (mask == 0) {
    const int r = registers.Find(bits);
    if (r >= 0)
      routine.Add(kStoreRegister[r]);
    else
      routine.Add(Z80Op::LdIndHlN, bits);
    return;
  }
  routine.Add(Z80Op::LdAIndHl);
  if (NeedsAnd(mask, bits)) {
    const int r = registers.Find(mask);
    if (r >= 0)
      routine.Add(kAndRegister[r]);
    else
      routine.Add(Z80Op::AndN, mask);
  }
  if (NeedsOr(bits)) {
    const int r = registers.Find(bits);
    if (r >= 0)
      routine.Add(kOrRegister[r]);
    else
      routine.Add(Z80Op::OrN, bits);
  }
  routine.Add(Z80Op::LdIndHlA);
}

// Row after row: INC L between the bytes of a row (a row never leaves its 64-byte line),
// ADD HL,DE from a row's last byte to the next row's first, nothing after the last row. DE
// holds the step, so two values fit in B and C.
Z80Routine RowsRoutine(const PackedSprite& sprite) {
  const int bytesPerRow = sprite.bytesPerRow;
  Z80Routine routine;
  routine.Add(Z80Op::LdDeNN, kVideoRowStride - (bytesPerRow - 1));
  const Registers registers = ChooseRegisters(sprite, 2);
  LoadRegisters(routine, registers);
  for (int y = 0; y < sprite.height; ++y) {
    for (int b = 0; b < bytesPerRow; ++b) {
      const std::size_t at = static_cast<std::size_t>(y * bytesPerRow + b);
      if (sprite.mask[at] != 0xFF) AddByte(routine, sprite.mask[at], sprite.sprite[at], registers);
      if (b + 1 < bytesPerRow) routine.Add(Z80Op::IncL);
    }
    if (y + 1 < sprite.height) routine.Add(Z80Op::AddHlDe);
  }
  return routine;
}

// Every fourth row in turn: four lines of 64 bytes are 256, so INC H moves exactly four lines
// down whatever the sprite's position, and the rows of one pass are walked to and fro (INC L,
// DEC L) with INC H between them. Other moves (to the next pass, over a long run of skipped
// bytes) add the distance to HL through A. Nothing holds a step, so four values fit in B, C, D
// and E: the values the whole sprite uses most, or (perPass) those of each pass's own rows.
Z80Routine PassesRoutine(const PackedSprite& sprite, bool perPass) {
  Z80Routine routine;
  Registers registers;
  int row = 0;
  int column = 0;
  const auto moveTo = [&](int toRow, int toColumn) {
    const int rows = toRow - row;
    const int columns = toColumn - column;
    // LD A,L / ADD A,n / LD L,A / LD A,H / ADC A,n / LD H,A
    constexpr int kAddThroughA = 30;
    const int stepped =
        rows % 4 == 0 ? 4 * (std::abs(rows) / 4 + std::abs(columns)) : kAddThroughA + 1;
    if (stepped <= kAddThroughA) {
      for (int k = 0; k < std::abs(rows) / 4; ++k)
        routine.Add(rows > 0 ? Z80Op::IncH : Z80Op::DecH);
      for (int k = 0; k < std::abs(columns); ++k)
        routine.Add(columns > 0 ? Z80Op::IncL : Z80Op::DecL);
    } else {
      const int distance = (rows * kVideoRowStride + columns) & 0xFFFF;
      routine.Add(Z80Op::LdAL).Add(Z80Op::AddAN, distance & 0xFF).Add(Z80Op::LdLA);
      routine.Add(Z80Op::LdAH).Add(Z80Op::AdcAN, distance >> 8).Add(Z80Op::LdHA);
    }
    row = toRow;
    column = toColumn;
  };
  for (int pass = 0; pass < 4; ++pass) {
    // A sprite's parts differ: each pass may hold the values its own rows use most.
    std::map<int, int> uses;
    for (int y = perPass ? pass : 0; y < sprite.height && (perPass || pass == 0);
         y += perPass ? 4 : 1) {
      for (int b = 0; b < sprite.bytesPerRow; ++b)
        CountUses(sprite, static_cast<std::size_t>(y * sprite.bytesPerRow + b), uses);
    }
    const Registers next =
        perPass || pass == 0 ? NextRegisters(registers, TopValues(uses, 4)) : registers;
    LoadRegisters(routine, next, registers);
    registers = next;
    bool forward = true;
    for (int y = pass; y < sprite.height; y += 4, forward = !forward) {
      for (int k = 0; k < sprite.bytesPerRow; ++k) {
        const int b = forward ? k : sprite.bytesPerRow - 1 - k;
        const std::size_t at = static_cast<std::size_t>(y * sprite.bytesPerRow + b);
        if (sprite.mask[at] == 0xFF) continue;
        moveTo(y, b);
        AddByte(routine, sprite.mask[at], sprite.sprite[at], registers);
      }
    }
  }
  return routine;
}

int TStates(const Z80Routine& routine) {
  int total = 0;
  for (const Z80Instruction& instruction : routine.code)
    total += InstructionTStates(instruction.op);
  return total;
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
  if (!classic) {
    // Whichever walk costs fewer T-states: row after row for short sprites, the passes over
    // every fourth row (with twice the registers, held for the sprite or for each pass) for
    // most others.
    const Z80Routine walks[] = {RowsRoutine(sprite), PassesRoutine(sprite, false),
                                PassesRoutine(sprite, true)};
    const Z80Routine* body = &walks[0];
    for (const Z80Routine& walk : walks)
      if (TStates(walk) < TStates(*body)) body = &walk;
    routine.code.insert(routine.code.end(), body->code.begin(), body->code.end());
    routine.Add(Z80Op::Ret);
    routine.Comment("} end of " + label);
    return routine;
  }
  routine.Add(Z80Op::LdDeNN, kVideoRowStride - bytesPerRow);
  for (int y = 0; y < sprite.height; ++y) {
    for (int b = 0; b < bytesPerRow; ++b) {
      const std::size_t at = static_cast<std::size_t>(y * bytesPerRow + b);
      const int mask = sprite.mask[at];
      const int bits = sprite.sprite[at];
      if (mask == 0) {
        routine.Add(Z80Op::LdIndHlN, bits);
      } else if (mask != 0xFF) {
        // Keeps the screen bits under the mask and lays the sprite bits over them.
        routine.Add(Z80Op::LdAN, mask).Add(Z80Op::AndIndHl).Add(Z80Op::OrN, bits);
        routine.Add(Z80Op::LdIndHlA);
      }
      routine.Add(Z80Op::IncHl);
    }
    routine.Add(Z80Op::AddHlDe);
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
      all.Label("DRAW_" + first.substr(0, first.size() - 3) + "_shifts");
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
    ui.ShowStatus(Message(MessageId::Saved, FileNameOf(*path)));
  } catch (const ECancelled& cancelled) {
    ui.ShowStatus(cancelled.Text());
  } catch (const std::exception& error) {
    ui.ShowMessage(FailureText(MessageId::DrawCodeSaveFailed, error));
  }
}

}  // namespace korvanta
