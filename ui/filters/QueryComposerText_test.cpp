/*
 * Checks the composed query text against a table of field sets and feeds each non-empty result to
 * the real query parser. The fixture fixes clock, time zone and date format, because the interval
 * rows expect literal dates. Small builders fill in the fields, and ComposeCases collects them
 * with the text they should give. A second test checks the count of filled-in texts on which the
 * brackets depend.
 */
#include "ui/filters/QueryComposerText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dates/DateTestSupport.h"
#include "core/dates/DateUtils.h"
#include "query/Parser.h"
#include "query/QueryTesting.h"
#include "tests/TestSupport.h"

namespace qel {
namespace {

// Wednesday, 13 March 2024, noon in Berlin, German dates.
class QueryComposerTextTest : public ::testing::Test {
 protected:
  testing::TScopedQueryOptions fOptions;
  // The German format is what makes the expected dates read "13.03.2024".
  const tolvane::testing::ScopedFormatSettings fFormat{tolvane::testing::GermanFormatSettings()};
  const testing::TScopedTimeZone fZone{"Europe/Berlin"};
  // Declared after fZone because members are constructed in order: AtLocal takes a local time, so
  // Berlin has to be in force by then.
  const testing::TScopedNow fNow = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 3, 13, 12, 0, 0, 0));
};

// Leaves the flags at their defaults; NameChecked is already true, so the text takes part in the
// query.
TQueryComposerFields Name(std::string name) {
  TQueryComposerFields fields;
  fields.Name = std::move(name);
  return fields;
}
TQueryComposerFields Extensions(std::string extensions, std::string name = {}) {
  TQueryComposerFields fields = Name(std::move(name));
  fields.Extension = std::move(extensions);
  return fields;
}

// Both pointers refer to string literals, so the rows can be copied and returned freely.
struct TComposeCase {
  const char* Description;
  TQueryComposerFields Fields;
  const char* Text;
};

// Rows hold fields, not composed text: an interval turns into dates only when the test composes
// it, under the fixture's clock.
std::vector<TComposeCase> ComposeCases() {
  std::vector<TComposeCase> cases;
  cases.push_back({"nothing filled in", {}, ""});
  cases.push_back({"a name", Name("docu"), "docu"});
  TQueryComposerFields notName = Name("docu");
  notName.NameNot = true;
  cases.push_back({"a negated name", notName, "!=docu"});
  // The name row's radio button picks the text; the other one is ignored.
  TQueryComposerFields regEx = Name("ignored");
  // Has to be cleared, since the plain name is tried first and "ignored" would otherwise win over
  // the expression.
  regEx.NameChecked = false;
  regEx.NameRegExChecked = true;
  regEx.NameRegEx = "copy";
  cases.push_back({"a regular expression", regEx, "~copy"});
  // The row above holds its own copy, so regEx can be changed further for the next one.
  regEx.NameRegExNot = true;
  regEx.ExtensionChecked = false;
  regEx.FileGroupChecked = true;
  regEx.FileGroup = "Videos";
  // Filled in but not chosen: "txt" must not show up beside the group.
  regEx.Extension = "txt";
  cases.push_back({"a negated expression and a group", regEx, "!~copy filetype: Videos"});
  cases.push_back({"two extensions beside a name", Extensions("txt, doc", "docu"), "docu (ext: txt,ext: doc)"});
  cases.push_back({"one extension beside a name", Extensions("txt", "docu"), "docu ext: txt"});
  // Every spelling of the list must give the same text; the typed string doubles as the row's
  // description.
  for (const char* typed : {"txt,doc", "txt, doc", "txt  doc", " txt doc ", ",txt,,doc,"})
    cases.push_back({typed, Extensions(typed), "ext: txt,ext: doc"});
  // The text is not empty, yet no extension remains after splitting, so no bare "ext: " may
  // appear.
  cases.push_back({"only separators", Extensions(" , "), ""});
  TQueryComposerFields creatorAndContent;
  creatorAndContent.CreatorChecked = true;
  creatorAndContent.Creator = "Accounts";
  creatorAndContent.Content = "invoice";
  cases.push_back({"creator and content", creatorAndContent, "creator: Accounts cont: invoice"});
  // Creator and date are not text fields: the extensions stay unbracketed.
  TQueryComposerFields creatorAndExtensions = Extensions("txt doc");
  creatorAndExtensions.CreatorChecked = true;
  creatorAndExtensions.Creator = "John";
  cases.push_back({"creator and extensions", creatorAndExtensions, "ext: txt,ext: doc creator: John"});
  TQueryComposerFields uncheckedCreator = Name("a");
  // Both texts are set while their tick boxes keep the default false, so only the name is written.
  uncheckedCreator.Creator = "John";
  uncheckedCreator.DateText = "today";
  cases.push_back({"unticked creator and date", uncheckedCreator, "a"});
  TQueryComposerFields typedDate;
  typedDate.DateChecked = true;
  typedDate.DateText = "1.2.2024";
  cases.push_back({"a typed date", typedDate, "modified: 1.2.2024"});
  // 13 March 2024 is a Wednesday, so this week starts on Monday the 11th and last week runs from
  // the 4th to the 10th. 2024 is a leap year, hence 29 February as the end of last month.
  const std::pair<TIntervalDefinition, const char*> intervals[] = {
      {TIntervalDefinition::ThisDay, "modified: 13.03.2024"},
      {TIntervalDefinition::Yesterday, "modified: 12.03.2024"},
      {TIntervalDefinition::ThisWeek, "modified: >= 11.03.2024"},
      {TIntervalDefinition::LastWeek, "modified: 04.03.2024 - 10.03.2024"},
      {TIntervalDefinition::ThisMonth, "modified: >= 01.03.2024"},
      {TIntervalDefinition::LastMonth, "modified: 01.02.2024 - 29.02.2024"},
      {TIntervalDefinition::ThisYear, "modified: >= 01.01.2024"},
      {TIntervalDefinition::LastYear, "modified: 01.01.2023 - 31.12.2023"},
  };
  for (const auto& [interval, text] : intervals) {
    TQueryComposerFields dated;
    dated.DateChecked = true;
    dated.DateInterval = interval;
    cases.push_back({text, dated, text});
  }
  // Name, extensions and content make three text fields, so the two extensions are bracketed. The
  // row also fixes the order of all five parts.
  TQueryComposerFields everything = Extensions("pdf odt", "report");
  everything.CreatorChecked = true;
  everything.Creator = "John";
  everything.DateChecked = true;
  everything.DateInterval = TIntervalDefinition::ThisDay;
  everything.Content = "invoice";
  cases.push_back({"every field", everything,
                   "report (ext: pdf,ext: odt) creator: John modified: 13.03.2024 cont: invoice"});
  return cases;
}

