/*
 * Runs renaming rules from a configuration record to the finished name, text or exception. Most
 * cases build a record with a C:: factory, pass it to CreateRule and use the rule only through its
 * interface. Stateless behaviour sits in tables of input and expected output, while numbering
 * runs, the locale, Assign and failures have tests of their own because they depend on call order,
 * environment or exceptions. The large table applies its rules at a fixed clock. The other tests
 * use the one-argument Apply, which reads the current time, so their inserted texts must not hold
 * %DATE% or %TIME%.
 */
#include "fileops/rename/RenamingRules.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "fileops/rename/RenamingText.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using C = TRenamingConfiguration;
using enum TRenamingScope;

// 2024-03-05 07:08:09, the clock of every case.
std::tm RulesTestClock() {
  // Value-initialisation zeroes the fields that are not set below. No mktime follows, so tm_wday
  // and tm_yday stay 0 and do not match the date; a case must not depend on them.
  std::tm now{};
  // tm_year counts from 1900, so 124 is 2024.
  now.tm_year = 124;
  // Months count from 0, so 2 is March. All values from here down to the seconds have one digit,
  // so the expected "2024-03-05_07-08-09" also proves the zero padding.
  now.tm_mon = 2;
  now.tm_mday = 5;
  now.tm_hour = 7;
  now.tm_min = 8;
  now.tm_sec = 9;
  return now;
}

// One row of the table below, filled by position, so the order of the fields must stay. What is a
// plain pointer and is given string literals, which outlive the table.
struct TRuleCase {
  const char* What;
  TRenamingConfiguration Rule;
  std::string Name;
  std::string Expected;
};

// The part after the dot has 33 characters, which the rules no longer take for an extension. A
// FileNameOnly rule therefore changes the whole name, and an ExtensionOnly rule finds an empty
// working part.
const std::string kLongExtension = "a." + std::string(33, 'x');

