/*
 * Tests the three conditions by building each expression, matching it against fake items and
 * comparing the result value, the texts, the search query and the parsed JSON with expected ones.
 * Content cases read real files in a temporary folder, in-memory streams or a local copy; group
 * and parent-folder cases need only the item's path. File-type group expressions look their group
 * up when they are made or read back, so a scoped groups provider has to be in place before any of
 * them is created. Storing tests write an expression to an XML store, read it into a new object
 * and require equality with the first. Tables of cases run under SCOPED_TRACE, so a failure names
 * its case.
 */
#include "filters/ContentExpressions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "columns/PatternTargets.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/streams/HandleStream.h"
#include "core/streams/Stream.h"
#include "core/xml/OptionsWalker.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "filters/ContentSearchTesting.h"
#include "filters/FileTypeGroups.h"
#include "filters/FileTypeGroupsTesting.h"
#include "filters/FilterTesting.h"
#include "filters/MatchResult.h"
#include "filters/MultiExpression.h"
#include "filters/PatternModel.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using testing::TFakeFilterItem;
// NoMatch and NeverMatch are kept apart on purpose: both mean the item fails, but NeverMatch also
// rules out whatever lies below it, so the expectations have to tell them from each other.
constexpr auto kContentMatch = TMatchResultValue::Match;
constexpr auto kContentNoMatch = TMatchResultValue::NoMatch;
constexpr auto kContentNever = TMatchResultValue::NeverMatch;

// Negation can come from the operator or from the flag, and the two cancel out: NotContains with
// negated set behaves and prints as Contains.
std::shared_ptr<TFileContentExpression> ContentExpr(const std::string& value,
                                                    TStringOperator op = TStringOperator::Contains,
                                                    bool negated = false, TStringOperatorOptions options = {}) {
  return New<TFileContentExpression>(TStringExpressionParameters::CreateForFileContent(value, op, options, negated));
}

// An item of a scan target whose files are read as streams (an archive member).
class TContentStreamItem final : public TFakeFilterItem, public virtual IContentStream {
 public:
  // The opener is passed in as a function so that a case can supply bytes or throw, which is how
  // the error cases imitate a member that cannot be opened.
  TContentStreamItem(const std::string& path, std::function<std::unique_ptr<TStream>()> open)
      : TFakeFilterItem(path), fOpen(std::move(open)) {
    // A protocol that is not that of the local file system; the path "/archive.zip/member.txt"
    // exists nowhere on disk, so the content can only come from the stream.
    Protocol = "zip:";
  }
  // Runs the opener anew on each call, so several expressions can read the same item from its
  // start; what the opener throws passes straight to the caller.
  std::unique_ptr<TStream> OpenContentStream() override { return fOpen(); }

 private:
  std::function<std::unique_ptr<TStream>()> fOpen;
};

// An item of a remote scan target whose content is read from a local copy.
class TContentCopiedItem final : public TFakeFilterItem, public virtual ITemporaryFile {
 public:
  // The path is the item's remote name, while localCopy is the file that is really read. The file
  // must exist for as long as the item is searched, since only its path is kept.
  TContentCopiedItem(const std::string& path, std::string localCopy)
      : TFakeFilterItem(path), fLocalCopy(std::move(localCopy)) {
    Protocol = "gdrive:";
  }
  // Hands out the file written by the test, which stays owned by the temporary folder of the
  // fixture.
  std::string GetFilePath() const override { return fLocalCopy; }

 private:
  std::string fLocalCopy;
};

// Comparing parsed values rather than text keeps the expectations free of key order and spacing. A
// text that does not parse records a failure and yields a null value, so the remaining cases of a
// table still run.
nlohmann::json ContentParsedJson(const std::string& text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    ADD_FAILURE() << error.what() << " in " << text;
    return {};
  }
}

// The nested braces become a JSON object, because each inner list is a pair that starts with a
// string.
nlohmann::json ContentJsonCondition(const std::string& property, const std::string& op, const std::string& value) {
  return {{"property", property}, {"operator", op}, {"value", value}};
}

// Stores the expression in an options store and reads it back into a new
// object of its registered class.
TExpressionPtr ContentStoredAndReadBack(const TExpressionPtr& expression, const std::string& className) {
  // Writing and reading use the same store and the same key "Filter"; a different key on one side
  // would leave nothing to read.
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  WriteObjectToWriter(expression, *store, "Filter");
  // The new object starts from the default constructor, so whatever it later shows must have come
  // from the store or been prepared again after reading. An unregistered class name gives null
  // here.
  auto read = std::dynamic_pointer_cast<IExpression>(TRTTI::CreateInstance(className));
  // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
  // returns a value. Callers therefore check the returned pointer themselves before using it.
  EXPECT_NE(read, nullptr) << className;
  if (read) {
    EXPECT_TRUE(ReadObjectFromReader(read, *store, "Filter"));
  }
  return read;
}

// --- File content ---

