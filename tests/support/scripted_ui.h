#pragma once
// The one stand-in for the front end in the core's tests: it answers the dialogs from its fields
// and records every call, in order in calls and by kind in the lists beside it.
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/user_interface.h"

namespace korvanta::testing_support {

// One recorded call of the user interface.
struct UiCall {
  std::string kind;  // status, error, question, confirm, message, save-dialog, unreadable
  std::string text;
  friend bool operator==(const UiCall&, const UiCall&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const UiCall& call) {
  return out << call.kind << ": " << call.text;
}

class ScriptedUi : public UserInterface {
 public:
  // The answers.
  std::optional<std::string> saveAnswer;  // the save dialog's; nothing = cancel
  bool yesNoAnswer = true;                // the question box's
  bool confirmAnswer = true;              // the save confirmation's
  bool failOnRefresh = false;             // a conversion refresh raises

  // Every call in order (the hooks apart) ...
  std::vector<UiCall> calls;
  // ... and by kind.
  std::vector<std::string> statuses, errors, messages, questions, confirmations, unreadable;
  std::vector<std::string> reasons;  // of the unreadable pictures, in order
  std::vector<std::pair<SaveDialogKind, std::string>> dialogs;
  std::vector<bool> buttons;
  int refreshes = 0;

  void ShowStatus(const Message& message) override {
    const std::string text = message.Hungarian();
    calls.push_back({"status", text});
    statuses.push_back(text);
  }
  void ShowError(const Message& message) override {
    const std::string text = message.Hungarian();
    calls.push_back({"error", text});
    errors.push_back(text);
  }
  bool AskYesNo(const Message& message) override {
    const std::string text = message.Hungarian();
    calls.push_back({"question", text});
    questions.push_back(text);
    return yesNoAnswer;
  }
  bool ConfirmSave(const Message& message) override {
    const std::string text = message.Hungarian();
    calls.push_back({"confirm", text});
    confirmations.push_back(text);
    return confirmAnswer;
  }
  void ShowMessage(const Message& message) override {
    const std::string text = message.Hungarian();
    calls.push_back({"message", text});
    messages.push_back(text);
  }
  std::optional<std::string> AskSaveFileName(SaveDialogKind kind,
                                             const std::string& proposedName) override {
    calls.push_back({"save-dialog", proposedName});
    dialogs.emplace_back(kind, proposedName);
    return saveAnswer;
  }
  void PictureUnreadable(const std::string& path, const Message& reason) override {
    calls.push_back({"unreadable", path});
    reasons.push_back(reason.Hungarian());
    unreadable.push_back(path);
  }
  void CommandButtonsEnabled(bool enabled) override { buttons.push_back(enabled); }
  // A save working through its pictures ("done/total", apart from the calls); it is cancelled
  // once done reaches cancelAt.
  std::optional<std::size_t> cancelAt;
  std::vector<std::string> progress;
  bool Progress(std::size_t done, std::size_t total) override {
    progress.push_back(std::to_string(done) + "/" + std::to_string(total));
    return !(cancelAt && done >= *cancelAt);
  }
  void ConversionRefreshed() override {
    ++refreshes;
    if (failOnRefresh) throw std::runtime_error("refresh failed");
  }

  // The texts of the calls of one kind, in order.
  std::vector<std::string> Texts(const std::string& kind) const {
    std::vector<std::string> texts;
    for (const UiCall& call : calls) {
      if (call.kind == kind) texts.push_back(call.text);
    }
    return texts;
  }
};

}  // namespace korvanta::testing_support
