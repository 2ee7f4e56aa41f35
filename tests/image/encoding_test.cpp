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
}

TEST(Errors, FailureTextAndUnhandledFullStop) {
  EXPECT_EQ(FailureText("A TVC sprite mentése nem sikerült.", ERangeError()),
            "A TVC sprite mentése nem sikerült.\rERangeError hiba! \rRange check error");
  EXPECT_EQ(UnhandledErrorText(EIntOverflow()), "Integer overflow.");
  EXPECT_EQ(UnhandledErrorText(EInOutError("Disk full!")), "Disk full!");
  EXPECT_EQ(UnhandledErrorText(EInOutError("done.")), "done.");
}

}  // namespace
}  // namespace korvanta