class FileContentExpression : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) const { return fFolder.WriteFile(name, text); }

  // gtest makes a new fixture object for each test, so each has its own folder and file names may
  // repeat between tests.
  testing::TTemporaryFolder fFolder;
};

// A value counts as a list only with an opening brace, a closing brace and at least one semicolon
// between them. Everything else must come back unchanged, braces and semicolons included, because
// a user may be looking for exactly that text.
TEST(FileContentTerms, BracedListsSplitAtSemicolonsOtherValuesAreOneTerm) {
  using enum TStringOperator;
  using TTerms = std::vector<std::string>;
  EXPECT_EQ(TFileContentExpression::SearchTerms("{alpha;beta}"), (TTerms{"alpha", "beta"}));
  // Without its braces the value is "alpha;;beta;", whose three semicolons give four terms, the
  // second and the last of them empty.
  EXPECT_EQ(TFileContentExpression::SearchTerms("{alpha;;beta;}"), (TTerms{"alpha", "", "beta", ""}));
  // No semicolon, so this is not a list and the braces belong to the searched text.
  EXPECT_EQ(TFileContentExpression::SearchTerms("{alpha}"), (TTerms{"{alpha}"}));
  EXPECT_EQ(TFileContentExpression::SearchTerms("alpha;beta"), (TTerms{"alpha;beta"}));
  EXPECT_EQ(TFileContentExpression::SearchTerms("{alpha;beta"), (TTerms{"{alpha;beta"}));
  // The shortest value that begins with a brace: the same character must not be taken for the
  // closing one as well.
  EXPECT_EQ(TFileContentExpression::SearchTerms("{"), (TTerms{"{"}));
}

TEST_F(FileContentExpression, SearchesFilesStreamsAndLocalCopiesNeverFolders) {
  using enum TStringOperator;
  // The three texts differ in what they hold: both words, alpha alone, and alpha inside literal
  // braces. That tells a search for two terms from one for a braced text.
  const std::string both = Write("both.txt", "the alpha and the beta");
  const std::string alphaOnly = Write("alpha.txt", "only alpha here");
  const std::string braces = Write("braces.txt", "a literal {alpha} here");
  const TStringOperatorOptions caseSensitive{TStringOperatorOption::CaseSensitive};
  const TStringOperatorOptions wholeWord{TStringOperatorOption::WholeWord};
  const TFakeFilterItem folder(fFolder.Path(), true);
  const TContentStreamItem member("/archive.zip/member.txt",
                                  [] { return std::make_unique<TBytesStream>("zipped beta"); });
  // The item's own path does not exist locally; a match proves that the path from GetFilePath was
  // read instead.
  const TContentCopiedItem copied("/remote/both.txt", both);

  struct TCase {
    const char* what;
    std::shared_ptr<TFileContentExpression> expression;
    const IMetaDataFormatter& item;
    TMatchResultValue value;
  };
  // The table below holds references, so the items are named variables that live as long as it
  // does.
  const TFakeFilterItem bothItem(both), alphaItem(alphaOnly), bracesItem(braces);
  // Two rows need care. "{alpha}" fails on alpha.txt, which holds the bare word, and matches
  // braces.txt, which holds it with braces. A folder fails even for "does not contain gamma": it
  // has no content to test, so negation must not turn that into a match.
  const TCase cases[] = {
      {"one term", ContentExpr("ALPHA"), bothItem, kContentMatch},
      {"case-sensitive", ContentExpr("ALPHA", Contains, false, caseSensitive), bothItem, kContentNoMatch},
      {"both terms", ContentExpr("{alpha;beta}"), bothItem, kContentMatch},
      {"one of two terms", ContentExpr("{alpha;beta}"), alphaItem, kContentNoMatch},
      {"braces without list", ContentExpr("{alpha}"), alphaItem, kContentNoMatch},
      {"braces searched as they are", ContentExpr("{alpha}"), bracesItem, kContentMatch},
      {"part of a word", ContentExpr("alph"), bothItem, kContentMatch},
      {"whole words", ContentExpr("alph", Contains, false, wholeWord), bothItem, kContentNoMatch},
      {"not contains", ContentExpr("gamma", NotContains), bothItem, kContentMatch},
      {"negated contains", ContentExpr("gamma", Contains, true), bothItem, kContentMatch},
      {"negated contains, present", ContentExpr("beta", Contains, true), bothItem, kContentNoMatch},
      {"regular expression", ContentExpr("al.ha\\s+and", MatchesRegEx), bothItem, kContentMatch},
      {"not the regular expression", ContentExpr("al.ha\\s+and", NotMatchesRegEx), bothItem, kContentNoMatch},
      {"folder", ContentExpr("gamma", NotContains), folder, kContentNoMatch},
      {"negated on a folder", ContentExpr("gamma", Contains, true), folder, kContentNoMatch},
      {"stream", ContentExpr("BETA"), member, kContentMatch},
      {"stream without the term", ContentExpr("alpha"), member, kContentNoMatch},
      {"local copy", ContentExpr("{alpha;beta}"), copied, kContentMatch},
      {"local copy, expression", ContentExpr("the\\s+beta$", MatchesRegEx), copied, kContentMatch},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    const TMatchResultPtr result = test.expression->Matches(test.item);
    EXPECT_EQ(result->Value(), test.value);
    // Only a match carries the text of the condition that caused it, so the text is compared for
    // matching cases alone.
    if (test.value == kContentMatch) {
      EXPECT_EQ(result->ToString(), test.expression->ToString());
    }
  }
}

