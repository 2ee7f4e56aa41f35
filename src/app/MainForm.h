#pragma once
// TfrmMain: the one window of Korvanta. It is composed of panels (the palette, the colour
// engine, the colour corrections, the settings and the preview), each owning its controls; the
// window keeps the converter state and the option values, wires the panels' signals to the
// core's commands, and frames them with the top row of command buttons, the source picture
// and the status memo. The core speaks to the user through the window's UserInterface.
#include <QWidget>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "app/Anchors.h"
#include "app/Dialogs.h"
#include "app/FileStamp.h"
#include "convert/converter_state.h"
#include "core/settings.h"
#include "core/user_interface.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSettings;

namespace korvanta::preview {
class PictureView;
}

namespace korvanta::app {

class CaptionButton;
class MachineView;
class ColorEnginePanel;
class PalettePanel;
class PreviewPane;
class SettingsPanel;
class TolerancePanel;

class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmMain(std::unique_ptr<Dialogs> dialogs, QWidget* parent = nullptr);
  ~TfrmMain() override;

  // The open command once files are chosen (the open dialog, dropped files, files named at
  // start).
  void OpenPictures(const std::vector<std::string>& paths);
  // Files to open once the window has been activated.
  void OpenAtStart(std::vector<std::string> paths) { openAtStart_ = std::move(paths); }
  // F1: the description the memo shows at start, in a message box.
  void ShowDescription();
  // "Projekt megnyitása" once the file is chosen (the dialog, a dropped korvanta.toml): the
  // assets are listed and the one chosen is loaded with all its settings.
  void OpenProject(const std::string& path);
  // The open project ("" for none) and the asset loaded from it (-1 for none).
  const std::string& projectPath() const { return projectPath_; }
  int projectAsset() const { return projectAsset_; }

  Dialogs& dialogs() { return *dialogs_; }
  // The window as the core's commands see it.
  UserInterface& ui();
  const ConverterState& converterState() const { return state_; }
  const Settings& currentSettings() const { return settings_; }

  // The store of the remembered options.
  static std::unique_ptr<QSettings> OpenStore();

 signals:
  // After every conversion the window has shown: quick for a slider step (the lists, the
  // magnification and the fit stay as they are).
  void conversionRefreshed(bool quick);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class Ui;

  // Creating the frame and the panels, and wiring them (MainForm.cpp).
  void CreateTopRow();
  void CreatePictureArea();
  void CreatePanels();
  void SetTabOrder();
  void ConnectPanels();
  void CreateShortcuts();
  void RetranslateUi();
  void Activate();
  void Anchor(QWidget* widget, Qt::Edges edges) { anchors_.Add(widget, edges, size()); }
  // The preview pane between the palette, the settings and the colour engine.
  void LayOutPreview();

  // Runs an event handler; an error that escapes it goes to the general error box.
  template <typename Handler>
  void Guarded(Handler&& handler) {
    try {
      handler();
    } catch (const std::exception& error) {
      ReportUnhandled(&error);
    } catch (...) {
      ReportUnhandled(nullptr);
    }
  }
  void ReportUnhandled(const std::exception* error);
  // Connects a signal to a handler that runs guarded; a handler without parameters ignores
  // the signal's arguments.
  template <typename Sender, typename Signal, typename Handler>
  void On(Sender* sender, Signal signal, Handler handler) {
    connect(sender, signal, this, [this, handler](auto&&... args) {
      Guarded([&] {
        if constexpr (std::is_invocable_v<const Handler&, decltype(args)...>) {
          handler(args...);
        } else {
          handler();
        }
      });
    });
  }

  // The options in step with the panels (MainFormOptions.cpp).
  void GraphicsModeChosen(int mode);
  void FrameSizeChosen(int width, int height);
  void ShowSettings();
  void RestoreRemembered();
  void SaveRemembered();
  void RestoreGeometry();

  // Commands (MainFormCommands.cpp).
  bool RunRefresh(bool quick);
  void ConversionRefreshed();
  void RunPictureCommand(const std::function<void()>& command);
  // A command that writes the open pictures: only when they are still what the window shows.
  void RunSaveCommand(const std::function<void()>& command);
  bool PicturesUnchanged();
  void SourcePictureChanged();
  void OpenClicked();
  void SaveSprites(bool trse);
  void ExportBmpClicked();
  void SaveDrawCode();
  void SaveCharDefs();
  void WriteTunnel();
  void SaveColourSample();
  // The emulated TVC screen (MainFormCommands.cpp): opened on request, redrawn with the preview.
  void ShowMachineView();
  void RefreshMachineView();
  void LoadMachineBackground();
  // A picture chosen in a dialog (any size up to 8192 x 8192) as a whole screen of the mode, with
  // the window's colour settings: its data files, or a cassette file that shows it.
  void SaveScreen(bool cassette);
  void BestPalette();
  void SavePalette();
  void LoadPalette();
  std::array<int, 4> PaletteInSlotOrder() const;
  // Projects (MainFormProject.cpp).
  void OpenProjectClicked();
  void SaveProjectClicked();
  void AddToProjectClicked();
  void LoadAsset(const std::string& path, int index);
  bool ProjectFault(const std::exception& error);
  void UsePalette(const std::array<int, 4>& colours);

  // The status memo (MainFormUi.cpp).
  void ShowStatus(const std::string& text);
  void ShowStatus(const Message& text);

  ConverterState state_;
  Settings settings_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<Ui> ui_;
  Anchors anchors_;

  // The frame: the top row, the source picture, the memo and the footer.
  QPushButton* openButton_ = nullptr;
  QPushButton* languageButton_ = nullptr;
  QPushButton* testButton_ = nullptr;
  QPushButton* charDefButton_ = nullptr;
  CaptionButton* trseButton_ = nullptr;
  CaptionButton* saveButton_ = nullptr;
  QPushButton* bmpExportButton_ = nullptr;
  QPushButton* projectButton_ = nullptr;
  QAction* openProjectAction_ = nullptr;
  QAction* saveProjectAction_ = nullptr;
  QAction* addToProjectAction_ = nullptr;
  QScrollArea* sourceBox_ = nullptr;
  preview::PictureView* sourceView_ = nullptr;
  QPlainTextEdit* memo_ = nullptr;
  QLabel* footer_ = nullptr;

  PalettePanel* palette_ = nullptr;
  ColorEnginePanel* engine_ = nullptr;
  TolerancePanel* tolerances_ = nullptr;
  SettingsPanel* settingsPanel_ = nullptr;
  PreviewPane* preview_ = nullptr;
  MachineView* machineView_ = nullptr;  // made when first asked for

  // The graphics mode last converted for: choosing it again converts nothing.
  int convertedMode_ = kGraphics4;
  // The memo still shows the description; the first status line replaces it.
  bool descriptionShown_ = true;
  bool activated_ = false;
  bool quickRefresh_ = false;  // while a slider step's refresh runs
  std::vector<std::string> openAtStart_;
  // The files of the last open command, opened again when the frame size changes.
  std::vector<std::string> openedPaths_;
  // Each opened file as it was on disk when it was read.
  std::vector<FileStamp> openedStamps_;
  std::string projectPath_;
  int projectAsset_ = -1;
};

}  // namespace korvanta::app
