/*
 * Tests one column of an item against a number or a time span, and writes the same test out as
 * display text, canonical text, search query and JSON. A numeric test scales the item's value to
 * the user's unit, folds negation into the operator and then compares. The size and
 * recursion-level tests reuse that comparison and refine only the failing answer for folders. The
 * time-span test works on a live span, while a flat stored form carries it through the options and
 * has to be turned back into a span after reading. Matching and text forms have to agree on
 * negation, so a change to it touches both.
 */
#include "filters/NumericExpressions.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/dates/XmlDateTime.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "core/xml/OptionsWalker.h"
#include "filters/ExpressionTexts.h"
#include "filters/MatchResult.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TNumericExpression);
QEL_REGISTER_PERSISTENT_CLASS(TSizeExpression);
QEL_REGISTER_PERSISTENT_CLASS(TRecursionLevelExpression);
QEL_REGISTER_PERSISTENT_CLASS(TTimespanExpression);

namespace {

// Indexed by the numeric value of TOperator in ToJSON, so the order of the names has to follow the
// order of the enum.
constexpr std::array<std::string_view, 6> kNumericJsonOperators = {"LessThan",    "LessThanOrEqual",    "Equal",
                                                                   "GreaterThan", "GreaterThanOrEqual", "NotEqual"};

// Durations come in 100-ns units, bit rates in bits per second and frame
// rates in frames per thousand seconds; users give seconds, kilobits per
// second and frames per second.
std::int64_t NumericColumnUnitDivisor(const TShellColumnId& column) {
  if (column == TShellColumns::Media_Duration()) return 10'000'000;
  // Built on the first call only, so the property names are not parsed again for each item tested.
  static const std::array<TShellColumnId, 4> thousandths = {TShellColumns::Audio_EncodingBitrate(),
                                                            TShellColumnId::FromString("System.Video.FrameRate"),
                                                            TShellColumnId::FromString("System.Video.TotalBitrate"),
                                                            TShellColumnId::FromString("System.Video.EncodingBitrate")};
  for (const TShellColumnId& rate : thousandths)
    if (column == rate) return 1'000;
  // The divisor is never 0, so Evaluate divides without a check; 1 leaves the value as the item
  // gives it.
  return 1;
}

// Columns whose constant reads best as a size with its unit.
bool IsSizeValueColumn(const TShellColumnId& column) {
  using enum TViewType;
  static const TViewTypes sizeColumns = {vt_Size,       vt_Allocated,          vt_Wasted,
                                         vt_CDSize,     vt_AverageFileSize,    vt_ADS,
                                         vt_SizeChange, vt_SizeChangeLastWeek, vt_SizeChangeLastMonth};
  return TMetaDataHelper::IsViewTypeIn(column, sizeColumns);
}

// A date column without a date gives the lowest 64-bit value; a file time of
// 0 means no date as well. Negative values are no file times at all.
bool IsMissingFileTime(std::int64_t value) noexcept { return value <= 0; }

// "Not created", "Not accessed", "Not changed" for the three file dates; empty for other columns.
std::string_view NegatedFileDateCaption(const TShellColumnId& column) {
  if (column == TViewTypeHelper::ToMetaData(TViewType::vt_CreationDate)) return "Not created";
  if (column == TViewTypeHelper::ToMetaData(TViewType::vt_LastAccess)) return "Not accessed";
  if (column == TViewTypeHelper::ToMetaData(TViewType::vt_LastChange)) return "Not changed";
  // Empty is a signal to the callers: the display text then builds a general phrase, the canonical
  // text refuses the column.
  return {};
}

// The options store keeps 15 significant digits of a date-time, which is
// finer than a millisecond but not the exact value: spans keep their dates
// in whole milliseconds so that one read back equals the one stored.
TDateTime TimespanDateInWholeMilliseconds(TDateTime value) { return std::round(value * kMSecsPerDay) / kMSecsPerDay; }

}  // namespace

// --- TNumericExpression ---

void TNumericExpression::DeclareProperties(TPropertyTable<TNumericExpression>& table) {
  table.Add("Value", &TNumericExpression::fSize);
  table.Add("Operator", &TNumericExpression::fOperator);
}

// Matching and the text forms read the operator through here. Taking fOperator directly would lose
// the negation.
TOperator TNumericExpression::EffectiveOperator() const {
  return Negated() ? TOperatorHelper::Negate(fOperator) : fOperator;
}

bool TNumericExpression::Evaluate(const IMetaDataFormatter& item) const {
  // Integer division drops the fraction before the comparison. A duration of 12.9 seconds is
  // 129,000,000 units and becomes 12, so it equals 12 and is not larger than 12.
  const std::int64_t value = item.GetPlainValue(MetaData()) / NumericColumnUnitDivisor(MetaData());
  switch (EffectiveOperator()) {
    case TOperator::Smaller: return value < fSize;
    case TOperator::SmallerOrEqual: return value <= fSize;
    case TOperator::Equal: return value == fSize;
    case TOperator::Larger: return value > fSize;
    case TOperator::LargerOrEqual: return value >= fSize;
    case TOperator::NotEqual: return value != fSize;
  }
  // Reached only when the operator holds none of the six values above; such a test matches
  // nothing.
  return false;
}

