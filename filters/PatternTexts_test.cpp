/*
 * Checks the text forms of patterns in both directions, and the list operations built on them. The
 * first tests parse single texts and look at the resulting class, type, active state, target or
 * error. The later ones fill lists from marked texts and compare what ToString writes, or which
 * paths the list accepts. The default type passed along matters throughout: it applies just to
 * texts without their own "(+)" or "(-)".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "filters/PatternMatchingEx.h"
#include "filters/PatternTexts.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"

namespace qel {
namespace {

using Strings = std::vector<std::string>;

constexpr TPatternType kTextInclude = TPatternType::ptyInclude;
constexpr TPatternType kTextExclude = TPatternType::ptyExclude;

TShellColumnId PatternTextTarget(TPatternTarget target) { return TPatternTargetHelper::ToMetaData(target); }

TEST(PatternText, MarksAndPatternKinds) {
  enum TKind { kWildcard, kRegExCaseSensitive, kRegExIgnoreCase, kExact };
  // Several rows sit at a boundary: "/abc" lacks the closing slash and stays a wildcard, and two
  // bare quotes are too short for an exact text. In "(+) x" the blank survives because trimming
  // happens before the mark is removed, while the outer blanks of "  (-)report  " are gone.
  const struct {
    std::string_view text;
    TPatternType defaultType;
    TKind kind;
    std::string pattern;
    TPatternType type;
    bool active;
  } cases[] = {
      {"<||(-)*.tmp", kTextInclude, kWildcard, "*.tmp", kTextExclude, false},
      {"<||*.tmp", kTextExclude, kWildcard, "*.tmp", kTextExclude, false},
      {"/^a.*z$/i", kTextInclude, kRegExIgnoreCase, "^a.*z$", kTextInclude, true},
      {"/^a.*z$/I", kTextInclude, kRegExIgnoreCase, "^a.*z$", kTextInclude, true},
      {"/abc/", kTextInclude, kRegExCaseSensitive, "abc", kTextInclude, true},
      {"/abc", kTextInclude, kWildcard, "/abc", kTextInclude, true},
      {"\"My Documents\"", kTextInclude, kExact, "My Documents", kTextInclude, true},
      {"\"\"", kTextInclude, kWildcard, "\"\"", kTextInclude, true},
      {"(+) x", kTextExclude, kWildcard, " x", kTextInclude, true},
      {"  (-)report  ", kTextInclude, kWildcard, "report", kTextExclude, true},
      {"<||(+)/a|b/", kTextExclude, kRegExCaseSensitive, "a|b", kTextInclude, false},
      {"<||(-)\"x\"", kTextInclude, kExact, "x", kTextExclude, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto pattern = ParsePatternText(c.text, c.defaultType);
    // GetPattern gives the text without marks, slashes or quotes, so this also shows that the
    // delimiters were stripped.
    EXPECT_EQ(pattern->GetPattern(), c.pattern);
    EXPECT_EQ(pattern->GetPatternType(), c.type);
    EXPECT_EQ(pattern->GetActive(), c.active);
    switch (c.kind) {
      case kWildcard: EXPECT_EQ(pattern->ClassType(), typeid(TWildcardPattern)); break;
      case kExact: EXPECT_EQ(pattern->ClassType(), typeid(TExactPattern)); break;
      case kRegExCaseSensitive:
      case kRegExIgnoreCase: {
        const auto regex = std::dynamic_pointer_cast<TRegExPattern>(pattern);
        // Ends the test on a wrong class before the pointer is used below.
        ASSERT_TRUE(regex);
        EXPECT_EQ(regex->GetCaseSensitive(), c.kind == kRegExCaseSensitive);
        break;
      }
    }
  }
}

// Neither text names a target. The plain mask is applied to the object name, while the one written
// as a path gets the full path. The second also starts with a slash without ending in one, so it
// is not taken for a regular expression.
TEST(PatternText, TargetsAreGuessedFromTheText) {
  EXPECT_EQ(ParsePatternText("*.txt", kTextInclude)->GetTarget(), PatternTextTarget(TPatternTarget::ptaObjectName));
  EXPECT_EQ(ParsePatternText("/home/*/Documents", kTextInclude)->GetTarget(),
            PatternTextTarget(TPatternTarget::ptaFullPath));
}