// The trailing booleans are easy to mix up: for replace and deletion records they are "use regex"
// and then "active", for insert and case records there is only "active". Deletion records take
// text, start, length and from-left before the scope; a text deletion passes 0, 0 for the range,
// and a range deletion passes an empty text.
TEST(RenamingRulesTest, EachRuleTypeWithItsOptions) {
  // Positions start at 1 on the chosen side. Inserting at 3 from the right leaves two characters
  // behind the text: "abcdef" gives "abcdXYef". Deleting 3 from position 2 on the right starts at
  // "e" and goes left over "d" and "c", leaving "abf"; from the left it removes "bcd" and leaves
  // "aef". In names with stray bytes, a hex escape swallows all hex digits that follow it, so the
  // next character must not be 0-9 or a-f, or the literal has to be split.
  const std::vector<TRuleCase> cases{
      // Scopes and extensions.
      {"suffix before the extension", C::CreateInsertRuleConfiguration("X", 1, false, FileNameOnly, true),
       "report.final.pdf", "report.finalX.pdf"},
      {"extension only", C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, ExtensionOnly, true),
       "report.final.pdf", "report.final.PDF"},
      {"33 characters are no extension",
       C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, FileNameOnly, true), kLongExtension,
       "A." + std::string(33, 'X')},
      {"an extension rule adds one to a name without",
       C::CreateInsertRuleConfiguration("x", 1, true, ExtensionOnly, true), kLongExtension, kLongExtension + ".x"},
      {"an extension rule that gives nothing adds nothing",
       C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, ExtensionOnly, true), kLongExtension,
       kLongExtension},
      {"a hidden name unchanged", C::CreateReplaceRuleConfiguration("zz", "y", ExtensionOnly, false, true),
       ".gitignore", ".gitignore"},
      {"a hidden name in upper case", C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, ExtensionOnly, true),
       ".gitignore", ".GITIGNORE"},
      {"a hidden name has an empty file name", C::CreateInsertRuleConfiguration("X", 1, true, FileNameOnly, true),
       ".gitignore", "X.gitignore"},
      {"an emptied extension takes its dot along",
       C::CreateDeletionRuleConfiguration("txt", 0, 0, true, ExtensionOnly, false, true), "a.txt", "a"},
      {"a folder has an extension too", C::CreateReplaceRuleConfiguration("old", "new", ExtensionOnly, false, true),
       "Project.old", "Project.new"},
      // Replace.
      {"extension dots go at construction",
       C::CreateReplaceRuleConfiguration(".txt", ".log", ExtensionOnly, false, true), "a.txt", "a.log"},
      {"all occurrences, any case", C::CreateReplaceRuleConfiguration("A", "b", FileNameOnly, false, true), "Anna",
       "bnnb"},
      {"no overlap", C::CreateReplaceRuleConfiguration("aa", "b", FileNameAndExtension, false, true), "aaa", "ba"},
      {"case beyond ASCII", C::CreateReplaceRuleConfiguration("ä", "ae", FileNameOnly, false, true), "ÄRGER.txt",
       "aeRGER.txt"},
      {"empty search changes nothing", C::CreateReplaceRuleConfiguration("", "x", FileNameOnly, false, true), "abc",
       "abc"},
      {"empty replacement deletes", C::CreateReplaceRuleConfiguration("b", "", FileNameOnly, false, true), "abcb.b",
       "ac.b"},
      {"the replacement takes the date",
       C::CreateReplaceRuleConfiguration("x", "%DATE%_%time%", FileNameOnly, false, true), "x.txt",
       "2024-03-05_07-08-09.txt"},
      {"search texts are not expanded", C::CreateReplaceRuleConfiguration("%DATE%", "d", FileNameOnly, false, true),
       "%DATE%.txt", "d.txt"},
      // Regular expressions.
      {"groups in PCRE2's syntax",
       C::CreateReplaceRuleConfiguration("(\\d+)-(\\d+)", "$2-${1}", FileNameOnly, true, true), "10-20.txt",
       "20-10.txt"},
      {"case-sensitive", C::CreateReplaceRuleConfiguration("a", "x", FileNameOnly, true, true), "Aa", "Ax"},
      {"no empty matches", C::CreateReplaceRuleConfiguration("x*", "-", FileNameOnly, true, true), "abc", "abc"},
      {"only non-empty matches", C::CreateReplaceRuleConfiguration("a|x*", "-", FileNameOnly, true, true), "banana",
       "b-n-n-"},
      {"a group that took no part gives nothing",
       C::CreateReplaceRuleConfiguration("(a)|b", "[$1]", FileNameOnly, true, true), "ab", "[a][]"},
      {"an invalid expression changes nothing", C::CreateReplaceRuleConfiguration("(", "x", FileNameOnly, true, true),
       "a(b", "a(b"},
      {"an unknown group changes nothing", C::CreateReplaceRuleConfiguration("a", "$9", FileNameOnly, true, true), "a",
       "a"},
      {"a result longer than the first guess",
       C::CreateReplaceRuleConfiguration(".", "[$0$0$0$0$0$0$0$0]", FileNameAndExtension, true, true),
       "0123456789abcdef",
       [] {
         // Each of the 16 characters matches "." and becomes eight copies in brackets, 10
         // characters, so the result grows from 16 to 160 characters.
         std::string expected;
         for (const char c : std::string("0123456789abcdef")) expected += "[" + std::string(8, c) + "]";
         return expected;
       }()},
      {"delete by expression", C::CreateDeletionRuleConfiguration("\\d", 0, 0, true, FileNameOnly, true, true),
       "a1b22.mp3", "ab.mp3"},
      // Insert.
      {"at 3 from the right", C::CreateInsertRuleConfiguration("XY", 3, false, FileNameAndExtension, true), "abcdef",
       "abcdXYef"},
      {"beyond the length from the right",
       C::CreateInsertRuleConfiguration("XY", 100, false, FileNameAndExtension, true), "abcdef", "XYabcdef"},
      {"beyond the length from the left", C::CreateInsertRuleConfiguration("XY", 100, true, FileNameAndExtension, true),
       "abcdef", "abcdefXY"},
      {"position 0 is a prefix", C::CreateInsertRuleConfiguration("XY", 0, true, FileNameAndExtension, true), "abc",
       "XYabc"},
      {"positions count characters", C::CreateInsertRuleConfiguration("-", 3, true, FileNameAndExtension, true), "äöü",
       "äö-ü"},
      {"an empty text changes nothing", C::CreateInsertRuleConfiguration("", 2, true, FileNameAndExtension, true),
       "abc", "abc"},
      // Delete.
      {"every item, any case", C::CreateDeletionRuleConfiguration("a;b", 0, 0, true, FileNameOnly, false, true),
       "AbcaBx.ab", "cx.ab"},
      {"a quoted item holds its ;",
       C::CreateDeletionRuleConfiguration("\"a;b\"", 0, 0, true, FileNameOnly, false, true), "xa;bya", "xya"},
      {"doubled quotes and empty items",
       C::CreateDeletionRuleConfiguration(";\"q\"\"\";;", 0, 0, true, FileNameOnly, false, true), "aq\"b", "ab"},
      {"a range from the right", C::CreateDeletionRuleConfiguration("", 2, 3, false, FileNameAndExtension, false, true),
       "abcdef", "abf"},
      {"a range from the left", C::CreateDeletionRuleConfiguration("", 2, 3, true, FileNameAndExtension, false, true),
       "abcdef", "aef"},
      {"a range beyond the end", C::CreateDeletionRuleConfiguration("", 5, 9, true, FileNameAndExtension, false, true),
       "abcdef", "abcd"},
      {"a start beyond the end", C::CreateDeletionRuleConfiguration("", 7, 1, true, FileNameAndExtension, false, true),
       "abcdef", "abcdef"},
      {"an empty delete text and no length",
       C::CreateDeletionRuleConfiguration("", 0, 0, false, FileNameAndExtension, false, true), "abcdef", "abcdef"},
      // Case.
      {"first letters",
       C::CreateUpperLowercaseRuleConfiguration(TCaseMode::FirstLetterToUpper, FileNameAndExtension, true),
       "the  quick brown ", "The Quick Brown"},
      {"a leading blank stays one",
       C::CreateUpperLowercaseRuleConfiguration(TCaseMode::FirstLetterToUpper, FileNameAndExtension, true), "  ab  cD",
       " Ab CD"},
      {"lower case beyond ASCII", C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToLower, FileNameOnly, true),
       "ÄRGER.TXT", "ärger.TXT"},
      {"upper case may grow", C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, FileNameOnly, true),
       "straße.txt", "STRASSE.txt"},
      // Names that are not UTF-8 keep their bytes; only what a rule means changes.
      {"replace beside a stray byte", C::CreateReplaceRuleConfiguration("1", "2", FileNameOnly, false, true),
       "caf\xE9 1.txt", "caf\xE9 2.txt"},
      {"upper case beside a stray byte",
       C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, FileNameOnly, true), "caf\xE9\xFF.txt",
       "CAF\xE9\xFF.txt"},
      {"a stray byte counts as one character", C::CreateInsertRuleConfiguration("-", 5, true, FileNameOnly, true),
       "caf\xE9z", "caf\xE9-z"},
      {"an expression never matches a stray byte",
       C::CreateReplaceRuleConfiguration("f.", "F", FileNameOnly, true, true), "caf\xE9 fa", "caf\xE9 F"},
      {"first letters beside a stray byte",
       C::CreateUpperLowercaseRuleConfiguration(TCaseMode::FirstLetterToUpper, FileNameOnly, true), "\xE9t \xFFz a",
       "\xE9t \xFFz A"},
      {"delete next to a stray byte", C::CreateDeletionRuleConfiguration("", 2, 1, false, FileNameOnly, false, true),
       "ab\xE9\xFF", "ab\xFF"},
  };
  // A failed expectation does not stop the loop, so one run reports all broken rows, each by its
  // What text.
  for (const auto& each : cases) {
    // A new rule for each row, so no setting or counter carries over from the row before.
    const auto rule = CreateRule(each.Rule);
    EXPECT_EQ(rule->Apply(each.Name, RulesTestClock()), each.Expected) << each.What;
  }
}

