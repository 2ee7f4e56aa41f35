#include "core/messages.h"

#include <cctype>

namespace korvanta {
namespace {

struct MessageTexts {
  std::string_view hungarian;
  std::string_view english;
  // English for a first count of 1, where it differs; empty otherwise.
  std::string_view englishOne;
};

constexpr MessageTexts kMessages[] = {
#define KORVANTA_MESSAGE(id, hungarian, english, englishOne) {hungarian, english, englishOne},
#include "core/message_list.h"
#undef KORVANTA_MESSAGE
};

}  // namespace

std::string_view MessageTemplate(MessageId id, Language language, bool singular) {
  const MessageTexts& texts = kMessages[static_cast<std::size_t>(id)];
  if (language == Language::Hungarian) return texts.hungarian;
  return singular && !texts.englishOne.empty() ? texts.englishOne : texts.english;
}

std::string Message::In(Language language) const {
  if (empty_) return {};
  const MessageTexts& texts = kMessages[static_cast<std::size_t>(id_)];
  std::string_view pattern = texts.hungarian;
  if (language == Language::English) {
    pattern = texts.english;
    for (const Arg& arg : args_) {
      if (arg.kind != Arg::Kind::Count) continue;
      if (arg.count == 1 && !texts.englishOne.empty()) pattern = texts.englishOne;
      break;
    }
  }
  std::string text;
  text.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // {N} is the Nth argument; any other brace is text.
    if (pattern[i] == '{' && i + 2 < pattern.size() &&
        std::isdigit(static_cast<unsigned char>(pattern[i + 1])) && pattern[i + 2] == '}') {
      const std::size_t n = static_cast<std::size_t>(pattern[i + 1] - '0');
      if (n < args_.size()) {
        const Arg& arg = args_[n];
        switch (arg.kind) {
          case Arg::Kind::Text:
            text += arg.text;
            break;
          case Arg::Kind::Count:
            text += std::to_string(arg.count);
            break;
          case Arg::Kind::Nested:
            text += arg.nested->In(language);
            break;
        }
      }
      i += 2;
      continue;
    }
    text += pattern[i];
  }
  return text;
}

bool Message::Holds(MessageId id) const {
  if (empty_) return false;
  if (id_ == id) return true;
  for (const Arg& arg : args_) {
    if (arg.kind == Arg::Kind::Nested && arg.nested->Holds(id)) return true;
  }
  return false;
}

bool LanguageFromName(std::string_view name, Language& language) {
  std::string lower;
  for (const char c : name.substr(0, 2)) {
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (name.size() > 2 && name[2] != '_' && name[2] != '-' && name[2] != '.') return false;
  if (lower == "hu") {
    language = Language::Hungarian;
    return true;
  }
  if (lower == "en") {
    language = Language::English;
    return true;
  }
  return false;
}

}  // namespace korvanta
