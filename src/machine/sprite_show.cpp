#include "machine/sprite_show.h"

#include <algorithm>
#include <string>

#include "core/errors.h"
#include "extras/blitter.h"
#include "extras/draw_code.h"
#include "extras/z80_code.h"

namespace korvanta {
namespace {

constexpr std::uint16_t kSetupAddress = 0x0100;
constexpr std::uint16_t kVramPosAddress = 0x0F00;
constexpr std::uint16_t kRoutineAddress = 0x1000;
constexpr std::uint16_t kDataAddress = 0x4000;

// The mode, palette and border go to their ports as a program would set them.
void SetUpVideo(TvcMachine& machine, int graphicsMode, const std::array<int, 4>& palette,
                int border) {
  Z80Routine setup;
  setup.Add(Z80Op::LdAN, TvcMachine::kPagingWithVideo).Add(Z80Op::OutNA, TvcMachine::kPagingPort);
  setup.Add(Z80Op::LdAN, graphicsMode == kGraphics2 ? 0 : graphicsMode == kGraphics4 ? 1 : 2);
  setup.Add(Z80Op::OutNA, TvcMachine::kModePort);
  for (int k = 0; k < 4; ++k) {
    setup.Add(Z80Op::LdAN, TvcMachine::PaletteValue(palette[static_cast<std::size_t>(k)]));
    setup.Add(Z80Op::OutNA, TvcMachine::kPalettePort + k);
  }
  setup.Add(Z80Op::LdAN, TvcMachine::BorderValue(border)).Add(Z80Op::OutNA, TvcMachine::kBorderPort);
  setup.Add(Z80Op::Ret);
  machine.Load(kSetupAddress, EncodeZ80(setup, kSetupAddress));
  machine.Call(kSetupAddress);
  machine.Write(TvcMachine::kPagingCopy, TvcMachine::kPagingWithVideo);
}

}  // namespace

std::vector<std::uint8_t> BackgroundBytes(const SpriteCells& cells) {
  SpriteCells opaque = cells;
  std::fill(opaque.transparent.begin(), opaque.transparent.end(), 0);
  const PackedSprite packed = PackCells(opaque);
  std::vector<std::uint8_t> video(TvcMachine::kVideoBytes, 0);
  for (int y = 0; y < std::min(packed.height, TvcMachine::kLines); ++y) {
    for (int b = 0; b < std::min(packed.bytesPerRow, TvcMachine::kLineBytes); ++b) {
      video[static_cast<std::size_t>(y * TvcMachine::kLineBytes + b)] =
          packed.sprite[static_cast<std::size_t>(y * packed.bytesPerRow + b)];
    }
  }
  return video;
}

std::vector<std::uint8_t> PlainBackground(int graphicsMode, int colour) {
  const std::uint8_t byte =
      graphicsMode == kGraphics16
          ? static_cast<std::uint8_t>(PixelBits(1, colour, false, kGraphics16, -1) |
                                      PixelBits(2, colour, false, kGraphics16, -1))
          : 0;
  return std::vector<std::uint8_t>(TvcMachine::kVideoBytes, byte);
}

ShowResult ShowSprite(TvcMachine& machine, const ShowRequest& request) {
  const SpriteCells& cells = request.cells;
  const int mode = cells.graphicsMode;
  const int perByte = PixelsPerByte(mode);
  ShowResult result;
  result.phase = request.x % perByte;
  const int column = request.x / perByte;
  if (!request.preShifted && result.phase != 0) {
    throw KorvantaError("EMachineError", Message(MessageId::InsideAByte, request.x));
  }
  const PackedSprite sprite =
      PackCells(request.preShifted ? ShiftedCells(cells, result.phase) : cells);
  if (request.x < 0 || request.y < 0 || column + sprite.bytesPerRow > TvcMachine::kLineBytes ||
      request.y + sprite.height > TvcMachine::kLines) {
    throw KorvantaError("EMachineError", Message(MessageId::OffTheScreen, request.x, request.y));
  }
  SetUpVideo(machine, mode, request.palette, request.border);
  std::vector<std::uint8_t>& video = machine.Video();
  std::fill(video.begin(), video.end(), 0);
  std::copy_n(request.background.begin(),
              std::min<std::size_t>(request.background.size(), TvcMachine::kVideoBytes),
              video.begin());
  const auto screenAddress = static_cast<std::uint16_t>(
      TvcMachine::kVideoAddress + request.y * TvcMachine::kLineBytes + column);

  std::vector<std::uint8_t> code;
  TvcMachine::Registers registers;
  if (request.routine == RoutineKind::Compiled) {
    // The layout draw-code chooses: classic for a Graphics 16 sprite as it is.
    const RoutineLayout layout = mode == kGraphics16 && !request.preShifted
                                     ? RoutineLayout::Classic
                                     : RoutineLayout::Fast;
    code = EncodeZ80(DrawRoutine(sprite, "SHOW", layout), kRoutineAddress,
                     {{kSpriteVramPos, kVramPosAddress}});
    machine.Write(kVramPosAddress, static_cast<std::uint8_t>(screenAddress & 0xFF));
    machine.Write(kVramPosAddress + 1, static_cast<std::uint8_t>(screenAddress >> 8));
  } else {
    result.masked = false;
    for (const std::uint8_t mask : sprite.mask) result.masked = result.masked || mask != 0;
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < sprite.sprite.size(); ++i) {
      if (result.masked) data.push_back(sprite.mask[i]);
      data.push_back(sprite.sprite[i]);
    }
    result.dataBytes = static_cast<int>(data.size());
    machine.Load(kDataAddress, data);
    code = EncodeZ80(
        BlitterRoutine(result.masked ? BlitterKind::Masked : BlitterKind::Plain, mode),
        kRoutineAddress);
    registers.hl = kDataAddress;
    registers.de = screenAddress;
    registers.bc = static_cast<std::uint16_t>(sprite.bytesPerRow * 256 + sprite.height);
  }
  result.codeBytes = static_cast<int>(code.size());
  machine.Load(kRoutineAddress, code);
  result.tStates = machine.Call(kRoutineAddress, registers);
  return result;
}

