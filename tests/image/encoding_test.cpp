#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/text_encoding.h"

namespace korvanta {
namespace {

TEST(TextEncoding, HungarianLettersRoundTripThroughWindows1250) {
  const std::string text = "Sötétkék Fehér Árvíztűrő tükörfúrógép ŐŰőű";
  const std::string encoded = Utf8ToCp1250(text);
  EXPECT_EQ(encoded.size(), 42u);
  EXPECT_EQ(static_cast<unsigned char>(Utf8ToCp1250("ő")[0]), 0xF5);
  EXPECT_EQ(static_cast<unsigned char>(Utf8ToCp1250("Ű")[0]), 0xDB);
  EXPECT_EQ(Cp1250ToUtf8(encoded), text);
}

TEST(TextEncoding, UnencodableAndMalformedInputBecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1250("日本"), "??");
  EXPECT_EQ(Utf8ToCp1250("a\xff"
                         "b"),
            "a?b");
  EXPECT_EQ(Utf8ToCp1250("a\xc3"), "a?");  // cut short at the end
  // Overlong forms of "/" and of "Ő", surrogate halves and values past U+10FFFF: one "?" each.
  EXPECT_EQ(Utf8ToCp1250("a\xe0\x80\xaf"
                         "b"),
            "a?b");
  EXPECT_EQ(Utf8ToCp1250("\xf0\x80\x80\xaf"), "?");
  EXPECT_EQ(Utf8ToCp1250("\xe0\x85\x90|\xf0\x80\x85\x90"), "?|?");
  EXPECT_EQ(Utf8ToCp1250("\xed\xa0\x80|\xf4\x90\x80\x80"), "?|?");
  EXPECT_EQ(Utf8ToCp1250("\xe2\x82\xac\xc5\x90"), "\x80\xd5");  // shortest forms still read
}

TEST(Errors, FailureTextAndUnhandledFullStop) {
  EXPECT_EQ(FailureText(MessageId::SaveFailed, ERangeError()).Hungarian(),
            "A TVC sprite mentése nem sikerült.\rERangeError hiba! \rRange check error");
  EXPECT_EQ(UnhandledErrorText(EIntOverflow()).Hungarian(), "Integer overflow.");
  EXPECT_EQ(UnhandledErrorText(EInOutError(Message::Verbatim("Disk full!"))).Hungarian(),
            "Disk full!");
  EXPECT_EQ(UnhandledErrorText(EInOutError(Message::Verbatim("done."))).Hungarian(), "done.");
}

}  // namespace
}  // namespace korvanta
