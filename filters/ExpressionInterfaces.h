#pragma once
// The contract of filter expressions: trees of conditions that decide, item
// by item, whether a file or folder belongs to a search result. Every search
// holds one tree behind IExpression and calls Matches once per item, from
// many threads at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/containers/Enumerable.h"
#include "core/Object.h"
#include "core/dates/Timespan.h"
#include "core/security/AccessRights.h"
#include "core/security/PermissionSetting.h"

namespace qel {

// Persisted by ordinal: append only.
QEL_ENUM(TMatchResultValue, NoMatch, Match, NeverMatch);
// Numeric and date comparisons.
QEL_ENUM(TOperator, Smaller, SmallerOrEqual, Equal, Larger, LargerOrEqual, NotEqual);
// Each negative operator lies six places after its positive twin.
QEL_ENUM(TStringOperator, Equals, StartsWith, Contains, EndsWith, Matches, MatchesRegEx, NotEquals, NotStartsWith,
         NotContains, NotEndsWith, NotMatches, NotMatchesRegEx);
QEL_ENUM(TStringOperatorOption, CaseSensitive, WholeWord);
// One byte: CaseSensitive = 1, WholeWord = 2.
using TStringOperatorOptions = EnumSet<TStringOperatorOption>;

class IMatchReason : public virtual IInterface {
 public:
  // Why the item matched.
  [[nodiscard]] virtual std::string ToString() const = 0;
};

// Match carries a reason; NeverMatch also says that nothing below this
// folder can match. Consumers that only need a hit treat NeverMatch as NoMatch.
class IMatchResult : public virtual IMatchReason {
 public:
  [[nodiscard]] virtual TMatchResultValue Value() const = 0;
};

using TMatchResultPtr = std::shared_ptr<const IMatchResult>;
using TMatchResults = std::vector<TMatchResultPtr>;

class IHasStringRepresentation : public virtual IInterface {
 public:
  // The display text, translated.
  [[nodiscard]] virtual std::string ToString() const = 0;
  // The untranslated text, the same for equal trees whatever their child order.
  [[nodiscard]] virtual std::string ToCanonicalString() const = 0;
};

class IMultiExpression;
class IExpression;
using TExpressionPtr = std::shared_ptr<IExpression>;
using TExpressions = std::vector<TExpressionPtr>;
// AND and OR enumerate their children as they were when the walk began.
using IExpressionEnumerable = IEnumerable<TExpressionPtr>;

class IExpression : public virtual IHasStringRepresentation {
 public:
  virtual void SetActive(bool Value) = 0;
  [[nodiscard]] virtual bool GetActive() const = 0;
  // Nothing to test; AND and OR skip such children.
  [[nodiscard]] virtual bool IsEmpty() const = 0;
  // Tests one item; the item may also offer IHierarchicalBase. The result is
  // valid while the tree lives unchanged: results that expressions keep
  // (reasons, the shared negative answers) are lent without a reference
  // count, so that threads testing items side by side never write one shared
  // counter. A caller that keeps a result longer keeps the reason text.
  [[nodiscard]] virtual TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const = 0;
  [[nodiscard]] virtual std::shared_ptr<IMultiExpression> CombineAnd(const TExpressionPtr& pExpression) = 0;
  [[nodiscard]] virtual std::shared_ptr<IMultiExpression> CombineOr(const TExpressionPtr& pExpression) = 0;
  // The node as one XML object text of the options writer.
  [[nodiscard]] virtual std::string ToXMLString() const = 0;
  // The node in the query language of remote search services.
  [[nodiscard]] virtual std::string ToSearchQuery() const = 0;
  // The node as a keyword query of the Graph search: field:"value" terms,
  // "(IsContainer=true)", ".." date ranges, "NOT (...)" and AND/OR groups.
  // Every value the user typed stands inside double quotes that it cannot
  // close; empty when the node holds no term.
  [[nodiscard]] virtual std::string ToKeywordQuery() const = 0;
  // The node as the JSON condition sent to the index server.
  [[nodiscard]] virtual std::string ToJSON() const = 0;
  // An estimate of the work of one test; AND and OR try cheap children first.
  [[nodiscard]] virtual int Cost() const = 0;
  // Structural equality.
  [[nodiscard]] virtual bool Equals(const IExpression* pExpression) const = 0;
};

class IMultiExpression : public virtual IExpression {
 public:
  virtual void Add(const TExpressionPtr& pExpression) = 0;
  // Removes every child that is this very object.
  virtual void Remove(const TExpressionPtr& pExpression) = 0;
  virtual void Clear() = 0;
  [[nodiscard]] virtual int Count() const = 0;
  // The children that were active when the active list was last rebuilt.
  [[nodiscard]] virtual int ActiveCount() const = 0;
  // Splices children of the node's own kind into it; with pSort, cheapest first.
  virtual void Flatten(bool pSort) = 0;
};

class INegatable : public virtual IInterface {
 public:
  virtual void Negate() = 0;
  [[nodiscard]] virtual bool Negated() const = 0;
};

class IMetaDataExpression : public virtual IInterface {
 public:
  // The column the node tests.
  [[nodiscard]] virtual TShellColumnId MetaData() const = 0;
};

template <class T>
class IValue : public virtual IInterface {
 public:
  [[nodiscard]] virtual T Value() const = 0;
};

class ITimespanExpression : public virtual IValue<TTimespan> {
 public:
  [[nodiscard]] virtual bool Negated() const = 0;
};

class IStringExpression : public virtual IValue<std::string> {
 public:
  [[nodiscard]] virtual TStringOperator Operator() const = 0;
  [[nodiscard]] virtual TStringOperatorOptions Options() const = 0;
  [[nodiscard]] virtual bool WholeWordOnly() const = 0;
  [[nodiscard]] virtual bool CaseSensitive() const = 0;
};

class INumberExpression : public virtual IValue<std::int64_t> {
 public:
  [[nodiscard]] virtual TOperator Operator() const = 0;
};

class IValueListExpression : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool Negated() const = 0;
  // The values as display names joined by ", ".
  [[nodiscard]] virtual std::string ValuesText() const = 0;
  virtual void SetValuesText(const std::string& Value) = 0;
};

