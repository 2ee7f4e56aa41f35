#include "core/errors.h"

#include <new>

namespace korvanta {

std::string ErrorKind(const std::exception& error) {
  if (auto* own = dynamic_cast<const KorvantaError*>(&error)) return own->Kind();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "EOutOfMemory";
  return "Exception";
}

Message ErrorMessage(const std::exception& error) {
  if (auto* own = dynamic_cast<const KorvantaError*>(&error)) return own->Text();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return MessageId::OutOfMemory;
  return Message::Verbatim(error.what());
}

Message FailureText(const Message& sentence, const std::exception& error) {
  // A file that cannot be read or written is said in the user's words with its name; the
  // kind's internal name would only stand between the two.
  if (dynamic_cast<const EInOutError*>(&error)) {
    return Message(MessageId::OnNewLine, sentence, ErrorMessage(error));
  }
  return Message(MessageId::FailureWithKind, sentence, ErrorKind(error), ErrorMessage(error));
}

Message UnhandledErrorText(const std::exception& error) {
  const Message message = ErrorMessage(error);
  // The full stop depends on the text's last character, which is the same in both languages
  // for every message that has one.
  const std::string text = message.Hungarian();
  if (text.empty() || static_cast<unsigned char>(text.back()) > '.') {
    return Message(MessageId::FullStop, message);
  }
  return message;
}

}  // namespace korvanta
