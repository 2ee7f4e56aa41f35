// Projects in the window: a korvanta.toml opened, one of its assets loaded with every setting
// (the sliders and the chosen palette included), the window's settings written back as an
// asset. The assets go through the command line's own option parsing both ways, so that what
// the window saves and what `korvanta-cli build` writes are the same bytes.
#include <QPushButton>

#include "app/FileStamp.h"
#include "app/FormHelpers.h"
#include "app/Language.h"
#include "app/MainForm.h"
#include "app/PalettePanel.h"
#include "app/PreviewPane.h"
#include "app/SettingsPanel.h"
#include "app/TolerancePanel.h"
#include "cli/cli.h"
#include "cli/project_commands.h"
#include "core/errors.h"
#include "export/save_driver.h"
#include "project/project_file.h"

namespace korvanta::app {
namespace {


}  // namespace

// A fault of the project file (or of writing it) is shown, not raised further.
bool TfrmMain::ProjectFault(const std::exception& error) {
  dialogs_->Warning(this, ShownText(ErrorMessage(error)));
  return false;
}

void TfrmMain::OpenProjectClicked() {
  const auto path = dialogs_->ProjectFile(this, false);
  if (path) OpenProject(*path);
}

void TfrmMain::OpenProject(const std::string& path) {
  std::vector<std::string> names;
  try {
    const Project project = ReadProject(path);
    // The window loads sprites; title screens (which come after them) are built by build.
    for (const ProjectAsset& asset : project.assets)
      if (asset.kind == "sprite") names.push_back(cli::AssetCommandLine(project, asset).name);
  } catch (const KorvantaError& error) {
    ProjectFault(error);
    return;
  }
  dialogs_->RememberFolderOf(path);
  projectPath_ = path;
  projectAsset_ = -1;
  ShowStatus(Message(MessageId::ProjectOpened, path, static_cast<int>(names.size())));
  if (names.empty()) return;
  const std::optional<int> index = names.size() == 1 ? 0 : dialogs_->ChooseAsset(this, names);
  if (index) LoadAsset(path, *index);
}

void TfrmMain::LoadAsset(const std::string& path, int index) {
  cli::AssetCommand asset;
  try {
    const Project project = ReadProject(path);
    asset = cli::AssetCommandLine(project, project.assets.at(static_cast<std::size_t>(index)));
  } catch (const KorvantaError& error) {
    ProjectFault(error);
    return;
  }
  openedPaths_ = asset.options.files;
  dialogs_->RememberFolderOf(openedPaths_.front());
  openedStamps_ = StampsOf(openedPaths_);
  bool loaded = false;
  RunPictureCommand([&] {
    ConverterState state;
    Settings settings = settings_;
    // The asset's settings as the command line sets them up, then shown as they are: the
    // picture is not converted again, so that Save writes what build writes.
    if (!cli::OpenAsCommandLine(asset.options, state, settings, ui())) return;
    state_ = std::move(state);
    settings_ = std::move(settings);
    loaded = true;
  });
  if (!loaded) return;
  projectPath_ = path;
  projectAsset_ = index;
  convertedMode_ = settings_.graphicsMode;
  settingsPanel_->showPictureCount(static_cast<int>(state_.selection.size()));
  tolerances_->showTolerances(state_.colorTolerances);
  ShowSettings();
  ConversionRefreshed();
  ShowStatus(Message(MessageId::AssetLoaded, asset.name));
}

void TfrmMain::SaveProjectClicked() {
  if (state_.selection.empty()) {
    dialogs_->Warning(this, ShownText(kNoPictureWarning));
    return;
  }
  if (projectPath_.empty() || projectAsset_ < 0) {
    AddToProjectClicked();
    return;
  }
  try {
    cli::ReplaceAsset(projectPath_, static_cast<std::size_t>(projectAsset_),
                      cli::WindowCommandLine(state_, settings_));
  } catch (const KorvantaError& error) {
    ProjectFault(error);
    return;
  }
  ShowStatus(Message(MessageId::ProjectSaved, projectPath_));
}

void TfrmMain::AddToProjectClicked() {
  if (state_.selection.empty()) {
    dialogs_->Warning(this, ShownText(kNoPictureWarning));
    return;
  }
  std::string path = projectPath_;
  if (path.empty()) {
    const auto chosen = dialogs_->ProjectFile(this, true);
    if (!chosen) return;
    path = *chosen;
  }
  std::size_t count = 0;
  try {
    count = cli::AppendAsset(path, cli::WindowCommandLine(state_, settings_));
  } catch (const KorvantaError& error) {
    ProjectFault(error);
    return;
  }
  projectPath_ = path;
  projectAsset_ = static_cast<int>(count) - 1;
  ShowStatus(Message(MessageId::AssetAdded, path, std::to_string(count)));
}

}  // namespace korvanta::app
