#pragma once
// The text condition of filter trees: one column of an item (name, path,
// extension, owner, a shell property or a pattern-target column) compared
// with a value by one of the twelve string operators, optionally as whole
// words. The query parser makes one per "name:", "path:", "ext:" term, so
// Matches is the hot path of every name search: everything that depends only
// on the expression (the folded value, the compiled pattern) is prepared once,
// and a test allocates nothing beyond the column text the item hands out.
//
// A failed test may rule out a folder's whole subtree (NeverMatch) where no
// item below can pass it; which rules apply is fixed when the expression is
// made, from the process-wide sub-folder mode.
//
// Threads: prepared when made or read; afterwards only read, by many threads
// at once (a regular expression compiles once, inside its pattern).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/text/TextFinder.h"
#include "filters/CustomPattern.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/Expressions.h"

namespace qel {

class TRegExPattern;
class TNameMatcherCompiler;

// What a text condition is made from.
struct TStringExpressionParameters {
  std::string Value;
  TStringOperator Operator = TStringOperator::Equals;
  TShellColumnId MetaData;
  bool NegateCondition = false;
  // Only the content search looks at it.
  bool CaseSensitive = false;
  bool WholeWordOnly = false;

  // Note the order: whole words before case.
  [[nodiscard]] static TStringExpressionParameters Create(std::string pValue, TStringOperator pOperator,
                                                          const TShellColumnId& pMetaData,
                                                          bool pNegateCondition = false, bool pWholeWordOnly = false,
                                                          bool pCaseSensitive = false);
  // The column is the case-sensitive content column when the options hold
  // CaseSensitive, else the case-insensitive one.
  [[nodiscard]] static TStringExpressionParameters CreateForFileContent(std::string pValue, TStringOperator pOperator,
                                                                        TStringOperatorOptions pOperatorOptions,
                                                                        bool pNegateCondition);
};

class TStringExpression : public TMetaDataExpression, public virtual IStringExpression {
  QEL_PERSISTENT_CLASS(TStringExpression, TMetaDataExpression)

 public:
  static void DeclareProperties(TPropertyTable<TStringExpression>& table);

  // For reading back: empty, Equals, both subtree checks off.
  TStringExpression();
  explicit TStringExpression(const TStringExpressionParameters& pParameters);
  ~TStringExpression() override;

  // The process-wide sub-folder mode, read by the constructor: 0 no subtree
  // checks, 1 (at start) the full-path check, 2 also the unwanted-folder
  // check. Another value raises EInvalidArgumentValue.
  [[nodiscard]] static std::uint8_t SubFolderMode() noexcept;
  static void SetSubFolderMode(std::uint8_t pMode);

  // --- IStringExpression ---
  [[nodiscard]] std::string Value() const override { return fValue; }
  [[nodiscard]] TStringOperator Operator() const override { return fOperator; }
  [[nodiscard]] TStringOperatorOptions Options() const override;
  [[nodiscard]] bool WholeWordOnly() const override { return fWholeWordOnly; }
  [[nodiscard]] bool CaseSensitive() const override { return fCaseSensitive; }

  // --- IExpression ---
  [[nodiscard]] bool IsEmpty() const override { return fValue.empty(); }
  // Match with the shared reason; else NeverMatch where the subtree rule
  // rules out everything below the item, NoMatch otherwise.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  // Property name, the English operator words (negation applied) and the quoted value.
  [[nodiscard]] std::string ToCanonicalString() const override;
  // One quoted phrase (the value up to its first inner wildcard), with the
  // column's field name unless the column is the name; "NOT (...)" around it
  // when the test is a negative one. Empty for a value that matches everything.
  [[nodiscard]] std::string ToSearchQuery() const override;
  // { "property": ..., "operator": ..., "value": ... } for the index server.
  [[nodiscard]] std::string ToJSON() const override;
  // 5 when the expression checks parent paths, else the column's cost.
  [[nodiscard]] int Cost() const override;
  // The column-expression equality, the same value (case and all) and the
  // same operator; the whole-word and case flags are not compared.
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;

  // The column's display name, the translated operator words (negation
  // applied) and the quoted value; also the match reason.
  [[nodiscard]] std::string GetDisplayText() const override;
  // Swaps the operator for its twin; the Negated flag stays.
  void Negate() override;
  // Made anew from the same parameters (the subtree checks follow the
  // sub-folder mode of now), with the same Active state.
  [[nodiscard]] TExpressionPtr Clone() const override;
  [[nodiscard]] bool ChecksParentPaths() const override;

  // One comparison of the item's column text with the prepared value; an
  // operator outside the enumeration gives false.
  [[nodiscard]] virtual bool Evaluate(const IMetaDataFormatter& pObjectToEvaluate, TStringOperator pOperator) const;
  // The wildcard or regular-expression pattern of the four pattern operators
  // over the value, with this column as target; none for the other operators
  // and for an empty value.
  [[nodiscard]] virtual std::shared_ptr<IPattern> GetPattern() const { return fPattern; }

  [[nodiscard]] bool CheckSubFolderFullPaths() const noexcept { return fCheckSubFolderFullPaths; }
  [[nodiscard]] bool CheckUnwantedFolderMatches() const noexcept { return fCheckUnwantedFolderMatches; }

  // --- Options store: after reading, the expression is prepared again ---
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 protected:
  // Works out everything the tests need from value, operator and column. A
  // subclass that prepares more calls its own Prepare at the end of its
  // constructor (the base constructor only runs this one).
  virtual void Prepare();

  // The value the comparisons use: wildcards stripped, an extension's dot added.
  [[nodiscard]] const std::string& ValueForMatching() const noexcept { return fValueForMatching; }
  // The operator the test applies: the stored one, its twin when Negated.
  [[nodiscard]] TStringOperator EffectiveOperator() const;

 private:
  // Compiles the prepared value and patterns into a test of bare names.
  friend class TNameMatcherCompiler;

  // Equals, StartsWith, Contains and EndsWith of the text, whole words included.
  [[nodiscard]] bool CompareText(std::string_view text, TStringOperator op) const;
  [[nodiscard]] bool IsWholeWordHit(std::string_view text, TStringOperator op) const;
  // Whether a failed test rules out everything below the item.
  [[nodiscard]] bool RulesOutSubtree(const IMetaDataFormatter& item) const;
  // Can a path below the folder still start with the value?
  [[nodiscard]] bool PathPrefixCanBeReached(std::string_view folderPath) const;

  std::string fValue;
  std::string fValueForMatching;
  TStringOperator fOperator = TStringOperator::Equals;
  bool fCheckSubFolderFullPaths = false;
  bool fCheckUnwantedFolderMatches = false;
  bool fWholeWordOnly = false;
  bool fCaseSensitive = false;

  // Derived by Prepare.
  TUpperCaseFinder fFinder;           // the prepared value, for the case-ignoring searches
  std::string fPathValueForEquals;    // the prepared value without one trailing delimiter
  bool fColumnIsPath = false;         // Equals compares as paths
  bool fColumnIsAnyParentFolder = false;
  std::shared_ptr<IPattern> fPattern;
  std::shared_ptr<TRegExPattern> fWholeWordPattern;  // Matches with whole words
};

}  // namespace qel
