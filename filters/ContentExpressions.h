#pragma once
// Three text conditions whose target is not a plain column text; each keeps
// the string expression's operators, negation, texts and storing, and
// replaces the comparison:
// - TFileContentExpression searches the contents of files (the "content:"
//   term and the content field of the search box);
// - TFileTypeGroupExpression tests membership in a named file-type group
//   (the "filetype:" term and the file-group filter);
// - TParentFolderNameExpression tests the name of the item's parent folder,
//   or of any folder above it.
//
// Threads: everything a test needs (search terms, group and name patterns)
// is prepared when an expression is made or read; tests only read it, from
// many threads at once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/threading/ThreadingTypes.h"
#include "filters/CustomPattern.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/StringExpression.h"

namespace qel {

// Contains, NotContains, MatchesRegEx and NotMatchesRegEx over the contents
// of files; folders never match. The column is always that of the
// ptaFileContent target; CaseSensitive and WholeWordOnly go to the search.
// Cancelling the expression stops its running content searches.
class TFileContentExpression : public TStringExpression, public virtual ICancellationToken {
  QEL_PERSISTENT_CLASS(TFileContentExpression, TStringExpression)

 public:
  static void DeclareProperties(TPropertyTable<TFileContentExpression>&) {}

  // For reading back.
  TFileContentExpression();
  // Normally made by TStringExpressionParameters::CreateForFileContent.
  explicit TFileContentExpression(const TStringExpressionParameters& pParameters);

  // "{alpha;beta}" holds the terms alpha and beta (empty ones kept), all of
  // which a file must hold; any other value is one term.
  [[nodiscard]] static std::vector<std::string> SearchTerms(std::string_view pValue);

  // Raises EOSError (4350) for an offline item that may not be downloaded,
  // EOSError (1) for an item whose content cannot be reached or a stream
  // error, EOSError (32) for a system error, and sys::ENotImplemented for an
  // operator other than the four above.
  [[nodiscard]] bool Evaluate(const IMetaDataFormatter& pObjectToEvaluate, TStringOperator pOperator) const override;
  // A failed test says nothing about the items below a folder: never NeverMatch.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  // The costliest test: an AND tries it last.
  [[nodiscard]] int Cost() const override { return 80; }
  // "(body:v* OR contents:v*)", "NOT (...)" around it for a negative test;
  // empty for an empty value or "*".
  [[nodiscard]] std::string ToSearchQuery() const override;
  // As ToSearchQuery, but a single word is quoted too ("(body:\"v*\" OR
  // contents:\"v*\")"): bare, a word such as "OR" or "a:b" would be read as
  // the query's own syntax.
  [[nodiscard]] std::string ToKeywordQuery() const override;
  // The string expression's equality, and the same case and whole-word
  // choices: they change what the search finds.
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;
  [[nodiscard]] TExpressionPtr Clone() const override;

  // --- ICancellationToken: the token of every content search this expression starts ---
  [[nodiscard]] bool IsCancellationRequested() const override { return fCancellationToken->IsCancellationRequested(); }
  void Cancel() override { fCancellationToken->Cancel(); }

 protected:
  void Prepare() override;

 private:
  // Contains and MatchesRegEx; the others are their opposites.
  [[nodiscard]] bool ContentContains(const IMetaDataFormatter& item) const;
  [[nodiscard]] bool ContentMatchesRegEx(const IMetaDataFormatter& item) const;

  std::shared_ptr<ICancellationToken> fCancellationToken;
  std::vector<std::string> fTerms;
};

// Equals and NotEquals: the item's extension matches the masks of the group
// named by the value, among the current file-type groups when the expression
// is made or read. The fallback group (the one whose masks hold "*") takes
// what no other group takes.
class TFileTypeGroupExpression : public TStringExpression {
  QEL_PERSISTENT_CLASS(TFileTypeGroupExpression, TStringExpression)

 public:
  static void DeclareProperties(TPropertyTable<TFileTypeGroupExpression>&) {}

  // For reading back.
  TFileTypeGroupExpression();
  // Not whole-word, not case-sensitive.
  TFileTypeGroupExpression(const std::string& pValue, TStringOperator pOperator, bool pNegate);

  // The value names the group whose masks hold "*".
  [[nodiscard]] bool IsFallbackGroup() const noexcept { return fIsFallbackGroup; }

  // Raises EInvalidArgumentValue for an operator other than Equals and NotEquals.
  [[nodiscard]] bool Evaluate(const IMetaDataFormatter& pObjectToEvaluate, TStringOperator pOperator) const override;
  // The group's masks; for the fallback group the other groups' masks
  // (which it matches the opposite of); none for an empty value.
  [[nodiscard]] std::shared_ptr<IPattern> GetPattern() const override { return fGroupPattern; }
  // The masks as "(filetype:"jpg" OR filetype:"png")", selecting the same
  // items as the test: the fallback group and negative tests as "NOT (...)".
  [[nodiscard]] std::string ToSearchQuery() const override;
  // One condition per mask ("Like" with a wildcard, "Equal" without),
  // several joined by "or" (negative ones by "and"); a value that names no
  // group is one condition itself.
  [[nodiscard]] std::string ToJSON() const override;
  [[nodiscard]] TExpressionPtr Clone() const override;

 protected:
  void Prepare() override;

 private:
  // The test selects the items that do not match the masks of fRemoteMasks.
  [[nodiscard]] bool SelectsOutsideMasks() const;

  bool fIsFallbackGroup = false;
  std::shared_ptr<IPattern> fGroupPattern;
  // What the remote forms name: a group was found (for the fallback group:
  // there are other groups), and its masks (the others' masks).
  bool fRemoteGroupFound = false;
  std::vector<std::string> fRemoteMasks;
};

// The name of the item's parent folder (or of any folder above it) compared
// with the value by any string operator.
class TParentFolderNameExpression : public TStringExpression {
  QEL_PERSISTENT_CLASS(TParentFolderNameExpression, TStringExpression)

 public:
  static void DeclareProperties(TPropertyTable<TParentFolderNameExpression>&) {}

  // For reading back.
  TParentFolderNameExpression();
  // With pAnyParent the column of ptaAnyParentFolderName (any folder above
  // the item), else that of ptaParentFolderName; not whole-word, not case-sensitive.
  TParentFolderNameExpression(const std::string& pValue, TStringOperator pOperator, bool pAnyParent,
                              bool pNegateCondition);

  [[nodiscard]] bool AnyParent() const;

  [[nodiscard]] bool Evaluate(const IMetaDataFormatter& pObjectToEvaluate, TStringOperator pOperator) const override;
  // The string pattern for the four pattern operators; else the name pattern:
  // exact for Equals, the value with "*" after (StartsWith), before
  // (EndsWith) or on both sides (Contains), and so for their negations.
  [[nodiscard]] std::shared_ptr<IPattern> GetPattern() const override;
  [[nodiscard]] TExpressionPtr Clone() const override;

 protected:
  void Prepare() override;

 private:
  std::shared_ptr<IPattern> fNamePattern;
};

}  // namespace qel