TEST(PatternText, EmptyTextsAreRefused) {
  EXPECT_THROW((void)ParsePatternText("", kTextInclude), EInvalidArgumentValue);
  // These texts are not empty themselves but leave nothing once blanks, marks or slashes are
  // removed. They fail later than "" does, with another message, which is why "" is checked
  // separately above.
  for (const std::string_view text : {"/", "(+)", "<||", "   "}) {
    SCOPED_TRACE(text);
    try {
      (void)ParsePatternText(text, kTextInclude);
      // Does not leave the test, so the remaining texts are still tried after one was wrongly
      // accepted.
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidArgumentValue& error) {
      EXPECT_NE(std::string(error.what()).find("Empty patterns are not allowed!"), std::string::npos) << error.what();
    }
  }
}

// A broken expression does not raise an error while parsing. It keeps its text, and Matches gives
// false even for a string equal to that text.
TEST(PatternText, InvalidRegularExpressionIsKeptAndNeverMatches) {
  const auto pattern = ParsePatternText("/(unclosed/", kTextInclude);
  EXPECT_EQ(pattern->GetPattern(), "(unclosed");
  EXPECT_FALSE(pattern->Matches("(unclosed", false));
}

std::shared_ptr<TPatternList> ReportAndBakList() {
  auto list = New<TPatternList>();
  list->Add(std::string_view("report"), kTextInclude);
  // The marks outweigh the include type passed here: the entry becomes an inactive exclude
  // pattern, which the option tests need to tell the active and type filters apart.
  list->Add(std::string_view("<||(-)*.bak"), kTextInclude);
  return list;
}

