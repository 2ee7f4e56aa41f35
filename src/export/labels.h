#pragma once
// Labels that every assembler takes: the names users give sprites come from file names and a
// text field, so they can hold accents, blanks, punctuation, a leading digit or a Z80 word.
#include <set>
#include <string>

namespace korvanta {

// The label for a text: ASCII letters, digits and "_" stay; an accented letter becomes its base
// letter (every accented letter Windows-1250 holds, "ß" becoming "ss"); any other character,
// blanks and control characters included, becomes "_". A label starting with a digit gets a
// leading "_"; a register, condition, mnemonic or directive name (in any case) gets a trailing
// "_", since assemblers refuse those as labels. An empty text stays empty.
std::string MakeLabel(const std::string& text);

// Text for a comment line: control characters (which would end the line or corrupt it)
// become "_"; everything else stays.
std::string CommentText(const std::string& text);

// The labels already written to one output file. Take returns the label itself the first
// time, and label + "_2", "_3", ... (the first one not yet taken) after that.
class LabelSet {
 public:
  std::string Take(const std::string& label);

 private:
  std::set<std::string> taken_;
};

}  // namespace korvanta
