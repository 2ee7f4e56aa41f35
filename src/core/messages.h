#pragma once
// What the program tells its user, as an identifier and its arguments. A command says which
// message it means and gives the file names, counts and colours; the front end renders it in
// the user's language. Hungarian is the language of the design and of scripts that read the
// output; English is written for each message, with its own text where a count of one reads
// differently ("1 sprite", "3 sprites").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvanta {

enum class Language { Hungarian, English };

enum class MessageId : std::uint16_t {
#define KORVANTA_MESSAGE(id, hungarian, english, englishOne) id,
#include "core/message_list.h"
#undef KORVANTA_MESSAGE
};
// How many messages there are (the ids run from 0).
inline constexpr int kMessageCount = 0
#define KORVANTA_MESSAGE(id, hungarian, english, englishOne) +1
#include "core/message_list.h"
#undef KORVANTA_MESSAGE
    ;

class Message {
 public:
  // No text at all.
  Message() = default;
  // A message with its arguments in the order its texts number them ({0}, {1}, ...): strings
  // are shown as they are (file names), integers are counts (English picks its singular text
  // for a first count of 1), messages are rendered in the same language (a reason inside a
  // sentence).
  template <typename... Args>
  Message(MessageId id, Args&&... args) : id_(id), empty_(false) {  // NOLINT: implicit on purpose
    args_.reserve(sizeof...(Args));
    (Add(std::forward<Args>(args)), ...);
  }

  // A text that comes from outside the program (a library's own words, a file's contents).
  static Message Verbatim(std::string text) {
    return Message(MessageId::Verbatim, std::move(text));
  }

  bool Empty() const { return empty_; }
  MessageId Id() const { return id_; }
  // Whether this message is id or holds it among its arguments, at any depth.
  bool Holds(MessageId id) const;
  // Whether this is the message id (whatever its arguments).
  friend bool operator==(const Message& message, MessageId id) {
    return !message.empty_ && message.id_ == id;
  }
  std::string In(Language language) const;
  std::string Hungarian() const { return In(Language::Hungarian); }

 private:
  struct Arg {
    enum class Kind { Text, Count, Nested } kind;
    std::string text;
    long long count = 0;
    std::shared_ptr<const Message> nested;
  };

  void Add(std::string text) { args_.push_back({Arg::Kind::Text, std::move(text), 0, nullptr}); }
  void Add(const char* text) { Add(std::string(text)); }
  void Add(std::string_view text) { Add(std::string(text)); }
  template <typename T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> &&
           !std::is_same_v<T, char>) void Add(T count) {
    args_.push_back({Arg::Kind::Count, {}, static_cast<long long>(count), nullptr});
  }
  void Add(Message message) {
    args_.push_back(
        {Arg::Kind::Nested, {}, 0, std::make_shared<const Message>(std::move(message))});
  }
  void Add(MessageId id) { Add(Message(id)); }

  MessageId id_ = MessageId::Verbatim;
  bool empty_ = true;
  std::vector<Arg> args_;
};

// The English and Hungarian texts of one message, with its argument places, for tests and
// catalogues: {0} stands for the first argument.
// The English text for a first count of 1 (singular) where it has one of its own.
std::string_view MessageTemplate(MessageId id, Language language, bool singular = false);

// KORVANTA_LANG as the user set it: "hu" or "en" (any case, a region suffix allowed); nothing
// for an unset or unknown value.
bool LanguageFromName(std::string_view name, Language& language);

}  // namespace korvanta