TMatchResultPtr TNumericExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  return Evaluate(pHierarchicalBase) ? MatchResult() : TMatchResult::NoMatch();
}

TExpressionPtr TNumericExpression::Clone() const { return CloneAs<TNumericExpression>(); }

bool TNumericExpression::Equals(const IExpression* pExpression) const {
  if (!TMetaDataExpression::Equals(pExpression)) return false;
  const auto* other = dynamic_cast<const INumberExpression*>(pExpression);
  // The stored operator is compared, not the effective one: negation plays no part in this line,
  // and a negated test is not recognised here as the plain test with the opposite operator.
  return other != nullptr && other->Operator() == fOperator && other->Value() == fSize;
}

std::string TNumericExpression::Describe(std::string_view columnName) const {
  // Only the constant is formatted here. The callers choose the column name, which is all that
  // differs between the display and the canonical text.
  const std::string value =
      IsSizeValueColumn(MetaData()) ? Format(TSizeFormat::Default(), fSize) : std::to_string(fSize);
  return FormatPlaceholders(TOperatorHelper::ToFormatString(EffectiveOperator()), columnName, value);
}

std::string TNumericExpression::GetDisplayText() const { return Describe(TMetaDataHelper::GetDisplayName(MetaData())); }

std::string TNumericExpression::ToCanonicalString() const {
  return Describe(TMetaDataHelper::GetPropertyName(MetaData()));
}

std::string TNumericExpression::ToSearchQuery() const {
  const std::string field = TMetaDataHelper::GetSearchServiceFieldName(MetaData());
  const std::string value = SearchQueryPhrase(std::to_string(fSize));
  const TOperator op = EffectiveOperator();
  // This operator is written by negating the whole equality condition instead of putting a symbol
  // before the value. A negated Equal arrives here too, since the effective operator is used.
  if (op == TOperator::NotEqual) return "NOT (" + field + ":" + value + ")";
  return field + ":" + TOperatorHelper::ToSymbol(op) + value;
}

std::string TNumericExpression::ToJSON() const {
  return JsonCondition(TMetaDataHelper::GetPropertyName(MetaData()),
                       kNumericJsonOperators[static_cast<std::size_t>(EffectiveOperator())], std::to_string(fSize));
}

// --- TSizeExpression ---

TMatchResultPtr TSizeExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  if (Evaluate(pHierarchicalBase)) return MatchResult();
  // The effective operator decides: a negated "larger" test asks for small
  // items, which a large folder may well hold.
  const TOperator op = EffectiveOperator();
  // A folder that fails "larger than 100" with a size of 40 cannot hold an item of more than 100,
  // so the answer covers its contents as well. With a "smaller" operator the contents may still
  // match, and the plain NoMatch below is given.
  if ((op == TOperator::Larger || op == TOperator::LargerOrEqual) && IsFolder(pHierarchicalBase))
    return TMatchResult::NeverMatch();
  return TMatchResult::NoMatch();
}

// --- TRecursionLevelExpression ---

TMatchResultPtr TRecursionLevelExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  if (Evaluate(pHierarchicalBase)) return MatchResult();
  // As for sizes: a negated "smaller" test asks for deep items, which lie below a shallow folder.
  const TOperator op = EffectiveOperator();
  // Levels grow on the way down: a folder at level 3 fails "smaller than 3", and what lies below
  // it is at level 4 or deeper and fails too.
  if ((op == TOperator::Smaller || op == TOperator::SmallerOrEqual) && IsFolder(pHierarchicalBase))
    return TMatchResult::NeverMatch();
  return TMatchResult::NoMatch();
}

// --- TStoredTimespan ---

void TStoredTimespan::DeclareProperties(TPropertyTable<TStoredTimespan>& table) {
  table.Add("fRelative", &TStoredTimespan::fRelative);
  table.Add("fDateFrom", &TStoredTimespan::fDateFrom);
  table.Add("fDateTo", &TStoredTimespan::fDateTo);
  table.Add("fIntervalUnit", &TStoredTimespan::fIntervalUnit);
  table.Add("fOffsetFromToday", &TStoredTimespan::fOffsetFromToday);
  table.Add("fIntervalLength", &TStoredTimespan::fIntervalLength);
  table.Add("fUseExactInterval", &TStoredTimespan::fUseExactInterval);
}

TStoredTimespan TStoredTimespan::From(const TTimespan& span) {
  // The values are assigned by position, so they have to stay in the order of the fields; two
  // neighbours of the same type could be swapped without a compile error.
  return {span.IsRelative(),      span.DateFrom(),       span.DateTo(),          span.IntervalUnit(),
          span.OffsetFromToday(), span.IntervalLength(), span.UseExactInterval()};
}