// A folder's content says nothing about what lies below it.
TEST_F(FileContentExpression, FailedTestsOnFoldersNeverRuleOutTheirSubtree) {
  using enum TStringOperator;
  // The mode is static and shared by all string expressions, so it is saved here and put back
  // before the expectations run; a failing one then cannot leave it changed for later tests. Only
  // the making of the two expressions falls under mode 2.
  const std::uint8_t mode = TStringExpression::SubFolderMode();
  TStringExpression::SetSubFolderMode(2);
  const auto notContains = ContentExpr("secret", NotContains);
  const auto negated = ContentExpr("secret", Contains, true);
  TStringExpression::SetSubFolderMode(mode);
  const TFakeFilterItem folder(fFolder.Path(), true);
  // Both spellings of the negative test are checked, since operator and flag reach the result by
  // different routes. NeverMatch here would make a scan drop files in the folder that do pass.
  EXPECT_EQ(notContains->Matches(folder)->Value(), kContentNoMatch);
  EXPECT_EQ(negated->Matches(folder)->Value(), kContentNoMatch);
}

TEST_F(FileContentExpression, UnreachableContentRaisesWithItsErrorNumber) {
  using enum TStringOperator;
  const std::string file = Write("notes.txt", "alpha");
  // The file exists and holds the searched word, so the error can come from the attribute set next
  // and from nothing else.
  TFakeFilterItem offline(file);
  offline.Attributes = TAttributes::FromBits(0x1000);
  // Offers neither a stream nor a local copy, and its protocol says the path is no local file:
  // there is no way left to reach the content.
  TFakeFilterItem remote("/share/notes.txt");
  remote.Protocol = "sharepoint:";
  // The stream error carries code 5, yet the table expects 1: the expression reports its own
  // number for stream errors and keeps only the message.
  const TContentStreamItem locked("/archive.zip/locked.txt", []() -> std::unique_ptr<TStream> {
    throw EFileStreamError("Cannot open locked.txt", 5);
  });
  // A std::system_error is told apart from a stream error and must arrive as EOSError with code
  // 32.
  const TContentStreamItem failing("/archive.zip/failing.txt", []() -> std::unique_ptr<TStream> {
    throw std::system_error(std::make_error_code(std::errc::io_error), "member unreadable");
  });

  struct TCase {
    const char* what;
    std::shared_ptr<TFileContentExpression> expression;
    const IMetaDataFormatter& item;
    std::uint32_t code;
  };
  // Negative operators are in the table because an unreadable file must raise and not count as
  // "does not contain", which would report a match nobody checked.
  const TCase cases[] = {
      {"offline file, no options", ContentExpr("alpha"), offline, 4350},
      {"offline file, negated", ContentExpr("alpha", NotContains), offline, 4350},
      {"no readable form", ContentExpr("alpha"), remote, 1},
      {"stream error", ContentExpr("alpha"), locked, 1},
      {"system error", ContentExpr("alpha", NotContains), failing, 32},
      {"expression over a stream", ContentExpr("alpha", MatchesRegEx), locked, 1},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    try {
      (void)test.expression->Matches(test.item);
      // Reached only when Matches returned normally. An exception of another type is not caught
      // here and fails the whole test, so the kind of error is checked along with its number.
      ADD_FAILURE() << "no error";
    } catch (const EOSError& error) {
      EXPECT_EQ(error.ErrorCode(), test.code) << error.what();
    }
  }
  // The table already requires that this item raises; this block checks that the message of the
  // stream error is passed on word for word.
  try {
    (void)ContentExpr("alpha")->Matches(locked);
  } catch (const EOSError& error) {
    EXPECT_STREQ(error.what(), "Cannot open locked.txt");
  }
  // The file is readable and holds the word, so the exception is about the operator. The second
  // line shows that negating an unsupported operator does not make it supported.
  EXPECT_THROW((void)ContentExpr("alpha", StartsWith)->Matches(TFakeFilterItem(file)), sys::ENotImplemented);
  EXPECT_THROW((void)ContentExpr("alpha", Equals, true)->Matches(TFakeFilterItem(file)), sys::ENotImplemented);
}