std::array<int, 4> ScreenPalette(const ConverterState& state, const Settings& settings) {
  std::array<int, 4> palette{0, 15, 10, 13};
  if (settings.graphicsMode == kGraphics4) {
    for (std::size_t k = 0; k < 4; ++k)
      if (state.paletteSlots[k] >= 0 && state.paletteSlots[k] <= 15)
        palette[k] = state.paletteSlots[k];
  } else if (settings.graphicsMode == kGraphics2) {
    if (settings.graphics2Colors[0] >= 0) palette[0] = settings.graphics2Colors[0];
    if (settings.graphics2Colors[1] >= 0) palette[1] = settings.graphics2Colors[1];
  }
  return palette;
}

ShowRequest PictureRequest(const ConverterState& state, const Settings& settings) {
  ShowRequest request;
  const PackingContext context = MakePackingContext(state, settings);
  request.cells = CellsOfPicture(state.source, context, settings.withMask);
  request.palette = ScreenPalette(state, settings);
  request.preShifted = settings.preShifted;
  return request;
}

std::vector<std::uint8_t> PictureBackground(const ConverterState& state,
                                            const Settings& settings) {
  return BackgroundBytes(
      CellsOfPicture(state.source, MakePackingContext(state, settings), false));
}

void KeepOnScreen(ShowRequest& request) {
  const int mode = request.cells.graphicsMode;
  const int perByte = PixelsPerByte(mode);
  // A pre-shifted copy is a byte wider than the sprite.
  const int bytes = BytesPerRow(request.cells.width, mode) + (request.preShifted ? 1 : 0);
  const int lastColumn = std::max(TvcMachine::kLineBytes - bytes, 0);
  const int lastX = lastColumn * perByte + (request.preShifted ? perByte - 1 : 0);
  request.x = std::clamp(request.x, 0, lastX);
  if (!request.preShifted) request.x -= request.x % perByte;
  request.y = std::clamp(request.y, 0, std::max(TvcMachine::kLines - request.cells.height, 0));
}

}  // namespace korvanta
