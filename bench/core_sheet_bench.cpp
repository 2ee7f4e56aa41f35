// Saving a sprite sheet: a 512 x 480 PNG saved whole as one sprite, against the same sheet cut
// into 3,840 frames of 8 x 8 (goal: at most twice the one sprite's time), as an include file,
// as one binary file and as a binary file per frame (3,840 files, each checked against the
// others and against the picture before any is written). Each run is the whole command after start-up: the open (the file
// decoded once, the frames counted and checked) and the save. The sheet is sprite-like art
// (a few colours a cell, no cell empty) in Graphics 16. The 1 x 1 case shows the refusal of a
// selection beyond the picture limit, which decodes the file and counts, nothing more.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "convert/converter_state.h"
#include "convert/pictures/load_picture.h"
#include "convert/colours/tvc_colors.h"
#include "core/settings.h"
#include "core/user_interface.h"
#include "export/save_driver.h"
#include "image/png_writer.h"

namespace korvanta {
namespace {

class SheetUi : public UserInterface {
 public:
  explicit SheetUi(std::string output) : output_(std::move(output)) {}
  void ShowStatus(const Message&) override {}
  void ShowError(const Message&) override {}
  bool AskYesNo(const Message&) override { return true; }
  bool ConfirmSave(const Message&) override { return true; }
  void ShowMessage(const Message&) override {}
  std::optional<std::string> AskSaveFileName(SaveDialogKind, const std::string&) override {
    return output_;
  }
  bool UsesProposedFileNames() const override { return false; }

 private:
  std::string output_;
};

// Each 8 x 8 cell a TVC colour of its own place on the sheet with a border of another.
const std::string& SheetFile() {
  static const std::string path = [] {
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("korvanta-sheet-bench-" + std::to_string(::getpid())))
            .string();
    std::filesystem::create_directories(folder);
    Bitmap sheet(kMaxPictureWidth, kMaxPictureHeight, PixelFormat::TrueColor24);
    for (int y = 0; y < sheet.Height(); ++y) {
      for (int x = 0; x < sheet.Width(); ++x) {
        const int cell = (x / 8) * 7 + (y / 8) * 3;
        const bool border = x % 8 == 0 || y % 8 == 0 || x % 8 == 7 || y % 8 == 7;
        sheet.SetPixel(x, y, TvcRgb(border ? (cell + 5) % 16 : cell % 16));
      }
    }
    WritePngFile(folder + "/sheet.png", sheet);
    return folder + "/sheet.png";
  }();
  return path;
}

// range(0): frame size (0: the whole sheet as one sprite); range(1): 0 include file, 1 one
// binary file, 2 a binary file per picture (in a folder of their own).
void BM_SaveSheet(benchmark::State& run) {
  const int frame = static_cast<int>(run.range(0));
  const bool binary = run.range(1) >= 1;
  const bool perPicture = run.range(1) == 2;
  const std::string output = SheetFile() + (binary ? ".bin" : ".inc");
  const std::string folder = SheetFile() + ".frames";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::remove(output);
  std::size_t pictures = 0;
  for (auto _ : run) {
    ConverterState state;
    Settings settings;
    settings.graphicsMode = kGraphics16;
    settings.frameWidth = frame;
    settings.frameHeight = frame;
    settings.exportMode = binary ? kExportBin : kExportAsm;
    settings.saveToOneBinFile = binary && !perPicture;
    settings.binaryOutputFile = binary && !perPicture ? output : std::string();
    settings.binaryOutputFolder = perPicture ? folder : std::string();
    SheetUi ui(output);
    if (OpenSelection(state, settings, ui, {SheetFile()})) {
      SaveSprites(state, settings, ui, false);
    }
    pictures = state.selection.size();
    benchmark::DoNotOptimize(pictures);
  }
  run.counters["pictures"] = static_cast<double>(pictures);
  if (std::filesystem::exists(output)) {
    run.counters["bytes"] = static_cast<double>(std::filesystem::file_size(output));
  }
}
BENCHMARK(BM_SaveSheet)
    ->ArgNames({"frame", "binary"})
    ->Args({0, 0})
    ->Args({8, 0})
    ->Args({0, 1})
    ->Args({8, 1})
    ->Args({0, 2})
    ->Args({8, 2})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace korvanta