TEST_F(FileContentExpression, CancellingReachesTheRunningSearchesThroughTreesAndClones) {
  using enum TStringOperator;
  // The extractor answers for .docx files with "report text" while the file itself holds "raw
  // bytes". A match for "report" therefore proves that the search went through the extractor,
  // which also logs the token it was given.
  const testing::TScopedContentExtractor extractor({{".docx"}, false, "report text"});
  const std::string document = Write("report.docx", "raw bytes");
  const auto expression = ContentExpr("report");
  EXPECT_EQ(expression->Matches(TFakeFilterItem(document))->Value(), kContentMatch);
  const auto log = extractor.Log();
  // ASSERT, because front() on an empty vector is undefined behaviour.
  ASSERT_EQ(log.Tokens.size(), 1u);
  EXPECT_FALSE(log.Tokens.front()->IsCancellationRequested());

  // The AND tree has to be a cancellation token itself, since a caller holds the whole filter and
  // not the single content expression inside it.
  const auto tree =
      std::dynamic_pointer_cast<ICancellationToken>(TMultiExpression::Combine<TExpressionAnd>({expression}));
  ASSERT_NE(tree, nullptr);
  EXPECT_FALSE(tree->IsCancellationRequested());
  // Cancelling goes down from the tree to the expression and on to the token the extractor
  // received earlier; the next lines check each of these stations.
  tree->Cancel();
  EXPECT_TRUE(expression->IsCancellationRequested());
  EXPECT_TRUE(log.Tokens.front()->IsCancellationRequested());
  EXPECT_TRUE(tree->IsCancellationRequested());
  // The clone is made after the cancelling and still starts uncancelled, so it must have a token
  // of its own. Sharing the token would make clones of a stopped filter useless for a new search.
  EXPECT_FALSE(std::dynamic_pointer_cast<TFileContentExpression>(expression->Clone())->IsCancellationRequested());
}

TEST(FileContentForms, TextsQueriesAndJson) {
  using enum TStringOperator;
  const TStringOperatorOptions wholeWord{TStringOperatorOption::WholeWord};
  const TStringOperatorOptions caseSensitive{TStringOperatorOption::CaseSensitive};
  // The text is the readable form with the column's display name ("File Content"), the canonical
  // form uses the column's own name ("FileContent"); the query and the JSON are the forms for
  // remote searches.
  struct TCase {
    std::shared_ptr<TFileContentExpression> expression;
    std::string text;
    std::string canonical;
    std::string query;
    nlohmann::json json;
  };
  // A single word gets a trailing star, "report" becoming report*, unless whole words are asked
  // for. Several words are quoted instead and get no star. A quotation mark inside the value is
  // dropped from the query but kept in the JSON, where escaping protects it; backslashes stay in
  // both. NotContains with negation yields the same forms as Contains, and "*" yields an empty
  // query.
  const TCase cases[] = {
      {ContentExpr("report"), "File Content contains \"report\"", "FileContent contains \"report\"",
       "(body:report* OR contents:report*)", ContentJsonCondition("FileContentCaseInsensitive", "Like", "report")},
      {ContentExpr("report", Contains, false, wholeWord), "File Content contains \"report\"",
       "FileContent contains \"report\"", "(body:report OR contents:report)",
       ContentJsonCondition("FileContentCaseInsensitive", "Equal", "report")},
      {ContentExpr("report", NotContains, false, caseSensitive), "File Content does not contain \"report\"",
       "FileContent does not contain \"report\"", "NOT ((body:report* OR contents:report*))",
       ContentJsonCondition("FileContentCaseInsensitive", "NotEqual", "report")},
      {ContentExpr("report", NotContains, true), "File Content contains \"report\"", "FileContent contains \"report\"",
       "(body:report* OR contents:report*)", ContentJsonCondition("FileContentCaseInsensitive", "Like", "report")},
      {ContentExpr("b.d+", MatchesRegEx), "File Content matches Regular Expression \"b.d+\"",
       "FileContent matches Regular Expression \"b.d+\"", "(body:b.d+* OR contents:b.d+*)",
       ContentJsonCondition("FileContentCaseInsensitive", "Match", "b.d+")},
      // Several words are one phrase; a quote inside cannot end it early.
      {ContentExpr("annual report"), "File Content contains \"annual report\"",
       "FileContent contains \"annual report\"", "(body:\"annual report\" OR contents:\"annual report\")",
       ContentJsonCondition("FileContentCaseInsensitive", "Like", "annual report")},
      {ContentExpr("say \"hi\" C:\\x"), "File Content contains \"say \"hi\" C:\\x\"",
       "FileContent contains \"say \"hi\" C:\\x\"", "(body:\"say hi C:\\x\" OR contents:\"say hi C:\\x\")",
       ContentJsonCondition("FileContentCaseInsensitive", "Like", "say \"hi\" C:\\x")},
      {ContentExpr("*"), "File Content contains \"*\"", "FileContent contains \"*\"", "",
       ContentJsonCondition("FileContentCaseInsensitive", "Like", "*")},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(test.expression->ToString(), test.text);
    EXPECT_EQ(test.expression->ToCanonicalString(), test.canonical);
    EXPECT_EQ(test.expression->ToSearchQuery(), test.query);
    EXPECT_EQ(ContentParsedJson(test.expression->ToJSON()), test.json);
    EXPECT_EQ(test.expression->Cost(), 80);
    EXPECT_EQ(test.expression->MetaData(), TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileContent));
  }
  // An empty value must give no query at all; "(body:* OR contents:*)" would be a condition the
  // user never set.
  EXPECT_EQ(ContentExpr("")->ToSearchQuery(), "");
  EXPECT_TRUE(ContentExpr("")->IsEmpty());
  EXPECT_TRUE(TExpressionHelper::IsFileContentSearchActive(ContentExpr("report")));
}

