#pragma once
// Errors carry a kind (the name users see in failure boxes) and a message.
#include <exception>
#include <string>

namespace korvanta {

class KorvantaError : public std::exception {
 public:
  KorvantaError(std::string kind, std::string message)
      : kind_(std::move(kind)), message_(std::move(message)) {}
  const std::string& Kind() const { return kind_; }
  const std::string& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string kind_;
  std::string message_;
};

// A file that cannot be created or written; the message is the system's description.
class EInOutError : public KorvantaError {
 public:
  explicit EInOutError(std::string message) : KorvantaError("EInOutError", std::move(message)) {}
};

// A value outside its declared range (an index, a byte).
class ERangeError : public KorvantaError {
 public:
  ERangeError() : KorvantaError("ERangeError", "Range check error") {}
};

class EIntOverflow : public KorvantaError {
 public:
  EIntOverflow() : KorvantaError("EIntOverflow", "Integer overflow") {}
};

// The user stopped a long command; what it had staged is not written.
inline constexpr const char* kCancelledText = "A mentés megszakítva, egy fájl sem lett kiírva.";
class ECancelled : public KorvantaError {
 public:
  ECancelled() : KorvantaError("ECancelled", kCancelledText) {}
};

// The kind and message of any exception, for the failure boxes.
std::string ErrorKind(const std::exception& error);
std::string ErrorMessage(const std::exception& error);

// sentence + "\r" + kind + " hiba! " + "\r" + message: the text of every command's failure box. A file
// that cannot be read or written (EInOutError) leaves out the kind: its message names the file.
std::string FailureText(const std::string& sentence, const std::exception& error);

// The text of the general error box: the message with a full stop added unless its last
// character is a full stop or a character before it in code order (such as "!").
std::string UnhandledErrorText(const std::exception& error);

}  // namespace korvanta