TEST(RenamingRulesTest, NumberingCountsOnlyInsideARunAndPadsWithZeros) {
  // Arguments are start 8, position 1, pad length 2 and from-left false: a suffix to the file
  // name. Starting at 8 takes the run past 9, where the number fills the pad length by itself.
  const auto rule = CreateRule(C::CreateSequenceRuleConfiguration(8, 1, 2, false, FileNameOnly, true));
  // CreateRule returns the rule interface, which has no run methods. The cast pointer shares the
  // same object, so BeginUpdate through run resets the counter that Apply reads through rule.
  const auto run = std::dynamic_pointer_cast<IUpdatable>(rule);
  // ASSERT rather than EXPECT, because run is dereferenced below.
  ASSERT_NE(run, nullptr);
  // A new numbering rule has the counter -1, so it is outside a run until BeginUpdate. A try block
  // is used instead of EXPECT_THROW because the message is checked too.
  try {
    (void)rule->Apply("a.txt");
    ADD_FAILURE() << "numbered outside a run";
  } catch (const EInvalidOperation& error) {
    EXPECT_NE(std::string(error.what()).find("\"BeginUpdate/EndUpdate\""), std::string::npos);
  }
  run->BeginUpdate();
  // Start value plus counter: 8 + 0, 8 + 1 and 8 + 2 give "08", "09" and "10". The names differ,
  // but only the order of the calls decides the number.
  EXPECT_EQ(rule->Apply("a.txt"), "a08.txt");
  EXPECT_EQ(rule->Apply("b.txt"), "b09.txt");
  EXPECT_EQ(rule->Apply("c.txt"), "c10.txt");
  run->EndUpdate();
  EXPECT_FALSE(run->IsUpdating());
  // BeginUpdate sets the counter back to 0; the three numbers used in the first run have no effect
  // here.
  run->BeginUpdate();
  EXPECT_EQ(rule->Apply("a.txt"), "a08.txt") << "a new run starts again";

  // Number has 64 bits because start value plus counter can pass the 32-bit range; 2147483648 is
  // one above the largest std::int32_t.
  struct TPadCase {
    std::int64_t Number;
    std::int32_t Pad;
    const char* Expected;
  };
  // The pad length is a minimum and never cuts: 8 with pad 0 stays "8". For -5 with pad 4 the text
  // "-5" already counts as two characters, so two zeros go in front of the sign.
  for (const auto& each : std::vector<TPadCase>{
           {8, 1, "8"}, {8, 0, "8"}, {10, 2, "10"}, {7, 3, "007"}, {-5, 4, "00-5"}, {2147483648LL, 0, "2147483648"}})
    EXPECT_EQ(TSequencerRule::PaddedNumber(each.Number, each.Pad), each.Expected) << each.Number << " " << each.Pad;
}