TEST(FileContentEquality, CaseAndWholeWordChoicesCountAndSurviveStoring) {
  using enum TStringOperator;
  const TStringOperatorOptions caseSensitive{TStringOperatorOption::CaseSensitive};
  const TStringOperatorOptions wholeWord{TStringOperatorOption::WholeWord};
  const auto plain = ContentExpr("Report");
  // Equality compares separate objects, so these lines check values and not identity.
  EXPECT_TRUE(plain->Equals(ContentExpr("Report").get()));
  EXPECT_FALSE(plain->Equals(ContentExpr("Report", Contains, false, caseSensitive).get()));
  EXPECT_FALSE(plain->Equals(ContentExpr("Report", Contains, false, wholeWord).get()));
  // The value is compared exactly, even though the search itself ignores case for both
  // expressions.
  EXPECT_FALSE(plain->Equals(ContentExpr("report").get()));
  EXPECT_FALSE(plain->Equals(ContentExpr("Report", NotContains).get()));
  EXPECT_FALSE(plain->Equals(ContentExpr("Report", Contains, true).get()));

  // The first entry sets everything that could get lost together: a list of terms, a negative
  // operator, the negation flag and both options. The second covers the regular expression and the
  // inactive state.
  const std::shared_ptr<TFileContentExpression> stored[] = {
      ContentExpr("{alpha;beta}", NotContains, true,
                  {TStringOperatorOption::CaseSensitive, TStringOperatorOption::WholeWord}),
      ContentExpr("b.d+", MatchesRegEx)};
  stored[1]->SetActive(false);
  for (const auto& expression : stored) {
    const TExpressionPtr read = ContentStoredAndReadBack(expression, "TFileContentExpression");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Equals(expression.get()));
    EXPECT_EQ(read->ToString(), expression->ToString());
    // Equal queries after reading show that the options were restored too, since the whole-word
    // choice decides whether a star is added.
    EXPECT_EQ(read->ToSearchQuery(), expression->ToSearchQuery());
    const TExpressionPtr clone = expression->Clone();
    EXPECT_TRUE(clone->Equals(expression.get()));
    EXPECT_EQ(clone->GetActive(), expression->GetActive());
  }
}

// --- File-type groups ---

class FileTypeGroupExpression : public ::testing::Test {
 protected:
  // The order of groups and masks matters: the remote forms of the fallback group list the other
  // groups' masks in this order. "Misc" is the fallback group because its mask is "*", not because
  // of its name or its last place.
  static std::shared_ptr<TFileTypeGroups> Groups() {
    auto groups = New<TFileTypeGroups>();
    groups->AddGroup("Images", "*.jpg;*.png", "", "");
    groups->AddGroup("Documents", "*.doc?;*.txt", "", "");
    groups->AddGroup("Misc", "*", "", "");
    return groups;
  }
  // Must be called while a provider is in place, because the constructor already looks the group
  // up; in the fixture's tests fProvider sees to that.
  static std::shared_ptr<TFileTypeGroupExpression> GroupExpr(const std::string& name,
                                                             TStringOperator op = TStringOperator::Equals,
                                                             bool negated = false) {
    return New<TFileTypeGroupExpression>(name, op, negated);
  }

  // Being a fixture member, it is constructed before the test body runs and removed after it, so
  // the groups below never reach other tests.
  testing::TScopedFileTypeGroupsProvider fProvider{Groups()};
};

