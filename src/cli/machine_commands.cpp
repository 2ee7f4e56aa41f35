/*
 * Runs sprite routines on an emulated TVC and saves the resulting screen as a PNG, and gives the
 * blitter's Z80 source as text. A single machine and a single ShowRequest serve all sprites: each
 * turn replaces the cells, then takes the machine's video memory as the next background and moves
 * x on, so order matters. Pictures are opened through the caller's callback.
 */
#include "cli/machine_commands.h"

#include <cstdio>

#include "convert/pictures/load_picture.h"
#include "convert/packing/packing.h"
#include "core/errors.h"
#include "export/sprite_names.h"
#include "extras/blitter.h"
#include "convert/packing/sprite_cells.h"
#include "extras/z80_code.h"
#include "image/png_writer.h"
#include "machine/sprite_show.h"
#include "machine/tvc_machine.h"

namespace korvanta::cli {

// Either the "maskbin" format or the mask setting selects the masked routine; any other format, an
// empty one included, gives the plain one.
std::string BlitterText(const std::string& format, const Settings& settings) {
  const bool masked = format == "maskbin" || settings.withMask;
  return Z80Text(BlitterRoutine(masked ? BlitterKind::Masked : BlitterKind::Plain,
                                settings.graphicsMode),
                 settings.asmSyntax);
}

bool ShowOnScreen(const ShowOptions& options, const ConverterState& state,
                  const Settings& settings, const OpenPicture& open, UserInterface& ui) {
  const int mode = settings.graphicsMode;
  TvcMachine machine;
  ShowRequest request;
  request.x = options.x;
  request.y = options.y;
  request.routine = options.blitter ? RoutineKind::Blitter : RoutineKind::Compiled;
  request.preShifted = options.preShifted;
  // A background picture replaces this plain background further down, but the border colour stays.
  if (options.border) {
    request.border = *options.border;
    request.background = PlainBackground(mode, *options.border);
  }
  // True once the screen's palette is settled, by the background or by the first sprite.
  bool backgroundPalette = false;
  if (options.background) {
    ConverterState backgroundState = state;
    Settings backgroundSettings = settings;
    if (!open(*options.background, backgroundState, backgroundSettings)) return false;
    request.background = PictureBackground(backgroundState, backgroundSettings);
    request.palette = ScreenPalette(backgroundState, backgroundSettings);
    backgroundPalette = true;
  }
  for (const std::string& file : options.pictures) {
    // Each sprite starts from the caller's state, not from the previous sprite's.
    ConverterState one = state;
    Settings oneSettings = settings;
    if (!open(file, one, oneSettings)) return false;
    const ShowRequest picture = PictureRequest(one, oneSettings);
    request.cells = picture.cells;
    // The screen has one palette: the background's, else the first sprite's.
    if (!backgroundPalette) {
      request.palette = picture.palette;
      backgroundPalette = true;
    }
    ShowResult result;
    try {
      result = ShowSprite(machine, request);
    } catch (const KorvantaError& error) {
      ui.ShowError(Message(MessageId::NamedThing, FileNameOf(file), error.Text()));
      // Stops at the first failure, before any PNG is written.
      return false;
    }
    char share[32];
    // Percentage of one frame: half of kFrameTStates gives "50.0".
    std::snprintf(share, sizeof share, "%.1f",
                  100.0 * static_cast<double>(result.tStates) / TvcMachine::kFrameTStates);
    ui.ShowStatus(result.dataBytes > 0
                      ? Message(MessageId::RoutineCostWithData, FileNameOf(file), result.codeBytes,
                                result.dataBytes, result.tStates, std::string(share))
                      : Message(MessageId::RoutineCost, FileNameOf(file), result.codeBytes,
                                result.tStates, std::string(share)));
    // The next sprite stands beside this one, a byte after its last one.
    request.background = machine.Video();
    request.background.resize(TvcMachine::kVideoBytes);
    // With 4 bytes per row and 2 pixels per byte, x grows by (4 + 1) * 2 = 10, or by 12 when
    // pre-shifted.
    request.x += (BytesPerRow(request.cells.width, mode) + (options.preShifted ? 2 : 1)) *
                 PixelsPerByte(mode);
  }
  WritePngFile(options.output, machine.RenderScreen());
  ui.FileWritten(options.output);
  ui.ShowStatus(Message(MessageId::Saved, FileNameOf(options.output)));
  return true;
}

}  // namespace korvanta::cli