// The composed line for each set of fields, and the parser takes every
// non-empty one: the composer writes nothing the search box would refuse.
TEST_F(QueryComposerTextTest, FieldsComposeTheQueryTheParserAccepts) {
  TGrammarSettings settings;
  settings.LanguageProcessing = true;
  // One parser serves all rows, one after the other.
  TDSMExpressionParser parser(settings);
  for (const TComposeCase& row : ComposeCases()) {
    const std::string text = ComposeQueryText(row.Fields);
    EXPECT_EQ(text, row.Text) << row.Description;
    // Text that is empty is compared but not parsed.
    if (text.empty()) continue;
    // An exception is turned into a failure naming its row, and the remaining rows still run.
    try {
      EXPECT_TRUE(parser.Parse(text)) << row.Description << ": " << text;
    } catch (const std::exception& error) {
      ADD_FAILURE() << row.Description << ": " << text << " fails: " << error.what();
    }
  }
}

// Name and expression count whichever radio button is set; extension and
// group only while theirs is; creator and date never.
TEST_F(QueryComposerTextTest, EnabledTextFieldsCountTheChosenTextRows) {
  TQueryComposerFields fields;
  EXPECT_EQ(GetEnabledTextFieldCount(fields), 0);
  fields.Name = "a";
  fields.NameRegEx = "b";
  fields.Extension = "txt";
  fields.FileGroup = "Videos";
  fields.Content = "c";
  fields.CreatorChecked = true;
  fields.Creator = "John";
  fields.DateChecked = true;
  fields.DateText = "today";
  // Name, expression, content and the chosen extension make four; the group is filled in but not
  // chosen.
  EXPECT_EQ(GetEnabledTextFieldCount(fields), 4);
  fields.ExtensionChecked = false;
  // The group takes the place of the extension, so the count stays at four.
  fields.FileGroupChecked = true;
  EXPECT_EQ(GetEnabledTextFieldCount(fields), 4);
  fields.FileGroupChecked = false;
  // With neither chosen, name, expression and content remain.
  EXPECT_EQ(GetEnabledTextFieldCount(fields), 3);
}

}  // namespace
}  // namespace qel