TEST_F(FileTypeGroupExpression, MembersOfTheGroupAndTheFallbackGroupTakesTheRest) {
  using enum TStringOperator;
  // An upper-case extension for matching without regard to case, "docx" for the mask "*.doc?", an
  // extension no group lists, and a name without any extension.
  const TFakeFilterItem photo("/p/photo.JPG"), report("/p/report.docx"), song("/p/song.mp3"), readme("/p/README");
  struct TCase {
    std::shared_ptr<TFileTypeGroupExpression> expression;
    std::vector<TMatchResultValue> values;  // photo, report, song, readme
  };
  // song.mp3 and README belong to no listed group, so "Misc" takes them and leaves photo and
  // report alone, although "*" by itself would match all four. "Videos" names no group and matches
  // nothing; it must not fall back to "Misc".
  const TCase cases[] = {
      {GroupExpr("Images"), {kContentMatch, kContentNoMatch, kContentNoMatch, kContentNoMatch}},
      {GroupExpr("images"), {kContentMatch, kContentNoMatch, kContentNoMatch, kContentNoMatch}},
      {GroupExpr("Images", NotEquals), {kContentNoMatch, kContentMatch, kContentMatch, kContentMatch}},
      {GroupExpr("Images", Equals, true), {kContentNoMatch, kContentMatch, kContentMatch, kContentMatch}},
      {GroupExpr("Images", NotEquals, true), {kContentMatch, kContentNoMatch, kContentNoMatch, kContentNoMatch}},
      {GroupExpr("Documents"), {kContentNoMatch, kContentMatch, kContentNoMatch, kContentNoMatch}},
      {GroupExpr("Misc"), {kContentNoMatch, kContentNoMatch, kContentMatch, kContentMatch}},
      {GroupExpr("Misc", NotEquals), {kContentMatch, kContentMatch, kContentNoMatch, kContentNoMatch}},
      {GroupExpr("Misc", Equals, true), {kContentMatch, kContentMatch, kContentNoMatch, kContentNoMatch}},
      {GroupExpr("Videos"), {kContentNoMatch, kContentNoMatch, kContentNoMatch, kContentNoMatch}},
  };
  // The order has to agree with the values in the table, which are compared by index.
  const IMetaDataFormatter* items[] = {&photo, &report, &song, &readme};
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.expression->ToString());
    for (std::size_t index = 0; index < 4; ++index)
      EXPECT_EQ(test.expression->Matches(*items[index])->Value(), test.values[index]) << index;
  }
  EXPECT_TRUE(GroupExpr("MISC")->IsFallbackGroup());
  EXPECT_FALSE(GroupExpr("Images")->IsFallbackGroup());
  EXPECT_EQ(GroupExpr("Images")->Matches(photo)->ToString(), "File Group equals \"Images\"");
  // Contains is a proper string operator but has no meaning for a group, so it raises instead of
  // giving a result.
  EXPECT_THROW((void)GroupExpr("Images", Contains)->Matches(photo), EInvalidArgumentValue);
}

// Groups that take files by their whole name (no extension, or a name that
// is all extension): the fallback group leaves them to those groups.
TEST(FileTypeGroupNames, TheFallbackGroupLeavesNamedFilesToTheirGroups) {
  // "*mbox" has no dot, so it takes both "mbox" and "Sent.mbox", but not "mbox.txt", which ends
  // differently. The MacOS masks are whole names whose only dot is the first character.
  auto groups = New<TFileTypeGroups>();
  groups->AddGroup("Mail", "*.eml;*mbox", "", "");
  groups->AddGroup("MacOS", ".DS_Store;.Trashes", "", "");
  groups->AddGroup("Misc", "*", "", "");
  // Set before the loop creates its expressions, since each of them resolves its group on
  // construction.
  const testing::TScopedFileTypeGroupsProvider provider(groups);
  struct TCase {
    const char* path;
    const char* group;  // the one group that takes the file
  };
  const TCase cases[] = {
      {"/p/mbox", "Mail"},          {"/p/Sent.mbox", "Mail"},    {"/p/letter.eml", "Mail"},
      {"/p/.DS_Store", "MacOS"},    {"/p/sub/.Trashes", "MacOS"}, {"/p/song.mp3", "Misc"},
      {"/p/README", "Misc"},        {"/p/mbox.txt", "Misc"},
  };
  for (const TCase& test : cases) {
    const TFakeFilterItem item(test.path);
    // Every file is tried against all three groups, so the test shows both that its own group
    // takes it and that the other two do not.
    for (const char* group : {"Mail", "MacOS", "Misc"}) {
      // Comparing through string_view compares characters; two const char pointers would be
      // compared as addresses.
      const auto expected = std::string_view(group) == test.group ? kContentMatch : kContentNoMatch;
      EXPECT_EQ(New<TFileTypeGroupExpression>(group, TStringOperator::Equals, false)->Matches(item)->Value(), expected)
          << test.path << " in " << group;
    }
  }
}

