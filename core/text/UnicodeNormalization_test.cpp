#include "core/text/UnicodeNormalization.h"

#include <gtest/gtest.h>

#include <unicode/utypes.h>

#include <string>

#include "core/Exceptions.h"

namespace qel {
namespace {

TEST(NormalizeString, DropsCombiningMarksAfterDecomposing) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  const TCase cases[] = {
      {"Composed", "Crème brûlée", "Creme brulee"},
      {"Decomposed", "Cre\u0300me bru\u0302le\u0301e", "Creme brulee"},
      {"Ascii", "plain name.txt", "plain name.txt"},
      {"Empty", "", ""},
      // Letters without a decomposition stay as they are.
      {"LettersWithoutDecomposition", "Ærø straße", "Ærø straße"},
      {"Cyrillic", "Москва Йошкар-Ола", "Москва Иошкар-Ола"},
      {"Greek", "Ελληνικά", "Ελληνικα"},
      {"Chinese", "中文名.doc", "中文名.doc"},
      {"Hebrew", "שלום", "שלום"},
      {"Emoji", "😀 smile", "😀 smile"},
      // Marks of every script go: the voiced mark of kana (Mn), the virama
      // and vowel signs of Devanagari (Mn and Mc).
      {"JapaneseVoicedMark", "が", "か"},
      {"DevanagariMarks", "नमस्ते कार", "नमसत कर"},
      // Hangul syllables decompose into conjoining letters, which stay.
      {"HangulBecomesJamo", "한", "\u1112\u1161\u11AB"},
      // An enclosing mark (Me) is neither Mn nor Mc.
      {"EnclosingMarkStays", "e\u20DD", "e\u20DD"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(NormalizeString(test.Text), test.Expected);
    // The result has no marks left, so it is in form D and changes no more.
    EXPECT_TRUE(IsNormalizedString(test.Expected));
    EXPECT_EQ(NormalizeString(test.Expected), test.Expected);
  }
}

TEST(NormalizeString, TextThatIsNotUtf8RaisesWithTheByteAndItsPosition) {
  struct TCase {
    std::string Text;
    const char* Message;
  };
  const TCase cases[] = {
      {"Cr\xE8me", "Invalid Unicode (\\xE8) in string at position 3"},
      {"\xC3\xA9t\xC3", "Invalid Unicode (\\xC3) in string at position 3"},  // cut sequence at the end
      {"\xFF", "Invalid Unicode (\\xFF) in string at position 1"},
      {"\xC0\xAF", "Invalid Unicode (\\xC0) in string at position 1"},  // overlong "/"
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Message);
    try {
      (void)NormalizeString(test.Text);
      ADD_FAILURE() << "nothing raised";
    } catch (const EConvertError& error) {
      EXPECT_EQ(error.Message(), test.Message);
    }
    EXPECT_FALSE(IsNormalizedString(test.Text));
  }
}

TEST(NormalizeString, IsNormalizedTellsFormD) {
  EXPECT_TRUE(IsNormalizedString("plain"));
  EXPECT_TRUE(IsNormalizedString(""));
  EXPECT_FALSE(IsNormalizedString("Crème"));
  // Form D keeps the marks: decomposed text is normalised before they go.
  EXPECT_TRUE(IsNormalizedString("Cre\u0300me"));
  EXPECT_FALSE(IsNormalizedString("한"));
}

TEST(AccentFreeForm, EveryFormOfATextGivesTheSameForm) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Expected;
  };
  const TCase cases[] = {
      {"Composed", "caf\u00e9", "cafe"},
      // Already in form D: the marks still go, as they do for composed text.
      {"Decomposed", "cafe\u0301", "cafe"},
      {"Devanagari", "\u0939\u093F\u0928\u094D\u0926\u0940", "\u0939\u0928\u0926"},
      {"Thai", "\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35", "\u0E2A\u0E27\u0E2A\u0E14"},
      {"PointedHebrew", "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD", "\u05E9\u05DC\u05D5\u05DD"},
      {"Ascii", "report.txt", "report.txt"},
      {"Empty", "", ""},
      // Nothing but marks: kept, so that such a name is not compared as empty.
      {"OnlyMarks", "\u0301\u0308", "\u0301\u0308"},
      // Not UTF-8: compared as it is.
      {"NotUtf8", "caf\xE9", "caf\xE9"},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    EXPECT_EQ(AccentFreeForm(test.Text), test.Expected);
    EXPECT_EQ(AccentFreeForm(test.Expected), test.Expected);
  }
}

TEST(NormalizeString, FailureTextsByIcuError) {
  struct TCase {
    UErrorCode Error;
    const char* Expected;
  };
  const TCase cases[] = {
      {U_ILLEGAL_ARGUMENT_ERROR, "One of the parameter values was invalid. Input string: Crème ."},
      {U_BUFFER_OVERFLOW_ERROR, "The buffer was too small or it was incorrectly set to NULL. Input string: Crème ."},
      {U_MEMORY_ALLOCATION_ERROR, "Unknown error code 7. Input string: Crème ."},
  };
  for (const TCase& test : cases) EXPECT_EQ(NormalizeStringErrorText(test.Error, "Crème"), test.Expected);
}

}  // namespace
}  // namespace qel
