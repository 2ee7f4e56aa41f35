#include "extras/bmp_export.h"

#include <exception>
#include <optional>

#include "convert/pictures/load_picture.h"
#include "convert/colours/tvc_colors.h"
#include "core/file_output.h"
#include "core/picture_entry.h"
#include "core/errors.h"
#include "export/save_driver.h"
#include "export/sprite_names.h"
#include "image/bmp_writer.h"

namespace korvanta {
namespace {

constexpr int kSwatchWidth = 20;
constexpr int kSwatchHeight = 25;
// Swatch colours by column, top row then bottom row: the dark colours on the left, the bright
// ones on the right, so each bright colour sits beside its dark partner.
constexpr int kTopRow[8] = {0, 1, 2, 3, 8, 9, 10, 11};
constexpr int kBottomRow[8] = {4, 5, 6, 7, 12, 13, 14, 15};

}  // namespace

void ExportBmp(ConverterState& state, Settings& settings, UserInterface& ui) {
  if (state.preview.Empty() || state.preview.Width() <= 0) return;
  try {
    OutputBatch batch(EntryPaths(state.selection));
    const std::optional<std::string> path = AskOutputFile(
        state, ui, SaveDialogKind::BmpExport, GetSpriteName(settings.spriteName), ".bmp");
    if (!path) return;
    WriteBmpFile(*path, state.preview);
    batch.Commit();
    ui.ShowStatus(Message(MessageId::Exported, FileNameOf(*path)));
  } catch (const std::exception& error) {
    ui.ShowMessage(FailureText(MessageId::ExportFailed, error));
  }
}

Bitmap MakeColorSample() {
  Bitmap sample(8 * kSwatchWidth, 2 * kSwatchHeight, PixelFormat::TrueColor24);
  for (int y = 0; y < sample.Height(); ++y) {
    const int* colors = y < kSwatchHeight ? kTopRow : kBottomRow;
    for (int x = 0; x < sample.Width(); ++x) {
      sample.SetPixel(x, y, TvcRgb(colors[x / kSwatchWidth]));
    }
  }
  // The picture has always carried this one off-black line under its first swatch; files
  // saved from it are expected to be identical, so it stays.
  for (int x = 0; x < kSwatchWidth; ++x) {
    sample.SetPixel(x, kSwatchHeight - 1, RgbPixel{0, 2, 0});
  }
  return sample;
}

void SaveColorSample(const ConverterState& state, UserInterface& ui) {
  const std::optional<std::string> path =
      AskOutputFile(state, ui, SaveDialogKind::ColorSample, "TVC-szinek", ".bmp");
  if (!path) return;
  OutputBatch batch(EntryPaths(state.selection));
  WriteBmpFile(*path, MakeColorSample());
  batch.Commit();
}

}  // namespace korvanta