// A case rule reads the locale in its constructor, so the environment has to be set before
// CreateRule; changing it afterwards would not affect an existing rule.
TEST(RenamingRulesTest, UpperCaseFollowsTheUsersLocale) {
  {
    // LC_ALL takes precedence over LC_CTYPE and LANG, so this one variable decides. The guard
    // needs a name: an unnamed temporary would be destroyed at the end of its own statement.
    const testing::TScopedEnvironment all("LC_ALL", "tr_TR.UTF-8");
    // The encoding suffix ".UTF-8" is dropped, leaving language and region.
    EXPECT_EQ(UserCasingLocale(), "tr_TR");
    const auto rule = CreateRule(C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, FileNameOnly, true));
    // In Turkish the capital of "i" is the dotted U+0130, in UTF-8 the bytes C4 B0. The scope
    // keeps ".txt" out of the conversion.
    EXPECT_EQ(rule->Apply("istanbul.txt"), "\xC4\xB0STANBUL.txt");
  }
  const testing::TScopedEnvironment all("LC_ALL", "C");
  const testing::TScopedEnvironment type("LC_CTYPE", std::nullopt);
  // LANG names a real locale, yet the result below must follow LC_ALL, which is "C".
  const testing::TScopedEnvironment lang("LANG", "en_US.UTF-8");
  EXPECT_EQ(UserCasingLocale(), "");
  const auto rule = CreateRule(C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToUpper, FileNameOnly, true));
  EXPECT_EQ(rule->Apply("istanbul.txt"), "ISTANBUL.txt");
}