// The remote forms select what the test selects: the fallback group is
// everything outside the other groups' masks, a negative test everything
// outside the group's own.
TEST_F(FileTypeGroupExpression, QueriesAndJsonSelectWhatTheTestSelects) {
  using enum TStringOperator;
  const std::string images = R"((filetype:"jpg" OR filetype:"png"))";
  // The mask "*.doc?" loses its "*." and turns into doc* here, the query using a star for the
  // question mark, while the JSON below keeps "doc?" with the operator Like.
  const std::string others = R"((filetype:"jpg" OR filetype:"png" OR filetype:"doc*" OR filetype:"txt"))";
  const auto property = "ptaFileType";
  const nlohmann::json imagesJson = {
      {"or", {ContentJsonCondition(property, "Equal", "jpg"), ContentJsonCondition(property, "Equal", "png")}}};
  // Negating "jpg or png" gives "not jpg and not png", so the joining word changes together with
  // the operators. With "or" left in place the condition would hold for every file.
  const nlohmann::json notImagesJson = {
      {"and", {ContentJsonCondition(property, "NotEqual", "jpg"), ContentJsonCondition(property, "NotEqual", "png")}}};
  const nlohmann::json othersJson = {
      {"or",
       {ContentJsonCondition(property, "Equal", "jpg"), ContentJsonCondition(property, "Equal", "png"),
        ContentJsonCondition(property, "Like", "doc?"), ContentJsonCondition(property, "Equal", "txt")}}};
  const nlohmann::json notOthersJson = {
      {"and",
       {ContentJsonCondition(property, "NotEqual", "jpg"), ContentJsonCondition(property, "NotEqual", "png"),
        ContentJsonCondition(property, "NotLike", "doc?"), ContentJsonCondition(property, "NotEqual", "txt")}}};
  struct TCase {
    std::shared_ptr<TFileTypeGroupExpression> expression;
    std::string query;
    nlohmann::json json;
  };
  // The fallback group turns the sense round: "equals Misc" excludes the masks of the others, and
  // "not equals Misc" selects them. For a name of no group the value itself serves as the mask:
  // the quotation mark is dropped from the query and kept in the JSON, and "*.mp?" becomes mp* in
  // the query and "mp?" in the JSON.
  const TCase cases[] = {
      {GroupExpr("Images"), images, imagesJson},
      {GroupExpr("Images", NotEquals), "NOT (" + images + ")", notImagesJson},
      {GroupExpr("Images", Equals, true), "NOT (" + images + ")", notImagesJson},
      {GroupExpr("Images", NotEquals, true), images, imagesJson},
      {GroupExpr("Misc"), "NOT (" + others + ")", notOthersJson},
      {GroupExpr("Misc", NotEquals), others, othersJson},
      {GroupExpr("Misc", Equals, true), others, othersJson},
      // A name of no group stands for itself.
      {GroupExpr("Vid\"eo\\s"), R"((filetype:"Video\s"))", ContentJsonCondition(property, "Equal", "Vid\"eo\\s")},
      {GroupExpr("*.mp?", NotEquals), R"(NOT ((filetype:"mp*")))", ContentJsonCondition(property, "NotLike", "mp?")},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.expression->ToString());
    EXPECT_EQ(test.expression->ToSearchQuery(), test.query);
    EXPECT_EQ(ContentParsedJson(test.expression->ToJSON()), test.json);
  }
  // An empty value sets no condition, so nothing is added to a remote query.
  EXPECT_EQ(GroupExpr("")->ToSearchQuery(), "");
}

TEST_F(FileTypeGroupExpression, ReadBackFindsTheGroupAgain) {
  using enum TStringOperator;
  // One double negative on an ordinary group, and the fallback group, whose behaviour depends on
  // the other groups being found again.
  const std::shared_ptr<TFileTypeGroupExpression> stored[] = {GroupExpr("Images", NotEquals, true), GroupExpr("Misc")};
  // Chosen because the two stored expressions disagree on it: it is no image, so the first fails,
  // while "Misc" takes it. The comparison after reading thus covers both outcomes.
  const TFakeFilterItem song("/p/song.mp3");
  for (const auto& expression : stored) {
    const auto read = std::dynamic_pointer_cast<TFileTypeGroupExpression>(
        ContentStoredAndReadBack(expression, "TFileTypeGroupExpression"));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->Equals(expression.get()));
    EXPECT_EQ(read->ToCanonicalString(), expression->ToCanonicalString());
    // The flag follows from the group's masks, so agreement shows that the lookup ran again after
    // reading, when the object had first been made without a value.
    EXPECT_EQ(read->IsFallbackGroup(), expression->IsFallbackGroup());
    EXPECT_EQ(read->Matches(song)->Value(), expression->Matches(song)->Value());
    EXPECT_TRUE(expression->Clone()->Equals(expression.get()));
  }
  EXPECT_FALSE(GroupExpr("Images")->Equals(GroupExpr("Images", NotEquals).get()));
  EXPECT_FALSE(GroupExpr("Images")->Equals(GroupExpr("Misc").get()));
}

// --- Parent folders ---

std::shared_ptr<TParentFolderNameExpression> ParentExpr(const std::string& value, TStringOperator op,
                                                        bool anyParent = false, bool negated = false) {
  // Mind the order of the two flags: anyParent comes before negated, and both are bool, so the
  // compiler accepts them swapped.
  return New<TParentFolderNameExpression>(value, op, anyParent, negated);
}

