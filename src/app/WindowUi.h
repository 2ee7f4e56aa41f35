#pragma once
// The window as the core's commands see it: boxes and dialogs through Dialogs, status lines
// in the memo, and what a command changed back into the panels.
#include "app/MainForm.h"

namespace korvanta::app {

class TfrmMain::Ui final : public UserInterface {
 public:
  explicit Ui(TfrmMain& window) : window_(window) {}

  void ShowStatus(const Message& text) override;
  void ShowError(const Message& text) override;
  bool AskYesNo(const Message& text) override;
  bool ConfirmSave(const Message& text) override;
  void ShowMessage(const Message& text) override;
  std::optional<std::string> AskSaveFileName(SaveDialogKind kind,
                                             const std::string& proposedName) override;
  void CommandButtonsEnabled(bool enabled) override;
  void PictureUnreadable(const std::string& path, const Message& reason) override;
  void SpriteNameChanged(const std::string& name) override;
  void ConversionRefreshed() override;
  bool Progress(std::size_t done, std::size_t total) override;

 private:
  TfrmMain& window_;
};

}  // namespace korvanta::app