// The preview depends on this round trip, since it works on copies made from the rules'
// configurations; a setting lost in GetConfiguration would make the copy rename differently.
TEST(RenamingRulesTest, ARuleGivesBackTheConfigurationItWasBuiltFrom) {
  // The text deletion gives 0, 0 and false for its range, equal to the default values of the range
  // fields in TDeleteRule, whose text constructor takes no range. Both Active values occur, as do
  // all three scopes.
  const std::vector<TRenamingConfiguration> configurations{
      C::CreateReplaceRuleConfiguration("a", "b", FileNameAndExtension, false, true),
      C::CreateReplaceRuleConfiguration("(a)", "$1", ExtensionOnly, true, false),
      C::CreateInsertRuleConfiguration("x", 4, false, FileNameOnly, false),
      C::CreateSequenceRuleConfiguration(-3, 2, 5, true, ExtensionOnly, true),
      C::CreateDeletionRuleConfiguration("q", 0, 0, false, FileNameOnly, true, true),
      C::CreateDeletionRuleConfiguration("", 2, 3, true, FileNameOnly, false, false),
      C::CreateUpperLowercaseRuleConfiguration(TCaseMode::FirstLetterToUpper, FileNameAndExtension, false),
  };
  for (const auto& configuration : configurations) {
    const auto rule = CreateRule(configuration);
    EXPECT_EQ(rule->GetConfiguration(), configuration) << rule->ToString();
    // The rule constructors take no active flag, so CreateRule has to set it separately.
    EXPECT_EQ(rule->IsActive(), configuration.Active);
  }
  // A text delete with an empty text comes back as a range of length 0 and
  // still changes nothing.
  const auto emptyText = New<TDeleteRule>("", false, FileNameOnly);
  // The record has no mark for "text deletion": with an empty text and no expression, CreateRule
  // reads it as a range. The rebuilt rule is thus described differently, but must rename the same.
  const auto rebuilt = CreateRule(emptyText->GetConfiguration());
  // Position 0, length 0 and "from the right" come from the default range fields of the text rule.
  EXPECT_EQ(rebuilt->ToString(),
            "Delete 0 characters, starting from position 0 from the right (Filename/Foldername only)");
  EXPECT_EQ(emptyText->Apply("abc.txt"), "abc.txt");
  EXPECT_EQ(rebuilt->Apply("abc.txt"), "abc.txt");
}

TEST(RenamingRulesTest, AssignTakesTheSettingsButKeepsTheClass) {
  const auto replace = CreateRule(C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, true));
  // A regular-expression rule's settings: the plain rule stays plain.
  replace->Assign(*CreateRule(C::CreateReplaceRuleConfiguration(".x", ".y", FileNameAndExtension, true, false)));
  // The source was built with Active false, and Assign copies that flag along with the scope.
  EXPECT_FALSE(replace->IsActive());
  // The dots stay because the scope is the full name; only ExtensionOnly strips a leading dot.
  EXPECT_EQ(replace->ToString(), "Replace \".x\" with \".y\" (Full name)");
  // UseRegex follows from the class of the rule, not from what was assigned.
  EXPECT_FALSE(replace->GetConfiguration().UseRegex);

  const auto regex = CreateRule(C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, true, true));
  // The opposite direction: the source is a plain rule, but its search text now has to work as an
  // expression.
  regex->Assign(*CreateRule(C::CreateReplaceRuleConfiguration("(\\d)", "<$1>", FileNameOnly, false, true)));
  // The group matches "1" and gives "<1>". If the old expression "a" were still compiled, the
  // result would start with the changed "a" instead.
  EXPECT_EQ(regex->Apply("a1"), "a<1>") << "the new expression is compiled";

  const auto numbering = CreateRule(C::CreateSequenceRuleConfiguration(1, 1, 0, true, FileNameOnly, true));
  TRenamingConfiguration bad = C::CreateSequenceRuleConfiguration(1, 1, 0, true, FileNameOnly, true);
  // The start value travels as text in InsertString, so a record can hold one that is no number.
  bad.InsertString = "1x";
  // TSequencerRule's constructor takes an integer and cannot produce a bad start text, so an
  // insert rule whose text is "1x" serves as the source.
  EXPECT_THROW(numbering->Assign(*New<TInsertRule>("1x", 1, true, FileNameOnly)), EConvertError);
  EXPECT_THROW((void)CreateRule(bad), EConvertError);
}

