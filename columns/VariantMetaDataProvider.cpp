/*
 * Converts a column's raw 64-bit number into a typed property value or a display text, and
 * property values back into such numbers. GetMetaData sorts the column into number, date or text
 * form and asks the object for its plain value or its text; the base GetFormattedString in turn
 * derives that text from the plain value. NoValue takes the same paths as real numbers, so a
 * change to a conversion has to consider it too.
 */
#include "columns/VariantMetaDataProvider.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/SizeFormatting.h"
#include "columns/ViewTypes.h"
#include "core/dates/FileTime.h"
#include "core/text/FormatSettings.h"

namespace qel {

namespace {

const TViewTypes& VariantProviderNumberColumns() {
  static const TViewTypes columns{TViewType::vt_Size,        TViewType::vt_Allocated,        TViewType::vt_Files,
                                  TViewType::vt_Folders,     TViewType::vt_Attributes,       TViewType::vt_DirLevel,
                                  TViewType::vt_Hardlinks,   TViewType::vt_PathLength,       TViewType::vt_DirLevelAbsolute,
                                  TViewType::vt_VersionCount};
  return columns;
}

const TViewTypes& VariantProviderDateColumns() {
  static const TViewTypes columns{TViewType::vt_LastChange, TViewType::vt_LastAccess, TViewType::vt_CreationDate};
  return columns;
}

// Three significant digits, cut off rather than rounded, as file lists show sizes.
std::string VariantProviderThreeDigits(double value) {
  // Hundredths, truncated by the cast: 15.9765 becomes 1597, and dividing by 10 leaves 159 for one
  // decimal, "15.9".
  const auto scaled = static_cast<std::int64_t>(value * 100.0);
  const int decimals = value >= 100.0 ? 0 : (value >= 10.0 ? 1 : 2);
  const std::int64_t divisor = decimals == 0 ? 100 : (decimals == 1 ? 10 : 1);
  const std::int64_t digits = scaled / divisor;
  std::string text = std::to_string(digits);
  if (decimals == 0) return text;
  // Values below 1 need a leading zero: 0.9765 gives "97", padded to "097" and then split into
  // "0.97".
  if (text.size() <= static_cast<std::size_t>(decimals))
    text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
  text.insert(text.size() - static_cast<std::size_t>(decimals), 1, TFormatSettings::Current().DecimalSeparator);
  return text;
}

}  // namespace

TShellPropertyValue Int64ToPropertyValue(std::int64_t value) {
  if (value >= 0) return TShellPropertyValue::FromUInt64(static_cast<std::uint64_t>(value));
  // NoValue, the smallest 64-bit number, fails this test and so ends as Null.
  if (value >= std::numeric_limits<std::int32_t>::min())
    return TShellPropertyValue::FromInt32(static_cast<std::int32_t>(value));
  return TShellPropertyValue::CreateNull();
}

std::int64_t VarToInt64OrDateDef(const TShellPropertyValue& value, std::int64_t defaultValue) {
  // Unsigned numbers beyond the signed range yield the default; a plain cast would turn them
  // negative.
  if (const auto number = value.AsUInt64()) {
    return *number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
               ? static_cast<std::int64_t>(*number)
               : defaultValue;
  }
  if (const auto number = value.AsInt32()) return *number;
  if (const auto flag = value.AsBoolean()) return *flag ? 1 : 0;
  if (const auto time = value.AsFileTime()) return static_cast<std::int64_t>(time->Date());
  // The date is local, so it goes through FromLocal to give ticks like those of the file-time
  // branch.
  if (const auto date = value.AsDate()) return static_cast<std::int64_t>(TQelFileTime::FromLocal(*date).Date());
  if (const auto* text = value.AsString()) {
    std::int64_t number = 0;
    const auto* end = text->data() + text->size();
    const auto [at, error] = std::from_chars(text->data(), end, number);
    // The whole text must be one number: "12a" stops before the "a" and yields the default, as do
    // an overflowing number, a leading blank or a "+".
    if (error == std::errc() && at == end && !text->empty()) return number;
  }
  return defaultValue;
}

std::string FormatFileSize(std::int64_t size, bool inKB) {
  // Also catches NoValue, so a missing size shows as blank.
  if (size < 0) return {};
  if (inKB) return FormatKBSize(size);
  if (size < 1024) return std::to_string(size) + " bytes";
  static constexpr std::array<std::string_view, 6> kUnits{" KB", " MB", " GB", " TB", " PB", " EB"};
  double value = static_cast<double>(size) / 1024.0;
  std::size_t unit = 0;
  // Moves on at 1000 instead of 1024, so the number never has four digits before the separator:
  // 1000 KB becomes 0.9765 MB, shown as "0.97 MB".
  while (value >= 1000.0 && unit + 1 < kUnits.size()) {
    value /= 1024.0;
    ++unit;
  }
  return VariantProviderThreeDigits(value) + std::string(kUnits[unit]);
}

TShellPropertyValue TBaseVariantMetaDataProvider::GetMetaData(const TShellColumnId& metaData) const {
  // Passing *this keeps the inner calls virtual, so a subclass's own plain values and texts are
  // used.
  return GetMetaData(*this, metaData);
}

TShellPropertyValue TBaseVariantMetaDataProvider::GetMetaData(const IMetaDataFormatter& data,
                                                              const TShellColumnId& metaData) {
  // Numbers and dates are tested before the general view-type case below, which would return them
  // as text.
  if (TMetaDataHelper::IsViewTypeIn(metaData, VariantProviderNumberColumns()))
    return Int64ToPropertyValue(data.GetPlainValue(metaData));
  if (TMetaDataHelper::IsViewTypeIn(metaData, VariantProviderDateColumns())) {
    const auto time = TQelFileTime::FromInt64(data.GetPlainValue(metaData));
    // Zero ticks mean no time and stay 0, without a time-zone conversion that could shift them.
    return TShellPropertyValue::FromDate(time.Date() == 0 ? 0 : time.ToLocal());
  }
  if (TMetaDataHelper::IsViewType(metaData)) {
    std::string text = data.GetFormattedString(metaData);
    return text.empty() ? TShellPropertyValue::CreateNull() : TShellPropertyValue::FromString(std::move(text));
  }
  return TShellPropertyValue::CreateNull();
}

std::string TBaseVariantMetaDataProvider::GetFormattedString(const TShellColumnId& viewType) const {
  // The number is checked against the known view types before GetViewType is asked for the enum
  // value.
  if (!TMetaDataHelper::IsViewType(viewType) || viewType.GetPid() >= kViewTypeCount) return {};
  switch (TMetaDataHelper::GetViewType(viewType)) {
    case TViewType::vt_Size:
    case TViewType::vt_Allocated: return FormatFileSize(GetPlainValue(viewType));
    case TViewType::vt_Files:
    case TViewType::vt_Folders:
    case TViewType::vt_Hardlinks:
    case TViewType::vt_PathLength:
    case TViewType::vt_DirLevelAbsolute:
    case TViewType::vt_VersionCount: return std::to_string(GetPlainValue(viewType));
    case TViewType::vt_LastChange:
    case TViewType::vt_LastAccess:
    case TViewType::vt_CreationDate: return TQelFileTime::FromInt64(GetPlainValue(viewType)).ToString(true);
    case TViewType::vt_Attributes:
      // Going through the property value hands NoValue on as Null instead of as a bit pattern.
      return TAttributesHelper::ToString(
          TAttributesHelper::FromVariant(Int64ToPropertyValue(GetPlainValue(viewType))));
    default: return {};
  }
}

}  // namespace qel
