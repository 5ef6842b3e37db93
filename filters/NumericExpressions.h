#pragma once
// Column expressions that compare a number or a date of an item: any 64-bit
// column value against a constant (TNumericExpression), sizes and depths with
// subtree pruning (TSizeExpression, TRecursionLevelExpression), and a date
// column inside a date span (TTimespanExpression).
//
// Matches only reads the expression; a relative date span works its bounds
// out against the clock at the first test and keeps them (TTimespan), and
// the match reason is installed once (TMetaDataExpression).

#include <cstdint>
#include <string>
#include <string_view>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/dates/DateTypes.h"
#include "core/dates/Timespan.h"
#include "core/text/DateTimeConvert.h"
#include "core/xml/OptionsReaderWriter.h"
#include "core/xml/RTTIUtils.h"
#include "filters/Expressions.h"

namespace qel {

class TNumericExpression : public TMetaDataExpression, public virtual INumberExpression {
  QEL_PERSISTENT_CLASS(TNumericExpression, TMetaDataExpression)

 public:
  static void DeclareProperties(TPropertyTable<TNumericExpression>& table);

  // Read back from storage: every field zero.
  TNumericExpression() = default;
  TNumericExpression(const TShellColumnId& pMetaData, TOperator pOperator, std::int64_t pSize, bool pNegateCondition)
      : TMetaDataExpression(pMetaData, pNegateCondition), fSize(pSize), fOperator(pOperator) {}

  // --- INumberExpression ---
  [[nodiscard]] std::int64_t Value() const override { return fSize; }
  [[nodiscard]] TOperator Operator() const override { return fOperator; }

  // The column value (durations in seconds, bit and frame rates in thousands)
  // against the constant with the effective operator.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  // Replaces the operator by its complement; the flag stays.
  void Negate() override { fOperator = TOperatorHelper::Negate(fOperator); }
  [[nodiscard]] TExpressionPtr Clone() const override;
  [[nodiscard]] int Cost() const override { return 8; }
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;

  // "Size >= 1 MB": the operator's template with the display name and the
  // constant (sizes in the automatic unit, other numbers in decimal).
  [[nodiscard]] std::string GetDisplayText() const override;
  [[nodiscard]] std::string ToCanonicalString() const override;
  // size:>="5", or NOT (size:"5") for "not equal".
  [[nodiscard]] std::string ToSearchQuery() const override;
  [[nodiscard]] std::string ToJSON() const override;

 protected:
  // The stored operator, or its complement when negated.
  [[nodiscard]] TOperator EffectiveOperator() const;
  // The numeric test alone.
  [[nodiscard]] bool Evaluate(const IMetaDataFormatter& item) const;
  // A new expression of the same class over the same column, operator,
  // constant and negation, with the same Active state.
  template <class TSame>
  [[nodiscard]] TExpressionPtr CloneAs() const {
    auto clone = New<TSame>(MetaData(), fOperator, fSize, Negated());
    clone->SetActive(GetActive());
    return clone;
  }

 private:
  [[nodiscard]] std::string Describe(std::string_view columnName) const;

  std::int64_t fSize = 0;
  TOperator fOperator = TOperator::Smaller;
};

// Sizes: a folder that is too small for a "larger" test holds nothing large
// enough either (a folder's size sums up its content).
class TSizeExpression : public TNumericExpression {
  QEL_PERSISTENT_CLASS(TSizeExpression, TNumericExpression)

 public:
  static void DeclareProperties(TPropertyTable<TSizeExpression>&) {}

  using TNumericExpression::TNumericExpression;
  TSizeExpression() = default;

  // NeverMatch for a folder that fails an effective "larger" test.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  [[nodiscard]] TExpressionPtr Clone() const override { return CloneAs<TSizeExpression>(); }
};

// The depth below the search root: a folder that is too deep for a "smaller"
// test has only deeper items below it.
class TRecursionLevelExpression : public TNumericExpression {
  QEL_PERSISTENT_CLASS(TRecursionLevelExpression, TNumericExpression)

 public:
  static void DeclareProperties(TPropertyTable<TRecursionLevelExpression>&) {}

  using TNumericExpression::TNumericExpression;
  TRecursionLevelExpression() = default;

  // NeverMatch for a folder that fails an effective "smaller" test.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  [[nodiscard]] TExpressionPtr Clone() const override { return CloneAs<TRecursionLevelExpression>(); }
  [[nodiscard]] int Cost() const override { return 4; }
};

// The stored form of a date span: its definition, without the bounds that a
// relative span works out against the clock.
struct TStoredTimespan {
  bool fRelative = false;
  TDateTime fDateFrom = 0;
  TDateTime fDateTo = 0;
  TDateValue fIntervalUnit = TDateValue::dvDays;
  std::int32_t fOffsetFromToday = 0;
  std::int32_t fIntervalLength = 0;
  bool fUseExactInterval = false;

  QEL_PERSISTENT_RECORD(TStoredTimespan)
  static void DeclareProperties(TPropertyTable<TStoredTimespan>& table);

  [[nodiscard]] static TStoredTimespan From(const TTimespan& span);
  // The dates of an absolute span in whole milliseconds, as they survive storing.
  [[nodiscard]] TTimespan ToTimespan() const;
};

class TTimespanExpression : public TMetaDataExpression, public virtual ITimespanExpression {
  QEL_PERSISTENT_CLASS(TTimespanExpression, TMetaDataExpression)

 public:
  static void DeclareProperties(TPropertyTable<TTimespanExpression>& table);

  // Read back from storage: an empty absolute span.
  TTimespanExpression() = default;
  TTimespanExpression(const TTimespan& pTimespan, const TShellColumnId& pMetaData, bool pNegateCondition)
      : TMetaDataExpression(pMetaData, pNegateCondition),
        fStored(TStoredTimespan::From(pTimespan)),
        fTimespan(fStored.ToTimespan()) {}

  // --- ITimespanExpression ---
  [[nodiscard]] TTimespan Value() const override { return fTimespan; }
  [[nodiscard]] bool Negated() const override { return TMetaDataExpression::Negated(); }

  // The date inside the span (outside it when negated); an item without that
  // date never matches.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  [[nodiscard]] TExpressionPtr Clone() const override;
  [[nodiscard]] int Cost() const override { return 14; }
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;

  // "Date modified: Within the last 2 weeks"; negated "Not changed: ...".
  [[nodiscard]] std::string GetDisplayText() const override;
  // Raises EInvalidArgumentValue when negated on a column other than the
  // creation, last-access and last-change dates.
  [[nodiscard]] std::string ToCanonicalString() const override;
  // field:"start..end", local ISO 8601 with offset.
  [[nodiscard]] std::string ToSearchQuery() const override;
  // Between (NotBetween) the bounds in UTC as SQL date literals.
  [[nodiscard]] std::string ToJSON() const override;

  // The span is rebuilt from what was read.
  bool ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) override;

 private:
  TStoredTimespan fStored;
  TTimespan fTimespan;
};

}  // namespace qel