TEST(ParentFolderNameExpression, TheParentOrAnyFolderAboveIsCompared) {
  using enum TStringOperator;
  // Only the path counts here. The direct parents are "alpha", "projects" and "myprojects";
  // "projects" is also above "alpha", which separates the direct test from the one over any folder
  // above.
  const TFakeFilterItem inAlpha("/data/projects/alpha/readme.txt");
  const TFakeFilterItem inProjects("/data/projects/notes.txt");
  const TFakeFilterItem inMyProjects("/data/myprojects/notes.txt");
  struct TCase {
    std::shared_ptr<TParentFolderNameExpression> expression;
    const TFakeFilterItem& item;
    TMatchResultValue value;
  };
  // "proj" fails for the direct parent "alpha" but matches through "projects" once any folder
  // above counts. A negative test over all folders passes only if none of them matches: "data" and
  // "myprojects" both do not start with "proj", so the last row matches. When it fails the result
  // is NeverMatch, whereas failing on the direct parent gives only NoMatch, since a deeper item
  // has another parent.
  const TCase cases[] = {
      {ParentExpr("proj", StartsWith), inProjects, kContentMatch},
      {ParentExpr("proj", StartsWith), inMyProjects, kContentNoMatch},
      {ParentExpr("proj", StartsWith), inAlpha, kContentNoMatch},
      {ParentExpr("proj", StartsWith, true), inAlpha, kContentMatch},
      {ParentExpr("ALPHA", Equals), inAlpha, kContentMatch},
      {ParentExpr("alp", Equals), inAlpha, kContentNoMatch},
      {ParentExpr("pha", EndsWith), inAlpha, kContentMatch},
      {ParentExpr("lph", Contains), inAlpha, kContentMatch},
      {ParentExpr("lph", NotContains), inAlpha, kContentNoMatch},
      {ParentExpr("lph", Contains, false, true), inAlpha, kContentNoMatch},
      {ParentExpr("xyz", NotContains), inAlpha, kContentMatch},
      {ParentExpr("a*a", Matches), inAlpha, kContentMatch},
      {ParentExpr("^al", MatchesRegEx), inAlpha, kContentMatch},
      {ParentExpr("^al", NotMatchesRegEx), inAlpha, kContentNoMatch},
      // Nothing below a folder under "projects" can pass "not under projects".
      {ParentExpr("projects", NotEquals, true), inAlpha, kContentNever},
      {ParentExpr("proj", NotStartsWith, true), inProjects, kContentNever},
      {ParentExpr("proj", NotStartsWith, true), inMyProjects, kContentMatch},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.expression->ToString());
    const TMatchResultPtr result = test.expression->Matches(test.item);
    EXPECT_EQ(result->Value(), test.value);
    if (test.value == kContentMatch) {
      EXPECT_EQ(result->ToString(), test.expression->ToString());
    }
  }
  EXPECT_TRUE(ParentExpr("x", Equals, true)->ChecksParentPaths());
  // Comparing names is cheap next to a content search with its cost of 80, so an AND tries this
  // condition first.
  EXPECT_EQ(ParentExpr("x", Equals, true)->Cost(), 5);
  EXPECT_FALSE(ParentExpr("x", Equals)->ChecksParentPaths());
}

TEST(ParentFolderNameExpression, FormsClonesAndStoring) {
  using enum TStringOperator;
  const auto direct = ParentExpr("proj", StartsWith);
  EXPECT_EQ(direct->ToString(), "Parent Folder Name starts with \"proj\"");
  EXPECT_EQ(direct->ToCanonicalString(), "ParentFolderName starts with \"proj\"");
  EXPECT_EQ(direct->ToSearchQuery(), "parentlink:\"proj\"");
  EXPECT_EQ(ContentParsedJson(direct->ToJSON()), ContentJsonCondition("ParentFolderName", "StartWith", "proj"));
  // The value contains quotation marks on purpose: the readable text shows them as they are, and
  // the JSON must still parse and return them unchanged.
  const auto any = ParentExpr("old \"x\"", NotContains, true);
  EXPECT_EQ(any->ToString(), "Any Parent Folder Name does not contain \"old \"x\"\"");
  EXPECT_EQ(ContentParsedJson(any->ToJSON()), ContentJsonCondition("PathWithoutName", "NotEqual", "old \"x\""));
  // Value and operator agree here; the expressions differ only in their column, which alone has to
  // make them unequal.
  EXPECT_FALSE(direct->Equals(ParentExpr("proj", StartsWith, true).get()));

  // Covers the direct column, the column for any folder above and a pattern operator, whose
  // pattern has to be prepared again in a copy.
  const std::shared_ptr<TParentFolderNameExpression> stored[] = {direct, any, ParentExpr("a*a", Matches)};
  stored[2]->SetActive(false);
  const TFakeFilterItem item("/data/projects/alpha/readme.txt");
  for (const auto& expression : stored) {
    SCOPED_TRACE(expression->ToString());
    const auto clone = std::dynamic_pointer_cast<TParentFolderNameExpression>(expression->Clone());
    const auto read = std::dynamic_pointer_cast<TParentFolderNameExpression>(
        ContentStoredAndReadBack(expression, "TParentFolderNameExpression"));
    // Clone and read-back object must meet the same demands. The null check comes first because a
    // failed cast or creation gives null, and the lines after it dereference the copy.
    for (const auto& copy : {clone, read}) {
      ASSERT_NE(copy, nullptr);
      EXPECT_TRUE(copy->Equals(expression.get()));
      EXPECT_EQ(copy->AnyParent(), expression->AnyParent());
      EXPECT_EQ(copy->ToCanonicalString(), expression->ToCanonicalString());
      // Compared with the original's result rather than a fixed value, so a copy whose pattern was
      // not prepared would show up as a difference.
      EXPECT_EQ(copy->Matches(item)->Value(), expression->Matches(item)->Value());
    }
  }
}

}  // namespace
}  // namespace qel
