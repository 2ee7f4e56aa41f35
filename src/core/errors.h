#pragma once
// Errors carry a kind (the name users see in failure boxes) and a message.
#include <exception>
#include <string>

#include "core/messages.h"

namespace korvanta {

class KorvantaError : public std::exception {
 public:
  KorvantaError(std::string kind, korvanta::Message message)
      : kind_(std::move(kind)), message_(std::move(message)), hungarian_(message_.Hungarian()) {}
  const std::string& Kind() const { return kind_; }
  const korvanta::Message& Text() const { return message_; }
  // The message in Hungarian, for logs and scripts that read it.
  const char* what() const noexcept override { return hungarian_.c_str(); }

 private:
  std::string kind_;
  korvanta::Message message_;
  std::string hungarian_;
};

// A file that cannot be created or written; the message is the system's description.
class EInOutError : public KorvantaError {
 public:
  explicit EInOutError(korvanta::Message message)
      : KorvantaError("EInOutError", std::move(message)) {}
};

// A value outside its declared range (an index, a byte).
class ERangeError : public KorvantaError {
 public:
  ERangeError() : KorvantaError("ERangeError", MessageId::RangeCheckError) {}
  // A limit of a file format, named for the user.
  explicit ERangeError(korvanta::Message message)
      : KorvantaError("ERangeError", std::move(message)) {}
};

class EIntOverflow : public KorvantaError {
 public:
  EIntOverflow() : KorvantaError("EIntOverflow", MessageId::IntegerOverflow) {}
};

// The user stopped a long command; what it had staged is not written.
class ECancelled : public KorvantaError {
 public:
  ECancelled() : KorvantaError("ECancelled", MessageId::SaveCancelled) {}
};

// The kind and message of any exception, for the failure boxes.
std::string ErrorKind(const std::exception& error);
Message ErrorMessage(const std::exception& error);

// sentence + "\r" + kind + " hiba! " + "\r" + message: the text of every command's failure box. A file
// that cannot be read or written (EInOutError) leaves out the kind: its message names the file.
Message FailureText(const Message& sentence, const std::exception& error);

// The text of the general error box: the message with a full stop added unless its last
// character is a full stop or a character before it in code order (such as "!").
Message UnhandledErrorText(const std::exception& error);

}  // namespace korvanta