TEST(PatternListText, OptionsSelectAndMarkEntries) {
  const auto list = ReportAndBakList();
  list->Add(std::string_view("/^~/i"), kTextExclude);
  list->Add(std::string_view("\"a b\""), kTextInclude);
  const TMetaDataArray nameTargets = {PatternTextTarget(TPatternTarget::ptaObjectName)};
  // The inactive "*.bak" entry shows up only where the first option is false, and carries "<||"
  // only where the last one is true. Selecting the exclude type alone drops the "(-)" marks,
  // whereas naming both types keeps them. No entry targets the owner, so the last row gives an
  // empty text without a stray delimiter.
  const struct {
    TPatternsToStringRepresentationOptions options;
    std::string text;
  } cases[] = {
      {TPatternsToStringRepresentationOptions::Default(), "(+)*report*; (-)/^~/i; (+)\"a b\""},
      {{false, {}, {}, "; ", true}, "(+)*report*; <||(-)*.bak; (-)/^~/i; (+)\"a b\""},
      {{false, {}, {}, "; ", false}, "(+)*report*; (-)*.bak; (-)/^~/i; (+)\"a b\""},
      {{false, TPatternTypes{kTextExclude}, {}, ", ", true}, "<||*.bak, /^~/i"},
      {{true, TPatternTypes{kTextInclude, kTextExclude}, nameTargets, "|", false}, "(+)*report*|(-)/^~/i|(+)\"a b\""},
      {{true, {}, {PatternTextTarget(TPatternTarget::ptaOwner)}, "; ", false}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(list->ToString(c.options), c.text);
  // The overload that takes just a delimiter selects like the default options: active entries
  // only, with their type marks.
  EXPECT_EQ(list->ToString(", "), "(+)*report*, (-)/^~/i, (+)\"a b\"");
}

TEST(PatternListText, OnlyOneTrailingDelimiterIsRemoved) {
  auto list = New<TPatternList>();
  list->Add(std::string_view("*;"), kTextInclude);
  // The text is first built as "*;;" from the entry and its delimiter. Removing every trailing ";"
  // would damage the pattern itself and give "*".
  EXPECT_EQ(list->ToString(TPatternsToStringRepresentationOptions(true, {kTextInclude}, {}, ";", false)), "*;");
}

TEST(PatternListText, SemicolonFormSkipsEmptyPieces) {
  // Delimiters at the start, at the end and next to each other produce no entries, and the blank
  // inside "b c" is kept.
  EXPECT_EQ(SplitPatternListText(";a;;b c;"), (Strings{"a", "b c"}));
  EXPECT_EQ(SplitPatternListText(""), Strings{});

  auto list = New<TPatternList>(false, kTextExclude);
  // The first text has no mark and takes the exclude type given here; the second brings its own
  // "(+)" and stays an include pattern.
  list->AddStrings(std::string_view("*.tmp;;(+)*.txt"), kTextExclude);
  ASSERT_EQ(list->Count(false), 2u);
  EXPECT_EQ(list->GetItem(0)->GetPatternType(), kTextExclude);
  EXPECT_EQ(list->GetItem(1)->GetPatternType(), kTextInclude);
}

TEST(PatternListText, ExcludeListMakesPlainTextsExcludes) {
  auto list = New<TExcludePatternList>();
  // No type is passed: the list itself supplies exclude for "a", but the explicit mark on "b"
  // still wins.
  list->Assign(Strings{"a", "(+)b"});
  ASSERT_EQ(list->Count(false), 2u);
  EXPECT_EQ(list->GetItem(0)->GetPatternType(), kTextExclude);
  EXPECT_EQ(list->GetItem(1)->GetPatternType(), kTextInclude);

  // The ";" form and the construction from texts go through the same assignment.
  list->Assign(std::string_view("c;d"));
  EXPECT_EQ(list->ToString(TPatternsToStringRepresentationOptions(false, {}, {}, ";", false)), "(-)*c*;(-)*d*");
  // The exclude list overrides even an include type given to its constructor. The plain list below
  // keeps the type it is given, so the difference lies in the list class.
  const auto built = New<TExcludePatternList>(Strings{"e"}, kTextInclude);
  EXPECT_EQ(built->GetItem(0)->GetPatternType(), kTextExclude);
  const auto plain = New<TPatternList>(Strings{"e"}, kTextExclude);
  EXPECT_EQ(plain->GetItem(0)->GetPatternType(), kTextExclude);
}

TEST(PatternListText, AssignReplacesAndAddingTwiceKeepsOne) {
  auto list = ReportAndBakList();
  // The empty text is skipped instead of raising the error that parsing it alone would, and
  // "*.TXT" counts as equal to "*.txt", which leaves one entry.
  list->Assign(Strings{"*.txt", "", "*.TXT"});
  EXPECT_EQ(list->Count(false), 1u);
  // The old entries must be gone; without this check the count alone would not show which pattern
  // remained.
  EXPECT_EQ(list->IndexOf("report"), -1);
}

// Both overloads, ";" texts and string lists, must give lists that decide alike.
TEST(PatternListText, CreateForDecidesWithBothParts) {
  for (const auto& patterns : {TPatternList::CreateFor("*.txt;*.doc", "*tmp*"),
                               TPatternList::CreateFor(Strings{"*.txt", "*.doc"}, Strings{"*tmp*"})}) {
    EXPECT_TRUE(patterns->Matches("/d/a.txt"));
    EXPECT_TRUE(patterns->Matches("/d/a.doc"));
    // "x.tmp.txt" matches the include "*.txt" but also the exclude "*tmp*", and the exclude wins.
    // "a.pdf" is refused for the other reason: no include matches it.
    EXPECT_FALSE(patterns->Matches("/d/x.tmp.txt"));
    EXPECT_FALSE(patterns->Matches("/d/a.pdf"));
  }
  // The empty include part adds no pattern. With no include present, a path is accepted unless an
  // exclude matches it, so "a.txt" passes and "a.bak" does not.
  const auto excludesOnly = TPatternList::CreateFor("", "*.bak");
  EXPECT_EQ(excludesOnly->Count(false), 1u);
  EXPECT_TRUE(excludesOnly->Matches("/d/a.txt"));
  EXPECT_FALSE(excludesOnly->Matches("/d/a.bak"));
}

}  // namespace
}  // namespace qel
