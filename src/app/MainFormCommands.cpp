// The window's commands: each runs the core's command on the converter state and the option
// values, then shows what it changed.
#include <QScrollArea>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>

#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MachineView.h"
#include "app/MainForm.h"
#include "app/PalettePanel.h"
#include "app/PreviewPane.h"
#include "app/SettingsPanel.h"
#include "app/WindowUi.h"
#include "screen/screen_files.h"
#include "convert/palette/best_palette.h"
#include "convert/pass/conversion.h"
#include "convert/pictures/load_picture.h"
#include "convert/palette/palette_file.h"
#include "core/errors.h"
#include "core/file_output.h"
#include "core/output_paths.h"
#include "export/save_driver.h"
#include "extras/bmp_export.h"
#include "extras/char_defs.h"
#include "extras/draw_code.h"
#include "extras/tunnel.h"
#include "machine/sprite_show.h"
#include "preview/picture_view.h"

namespace korvanta::app {
namespace {

constexpr MessageId kOpenFailedSentence = MessageId::OpenFailed;
constexpr const char* kChangedOnDisk = QT_TRANSLATE_NOOP(
    "Korvanta",
    "A fájl megváltozott a megnyitása óta, ezért újra be lett töltve. A mentés elmarad: nézd "
    "meg az előnézetet, és mentsd újra. Fájl: ");

}  // namespace

bool TfrmMain::RunRefresh(bool quick) {
  // A slider step refreshes only what the step changes; the flag is the window's own.
  const bool outer = quickRefresh_;
  quickRefresh_ = quick;
  const AfterCommand after([this, outer] { quickRefresh_ = outer; });
  return RefreshConversion(state_, settings_, *ui_);
}

void TfrmMain::ConversionRefreshed() {
  const bool quick = quickRefresh_;
  palette_->showColours(state_.paletteListColors, settings_.paletteSelection);
  palette_->show(settings_);
  if (!quick) SourcePictureChanged();
  preview_->refresh(quick);
  if (!quick) {
    settingsPanel_->showPreviewPresent(state_.preview.Width() > 0 && state_.preview.Height() > 0);
  }
  RefreshMachineView();
  emit conversionRefreshed(quick);
}

void TfrmMain::RunPictureCommand(const std::function<void()>& command) {
  // Commands load further pictures and rename the sprite: show what they left, even on failure.
  const AfterCommand after([this] {
    ShowSettings();
    SourcePictureChanged();
  });
  command();
}

void TfrmMain::SourcePictureChanged() {
  sourceView_->resize(std::max(state_.source.Width(), 0), std::max(state_.source.Height(), 0));
  sourceView_->update();
}

void TfrmMain::OpenClicked() {
  const auto files = dialogs_->OpenFiles(this);
  if (!files || files->empty()) return;
  OpenPictures(*files);
}

void TfrmMain::OpenPictures(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  dialogs_->RememberFolderOf(paths.front());
  if (&paths != &openedPaths_) openedPaths_ = paths;
  // Taken before the files are read: a change while they are read shows as a change too.
  openedStamps_ = StampsOf(openedPaths_);
  RunPictureCommand([&] {
    try {
      // Animated GIFs and sprite sheets open as one picture per frame.
      state_.selection.clear();
      OpenSelection(state_, settings_, *ui_, paths);
      settingsPanel_->showPictureCount(static_cast<int>(state_.selection.size()));
    } catch (const std::exception& error) {
      ui_->ShowMessage(FailureText(kOpenFailedSentence, error));
    }
  });
}

void TfrmMain::RunSaveCommand(const std::function<void()>& command) {
  if (!PicturesUnchanged()) return;
  // A save of several pictures loads each in turn; the source pane keeps showing the picture
  // the preview was converted from.
  Bitmap shown = state_.source;
  const PixelFormat format = state_.sourcePixelFormat;
  RunPictureCommand([&] {
    const AfterCommand restore([&] {
      dialogs_->EndProgress();
      state_.source = std::move(shown);
      state_.sourcePixelFormat = format;
    });
    command();
  });
}

// The commands read the open files again as they write them. A file replaced or rewritten
// since the open would be saved in place of what the window shows: it is opened again, in
// view, and the save waits for the user to look.
bool TfrmMain::PicturesUnchanged() {
  const std::optional<std::string> changed = ChangedFile(openedPaths_, openedStamps_);
  if (!changed) return true;
  OpenPictures(openedPaths_);
  dialogs_->Warning(this, Tr(kChangedOnDisk).toStdString() + FileNameOf(*changed));
  return false;
}

void TfrmMain::SaveSprites(bool trse) {
  // The TRSE header goes with the mask + sprite layout: the file type shows it.
  if (trse) {
    settings_.exportMode = kExportMaskBin;
    settingsPanel_->show(settings_);
  }
  RunSaveCommand([this, trse] { korvanta::SaveSprites(state_, settings_, *ui_, trse); });
}

void TfrmMain::ExportBmpClicked() {
  if (state_.preview.Empty() || state_.preview.Width() <= 0) return;
  ExportBmp(state_, settings_, *ui_);
}

void TfrmMain::SaveDrawCode() {
  RunSaveCommand([this] { korvanta::SaveDrawCode(state_, settings_, *ui_); });
}

void TfrmMain::SaveCharDefs() {
  RunSaveCommand([this] { korvanta::SaveCharDefs(state_, settings_, *ui_); });
}

void TfrmMain::WriteTunnel() {
  WriteTunnelTables(kTunnelFileName);
}

void TfrmMain::SaveColourSample() {
  SaveColorSample(state_, *ui_);
}

void TfrmMain::ShowMachineView() {
  if (!machineView_) {
    machineView_ = new MachineView(this);
    connect(machineView_, &MachineView::backgroundPictureRequested, this,
            [this] { LoadMachineBackground(); });
  }
  machineView_->show();
  machineView_->raise();
  RefreshMachineView();
}

void TfrmMain::SaveScreen(bool cassette) {
  const auto pictures = dialogs_->OpenFiles(this);
  if (!pictures || pictures->empty()) return;
  ScreenOptions options;
  options.picture = pictures->front();
  // A title picture usually has colours of its own: the best palette of the mode.
  options.bestPalette = true;
  const std::string proposed = GetFileTitle(options.picture) + (cassette ? ".cas" : ".bin");
  const auto output = dialogs_->SaveFile(
      this, cassette ? SaveDialogKind::Cassette : SaveDialogKind::Screen, proposed);
  if (!output) return;
  options.output = *output;
  const std::string extension = std::filesystem::path(*output).extension().string();
  options.format = extension == ".inc" ? "inc" : extension == ".h" ? "c" : "bin";
  dialogs_->RememberFolderOf(*output);
  try {
    // The pictures being read are kept from every output; all files go in place together.
    OutputBatch batch({options.picture});
    const bool written = cassette ? WriteCassette(options, state_, settings_, *ui_)
                                  : WriteScreen(options, state_, settings_, *ui_);
    if (written) batch.Commit();
  } catch (const std::exception& error) {
    ui_->ShowMessage(FailureText(MessageId::ScreenSaveFailed, error));
  }
}

void TfrmMain::RefreshMachineView() {
  if (machineView_ && machineView_->isVisible()) machineView_->showPicture(state_, settings_);
}

// A background picture is converted with the window's settings, as the CLI's show does; the
// open pictures and the memo are left as they are.
void TfrmMain::LoadMachineBackground() {
  const auto files = dialogs_->OpenFiles(this);
  if (!files || files->empty() || !machineView_) return;
  class Quiet : public UserInterface {
   public:
    void ShowStatus(const Message&) override {}
    void ShowError(const Message& text) override { errors.push_back(text); }
    bool AskYesNo(const Message&) override { return false; }
    bool ConfirmSave(const Message&) override { return false; }
    void ShowMessage(const Message& text) override { errors.push_back(text); }
    std::optional<std::string> AskSaveFileName(SaveDialogKind, const std::string&) override {
      return std::nullopt;
    }
    std::vector<Message> errors;
  } quiet;
  ConverterState background;
  Settings settings = settings_;
  settings.frameWidth = settings.frameHeight = 0;
  try {
    if (!OpenSelection(background, settings, quiet, {files->front()})) {
      dialogs_->Warning(this, quiet.errors.empty() ? std::string() : ShownText(quiet.errors.front()));
      return;
    }
    machineView_->setBackground(PictureBackground(background, settings),
                                ScreenPalette(background, settings));
  } catch (const std::exception& error) {
    dialogs_->Warning(this, ShownText(error.what()));
  }
}

// The palette's colours in slot order, as the lists arrange them now.
std::array<int, 4> TfrmMain::PaletteInSlotOrder() const {
  std::array<int, 4> colours{};
  for (std::size_t k = 0; k < colours.size(); ++k) {
    const int item = settings_.paletteSelection[k];
    if (item < 0 || item >= static_cast<int>(state_.paletteListColors.size())) {
      throw EPaletteFileError(MessageId::PaletteEmpty);
    }
    colours[k] = state_.paletteListColors[static_cast<std::size_t>(item)];
  }
  return colours;
}

void TfrmMain::UsePalette(const std::array<int, 4>& colours) {
  const AfterCommand after([this] { ConversionRefreshed(); });
  ApplyChosenPalette(state_, settings_, colours);
}

void TfrmMain::BestPalette() {
  if (state_.source.Empty()) return;
  if (settings_.graphicsMode != kGraphics2) {
    UsePalette(BestPalette4(state_.source));
    return;
  }
  // The pair lasts until the graphics mode changes: back in Graphics 2 it is black and white
  // again.
  const std::array<int, 2> pair = BestPalette2(state_.source);
  {
    const AfterCommand after([this] { ConversionRefreshed(); });
    ApplyChosenPair(state_, settings_, pair);
  }
  ShowStatus(PairStatusLine(pair));
}

void TfrmMain::SavePalette() {
  const std::array<int, 4> colours = PaletteInSlotOrder();
  const auto path = dialogs_->PaletteFile(this, true);
  if (!path) return;
  // Never over a file being read: the palette text would replace an open picture.
  if (const auto picture = OutputOverPicture({*path}, state_.selection)) {
    ui_->ShowError(Message(kOutputIsPictureWarning, *picture));
    return;
  }
  try {
    WritePaletteFile(*path, colours);
    dialogs_->RememberFolderOf(*path);
  } catch (const EPaletteFileError& error) {
    ui_->ShowError(error.Text());
  }
}

void TfrmMain::LoadPalette() {
  const auto path = dialogs_->PaletteFile(this, false);
  if (!path) return;
  try {
    const std::array<int, 4> colours = ReadPaletteFile(*path);
    dialogs_->RememberFolderOf(*path);
    UsePalette(colours);
  } catch (const EPaletteFileError& error) {
    ui_->ShowError(error.Text());
  }
}

}  // namespace korvanta::app
