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
  return sentence + "\r" + ErrorKind(error) + " hiba! " + "\r" + ErrorMessage(error);
}

std::string UnhandledErrorText(const std::exception& error) {
  std::string text = ErrorMessage(error);
  if (text.empty() || static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace korvanta
