#include "ui/kit/AutoSuggest.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

struct TAutoSuggestTextCase {
  const char* Name;
  const char* Text;
  int SelStart;
  int SelLength;
  QString Typed;
  const char* Expected;
};

TEST(AutoSuggest, TextAfterTheKeyReplacesTheSelectionAndBackspaceTakesTheCharacterBeforeTheCaret) {
  const QString backspace(kAutoSuggestBackspace);
  const TAutoSuggestTextCase cases[] = {
      {"typed at the end", "a", 1, 0, "b", "ab"},
      {"typed in the middle", "ac", 1, 0, "b", "abc"},
      {"typed over a selection", "abcd", 1, 2, "x", "axd"},
      {"typed over the whole text", "abc", 0, 3, "x", "x"},
      {"backspace at the end", "abc", 3, 0, backspace, "ab"},
      {"backspace in the middle", "abc", 2, 0, backspace, "ac"},
      {"backspace at the start deletes nothing", "abc", 0, 0, backspace, "abc"},
      {"backspace over a selection", "abcd", 1, 2, backspace, "ad"},
      {"a selection past the end is clamped", "abc", 2, 10, "x", "abx"},
      {"a caret past the end is clamped", "abc", 9, 0, "x", "abcx"},
      {"a negative caret is clamped", "abc", -4, 0, "x", "xabc"},
      {"a character outside the basic plane", "a", 1, 0, QString::fromUtf8("\xF0\x9F\x94\x8D"), "a\xF0\x9F\x94\x8D"},
  };
  for (const TAutoSuggestTextCase& c : cases)
    EXPECT_EQ(AutoSuggestText(c.Text, c.SelStart, c.SelLength, c.Typed), QString::fromUtf8(c.Expected)) << c.Name;
}

TEST(AutoSuggest, EntriesBeginningWithTheTypedTextInUpperCaseKeepTheirOrderUpToTheCount) {
  const QStringList entries{"Abc", "xab", "ABD", "abz", "ab", "straße"};
  struct TCase {
    const char* Name;
    QString Typed;
    int MaxCount;
    QStringList Expected;
  };
  const TCase cases[] = {
      {"a matches regardless of case", "a", 5, {"Abc", "ABD", "abz", "ab"}},
      {"ab over Abc, xab, ABD", "ab", 2, {"Abc", "ABD"}},
      {"cut at the count", "ab", 3, {"Abc", "ABD", "abz"}},
      {"abx matches nothing", "abx", 5, {}},
      {"an empty text matches nothing", "", 5, {}},
      {"a count of 0 shows nothing", "a", 0, {}},
      {"upper-case forms compare (ß is SS)", "STRASS", 5, {"straße"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(AutoSuggestEntries(entries, c.Typed, c.MaxCount), c.Expected) << c.Name;
}

TEST(AutoSuggest, FirstEntriesAndCaseInsensitiveLookUp) {
  QStringList twelve;
  for (int i = 0; i < 12; ++i) twelve.append(QString("entry %1").arg(i));
  EXPECT_EQ(FirstEntries(twelve, 5), twelve.mid(0, 5));
  EXPECT_EQ(FirstEntries(twelve, 20), twelve);
  EXPECT_TRUE(FirstEntries(twelve, 0).isEmpty());
  EXPECT_TRUE(FirstEntries(twelve, -1).isEmpty());

  const QStringList entries{"Alpha", "ABC", "abc"};
  EXPECT_EQ(IndexOfIgnoringCase(entries, "abc"), 1);
  EXPECT_EQ(IndexOfIgnoringCase(entries, "ALPHA"), 0);
  EXPECT_EQ(IndexOfIgnoringCase(entries, "alp"), -1);
  EXPECT_EQ(IndexOfIgnoringCase({}, ""), -1);
}

}  // namespace
}  // namespace qel
