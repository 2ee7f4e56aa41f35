#include "cli/cli_tables.h"

#include <algorithm>
#include <ostream>

#include "cli/translations.h"
#include "convert/pictures/load_picture.h"
#include "core/output_paths.h"

namespace korvanta::cli {

// Failure boxes break lines with CR, as the window's boxes do; a terminal wants LF.
std::string Lines(std::string text) {
  std::replace(text.begin(), text.end(), '\r', '\n');
  return text;
}

// The command line's own texts still reach the user as Hungarian phrases inside a message;
// the phrase table puts them into English.
std::string CliUserInterface::Shown(const Message& message) const {
  return Translate(message.In(language_), language_);
}

void CliUserInterface::ShowStatus(const Message& message) {
  if (quiet_) return;
  const std::string text = Shown(message);
  // A file written for "-o -" is named as the user named it, not by its temporary name.
  if (!shownAs_.first.empty() && text.starts_with(shownAs_.first)) {
    out_ << shownAs_.second << text.substr(shownAs_.first.size()) << '\n';
    return;
  }
  out_ << text << '\n';
}

void CliUserInterface::ShowError(const Message& text) {
  err_ << Lines(Shown(text)) << '\n';
  failed_ = true;
}

// Standard error, even with --quiet; the run does not fail for it.
void CliUserInterface::ShowWarning(const Message& text) {
  err_ << Lines(Shown(text)) << '\n';
}

bool CliUserInterface::AskYesNo(const Message&) {
  return true;
}

bool CliUserInterface::ConfirmSave(const Message&) {
  return true;
}

void CliUserInterface::ShowMessage(const Message& text) {
  err_ << Lines(Shown(text)) << '\n';
  failed_ = true;
}

std::optional<std::string> CliUserInterface::AskSaveFileName(SaveDialogKind,
                                                             const std::string& proposedName) {
  chosen_.push_back(output_ ? *output_ : proposedName);
  return chosen_.back();
}

void CliUserInterface::FileWritten(const std::string& path) {
  chosen_.push_back(path);
}

void CliUserInterface::PictureUnreadable(const std::string& path, const Message& reason) {
  err_ << Shown(UnreadablePictureText(VisibleName(path), reason)) << '\n';
  failed_ = true;
}

}  // namespace korvanta::cli
