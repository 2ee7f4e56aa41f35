#include "core/errors.h"

#include <new>

namespace korvanta {

std::string ErrorKind(const std::exception& error) {
  if (auto* own = dynamic_cast<const KorvantaError*>(&error)) return own->Kind();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "EOutOfMemory";
  return "Exception";
}

std::string ErrorMessage(const std::exception& error) {
  if (auto* own = dynamic_cast<const KorvantaError*>(&error)) return own->Message();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return error.what();
}

std::string FailureText(const std::string& sentence, const std::exception& error) {
  // A file that cannot be read or written is said in the user's words with its name; the
  // kind's internal name would only stand between the two.
  if (dynamic_cast<const EInOutError*>(&error)) return sentence + "\r" + ErrorMessage(error);
  return sentence + "\r" + ErrorKind(error) + " hiba! " + "\r" + ErrorMessage(error);
}

std::string UnhandledErrorText(const std::exception& error) {
  std::string text = ErrorMessage(error);
  if (text.empty() || static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace korvanta