TTimespan TStoredTimespan::ToTimespan() const {
  // A relative span is built without a look at the stored dates, an absolute one without the
  // offset, length and unit.
  if (fRelative) return TTimespan::Create(fOffsetFromToday, fIntervalLength, fIntervalUnit, fUseExactInterval);
  // Rounding to the same whole number of milliseconds and dividing again gives the identical
  // floating-point value, which lets a span that was read back compare equal.
  return TTimespan::Create(TimespanDateInWholeMilliseconds(fDateFrom), TimespanDateInWholeMilliseconds(fDateTo));
}

// --- TTimespanExpression ---

void TTimespanExpression::DeclareProperties(TPropertyTable<TTimespanExpression>& table) {
  // Only the stored form is declared as a property; fTimespan, which the matching and the texts
  // use, is derived from it.
  table.Add("Value", &TTimespanExpression::fStored);
}

bool TTimespanExpression::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const bool read = TMetaDataExpression::ReadProperties(pReader, pPrefix);
  // Has to follow the base call, which fills fStored. It runs even when the read reports false, so
  // that the span and its stored form stay in step.
  fTimespan = fStored.ToTimespan();
  return read;
}

TMatchResultPtr TTimespanExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  const std::int64_t value = pHierarchicalBase.GetPlainValue(MetaData());
  // Decided before negation is applied: an item without a date is in no span, and without this
  // line a negated test would match it.
  if (IsMissingFileTime(value)) return TMatchResult::NoMatch();
  const bool contained = fTimespan.ContainsDate(TQelFileTime::FromInt64(value));
  // Matches a date inside the span for a plain test and a date outside it for a negated one.
  return contained != Negated() ? MatchResult() : TMatchResult::NoMatch();
}

TExpressionPtr TTimespanExpression::Clone() const {
  auto clone = New<TTimespanExpression>(fTimespan, MetaData(), Negated());
  // The active flag is no constructor argument and has to be carried over separately; the same
  // goes for any state added to the class later.
  clone->SetActive(GetActive());
  return clone;
}

bool TTimespanExpression::Equals(const IExpression* pExpression) const {
  if (!TMetaDataExpression::Equals(pExpression)) return false;
  const auto* other = dynamic_cast<const ITimespanExpression*>(pExpression);
  return other != nullptr && other->Value().Equals(fTimespan);
}

std::string TTimespanExpression::GetDisplayText() const {
  std::string caption;
  if (!Negated()) {
    caption = TMetaDataHelper::GetDisplayName(MetaData());
  } else if (const std::string_view fileDate = NegatedFileDateCaption(MetaData()); !fileDate.empty()) {
    caption = Translate(fileDate);
  } else {
    // The general phrase for the other columns. It is put in lower case because it follows the
    // column name.
    caption = TMetaDataHelper::GetDisplayName(MetaData()) + " " + LowerCaseText(Translate("Is not"));
  }
  return caption + ": " + fTimespan.ToString();
}

std::string TTimespanExpression::ToCanonicalString() const {
  std::string caption;
  if (!Negated()) {
    caption = TMetaDataHelper::GetPropertyName(MetaData());
  } else {
    caption = NegatedFileDateCaption(MetaData());
    // A negated test has a canonical form for the three file dates only. Callers have to expect
    // the exception for other columns, although GetDisplayText accepts them; a test that is not
    // negated never gets here.
    if (caption.empty())
      throw EInvalidArgumentValue(
          "Date match reason is only valid for TMetaData values [vtCreationDate, vtLastAccess, vtLastChange].");
  }
  return caption + ": " + fTimespan.ToSerializableString();
}

std::string TTimespanExpression::ToSearchQuery() const {
  // Both ends are written in local time here, whereas ToJSON writes them in UTC.
  const std::string range = LocalToXmlDateTime(fTimespan.GetTimespanStart().ToLocal()) + ".." +
                            LocalToXmlDateTime(fTimespan.GetTimespanEnd().ToLocal());
  const std::string query = TMetaDataHelper::GetSearchServiceFieldName(MetaData()) + ":" + SearchQueryPhrase(range);
  return Negated() ? "NOT (" + query + ")" : query;
}

std::string TTimespanExpression::ToJSON() const {
  const std::string range = TDateUtils::ToSQLString(fTimespan.GetTimespanStart().ToUTCDateTime().Raw()) + ".." +
                            TDateUtils::ToSQLString(fTimespan.GetTimespanEnd().ToUTCDateTime().Raw());
  // Negation is carried by the operator name, so the range itself is the same for both forms.
  return JsonCondition(TMetaDataHelper::GetPropertyName(MetaData()), Negated() ? "NotBetween" : "Between", range);
}

}  // namespace qel