// A test of an item's access-control list.
class IPermissionsExpression : public virtual IValue<TPermissionSetting> {
 public:
  // Which entries count: allowing, denying, or the absence of an allowing one.
  [[nodiscard]] virtual TAccessElementTypes AccessTypes() const = 0;
};

// A marker of the offline-files and invalid-link expressions.
class IStaticExpression : public virtual IInterface {};

class IExpressionMetaInformation : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool ExcludesFolders() const = 0;
  [[nodiscard]] virtual bool RequiresFolderValues() const = 0;
  [[nodiscard]] virtual bool RequiresLinkAndStreamData() const = 0;
  [[nodiscard]] virtual bool ChecksParentPaths() const = 0;
};

template <class T>
class ICloneable : public virtual IInterface {
 public:
  // A deep copy that keeps Active.
  [[nodiscard]] virtual std::shared_ptr<T> Clone() const = 0;
};

class TOperatorHelper {
 public:
  TOperatorHelper() = delete;

  // "<", "<=", "=", ">", ">=", "!="; a value outside the enumeration leaves symbol unchanged.
  static void ToSymbol(TOperator Op, std::string& symbol);
  [[nodiscard]] static std::string ToSymbol(TOperator Op);
  // "{0} < {1}" ... "{0} ≠ {1}" (0: column name, 1: value); EUnknownEnumException outside the enumeration.
  [[nodiscard]] static std::string ToFormatString(TOperator Op);
  // The logical complement; EUnknownEnumException outside the enumeration.
  [[nodiscard]] static TOperator Negate(TOperator Op);
  // The first operator whose symbol equals Text (ASCII case ignored); Op unchanged when none.
  static void FromString(std::string_view Text, TOperator& Op);
};

class TStringOperatorHelper {
 public:
  TStringOperatorHelper() = delete;

  // The twin six places away; EUnknownEnumException outside the enumeration.
  [[nodiscard]] static TStringOperator Negate(TStringOperator Op);
  [[nodiscard]] static bool IsNegated(TStringOperator Op) noexcept;
  [[nodiscard]] static bool IsRegEx(TStringOperator Op) noexcept;
  // Translated words ("contains"); text unchanged outside the enumeration.
  static void ToDisplayString(TStringOperator Op, std::string& text);
  [[nodiscard]] static std::string ToDisplayString(TStringOperator Op);
  // The same English words, never translated.
  static void ToPlainString(TStringOperator Op, std::string& text);
  [[nodiscard]] static std::string ToPlainString(TStringOperator Op);
};

}  // namespace qel