TEST(RenamingRulesTest, UnknownTypesAndScopesRaise) {
  TRenamingConfiguration unknownType;
  // A value expected to match no rule type; the cast gets it past the compiler, as a damaged
  // stored setting might.
  unknownType.RenamingType = static_cast<TRenamingType>(7);
  try {
    (void)CreateRule(unknownType);
    ADD_FAILURE() << "built a rule of no type";
  } catch (const EUnknownEnumException& error) {
    // The message must name the enum type, so that a log shows which value was unknown.
    EXPECT_NE(std::string(error.what()).find("TRenamingType"), std::string::npos) << error.what();
  }
  // Construction does not check the scope and stands outside the expectation; the exception is due
  // only when Apply has to split the name by it.
  const auto rule = New<TInsertRule>("x", 1, true, static_cast<TRenamingScope>(9));
  EXPECT_THROW((void)rule->Apply("a"), EUnknownEnumException);
}

TEST(RenamingRulesTest, DisplayTexts) {
  // Position 1 reads as "prefix" from the left and "suffix" from the right, while other positions
  // show their number. A pad length of 0 leaves out the "Pad to length" part, and a deletion with
  // an empty text is described by its range.
  const std::vector<std::pair<TRenamingConfiguration, std::string>> cases{
      {C::CreateReplaceRuleConfiguration("a", "b", FileNameOnly, false, true),
       "Replace \"a\" with \"b\" (Filename/Foldername only)"},
      {C::CreateReplaceRuleConfiguration("a+", "b", FileNameAndExtension, true, true),
       "Replace Regular Expression \"a+\" with \"b\" (Full name)"},
      {C::CreateInsertRuleConfiguration("x", 1, true, FileNameOnly, true),
       "Insert \"x\" as prefix (Filename/Foldername only)"},
      {C::CreateInsertRuleConfiguration("x", 1, false, ExtensionOnly, true), "Insert \"x\" as suffix (Extension only)"},
      {C::CreateInsertRuleConfiguration("x", 3, false, FileNameOnly, true),
       "Insert \"x\" at position 3 from the right (Filename/Foldername only)"},
      {C::CreateSequenceRuleConfiguration(5, 2, 3, true, FileNameOnly, true),
       "Insert consecutive number at position 2, starting with 5. Pad to length 3 (Filename/Foldername only)"},
      {C::CreateSequenceRuleConfiguration(1, 1, 0, true, FileNameOnly, true),
       "Insert consecutive number as prefix, starting with 1 (Filename/Foldername only)"},
      {C::CreateDeletionRuleConfiguration("a;b", 0, 0, true, FileNameOnly, false, true),
       "Delete text \"a;b\" (Filename/Foldername only)"},
      {C::CreateDeletionRuleConfiguration("\\d", 0, 0, true, FileNameOnly, true, true),
       "Delete Regular Expression \"\\d\" (Filename/Foldername only)"},
      {C::CreateDeletionRuleConfiguration("", 2, 3, true, FileNameOnly, false, true),
       "Delete 3 characters, starting from position 2 (Filename/Foldername only)"},
      {C::CreateUpperLowercaseRuleConfiguration(TCaseMode::ToLower, FileNameAndExtension, true),
       "Convert to Lowercase (Full name)"},
      {C::CreateUpperLowercaseRuleConfiguration(TCaseMode::FirstLetterToUpper, FileNameOnly, true),
       "Convert first letters to uppercase (Filename/Foldername only)"},
  };
  for (const auto& [configuration, text] : cases) EXPECT_EQ(CreateRule(configuration)->ToString(), text);
}

}  // namespace
}  // namespace qel
