#pragma once
// Texts of sizes, percentages and costs, and the reader of a size that a user
// typed (the "size:" property of a query and the size filter fields).
//
// Numbers follow the format settings in force (TFormatSettings::Current():
// thousands and decimal separators). Sizes are 64-bit byte counts; the
// lowest 64-bit integer stands for no value and gives an empty text. Ratios
// are parts per million (1,000,000 = 100 %); kInfiniteGrowthPpm stands for a
// growth from nothing.

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "options/common/SizeFormat.h"

namespace qel {

inline constexpr std::int64_t kInfiniteGrowthPpm = std::numeric_limits<std::int64_t>::max();

// --- sizes --------------------------------------------------------------------

// The size in the format's unit: bytes unchanged, then divided by 1,024 per
// step up to suTera. For suAuto the unit is the first at which the value's
// magnitude falls below 1,000 (so 1,000 bytes are 0.98 KB), suTera at most,
// and usedUnit says which; otherwise usedUnit is the format's unit.
// suDefault raises EInvalidArgumentValue, a unit outside the enumeration
// EUnknownEnumException.
[[nodiscard]] double FormatValue(const TSizeFormat& format, std::int64_t size, TSizeUnit& usedUnit);
// The same, except that suAuto counts in megabytes.
[[nodiscard]] double FormatValue(const TSizeFormat& format, std::int64_t size);

// The size as the format shows it: "1.5 KB", "1,234 Bytes", "1234" (bytes
// without a unit have no separators); no decimals for bytes. Raises as
// FormatValue does.
[[nodiscard]] std::string Format(const TSizeFormat& format, std::int64_t size);

// A whole number with thousands separators, followed by the unit after one
// blank when unitString is not empty ("1,234 Bytes").
[[nodiscard]] std::string FormatNumber(double number, std::string_view unitString);

// The size in whole kilobytes, rounded up, with thousands separators and the
// unit ("1,235 KB"; 1 byte gives "1 KB", 0 bytes "0 KB"): the short form that
// summaries and tool tips use whatever the size format. Empty for a negative
// size.
[[nodiscard]] std::string FormatKBSize(std::int64_t size);

// --- percentages and costs ----------------------------------------------------

// "12.50" (with includeUnit "12.50 %").
[[nodiscard]] std::string FormatPercent(double percentValue, int decimals, bool includeUnit);
// A ratio in parts per million as "12.50 %"; kInfiniteGrowthPpm as "+∞".
[[nodiscard]] std::string FormatPercent(std::int64_t valueInPpm, int decimals);
// A floating-point ratio would silently take the parts-per-million form.
template <std::floating_point T>
std::string FormatPercent(T, int) = delete;

// "1,234.50 EUR" with includeUnit, else "1234.50" (no thousands separators).
[[nodiscard]] std::string FormatCost(double costValue, int decimals, bool includeUnit, std::string_view costUnit);

// The growth of a size in parts per million, where comparedSize is the change
// against the earlier state (the earlier size is currentSize - comparedSize):
// 0 when both are 0, kInfiniteGrowthPpm when the earlier size was 0. A growth
// beyond the 64-bit range counts as infinite.
[[nodiscard]] std::int64_t GetPlainSizeChangePercentValue(std::int64_t currentSize, std::int64_t comparedSize);
// That growth as FormatPercent writes it, with "+" in front of a finite growth.
[[nodiscard]] std::string GetFormattedSizeGrowthPercentString(std::int64_t currentSize, std::int64_t comparedSize,
                                                              int decimals);

// The share of value in parentValue in parts per million. A zero parent
// gives 0 for a zero value and a huge share for any other. A share beyond
// the 64-bit range stops at the largest 64-bit integer or its negative
// (never at the lowest, which means no value).
[[nodiscard]] std::int64_t GetPercentOfParentInPPM(std::int64_t value, std::int64_t parentValue);

// value when step is 0 or value is a multiple of step, else the next
// multiple above: step x (value / step + 1), truncating division. A multiple
// beyond the 64-bit range gives the largest 64-bit integer.
[[nodiscard]] std::int64_t RoundUpToMultiple(std::int64_t value, std::int64_t step) noexcept;

// --- reading sizes ------------------------------------------------------------

// A size typed by the user: digits, optionally grouped in blocks of three by
// one kind of separator (".", "," or a blank; "1.024 KB" is 1,048,576), then
// a unit (see TryGetSizeUnitFactor). Without a unit the number is megabytes,
// or, with unitRequired, an error. Decimal values ("1.5 GB", "1,25 MB") are
// refused. Every failure raises EConvertError with a text for the user, a
// number beyond the 64-bit range too.
[[nodiscard]] std::int64_t ParseSizeWithUnit(std::string_view text, bool unitRequired);
// The same without raising, for callers that expect many texts not to be
// sizes: false for every text that ParseSizeWithUnit refuses, and bytes
// stays as it was.
[[nodiscard]] bool TryParseSizeWithUnit(std::string_view text, bool unitRequired, std::int64_t& bytes);

// The bytes of a unit: B, BYTE, BYTES; KB, KIB, KIBIBYTE, KILOBYTE; MB, MIB,
// MEBIBYTE, MEGABYTE; GB, GIB, GIBIBYTE, GIGABYTE; TB, TIB, TEBIBYTE,
// TERABYTE, ignoring case and surrounding blanks, 1,024 per step. False for
// any other text.
[[nodiscard]] bool TryGetSizeUnitFactor(std::string_view unitText, std::int64_t& factor);

// The unit texts from bytes to terabytes (each with its leading blank) joined
// with ", ", for messages.
[[nodiscard]] std::string GetValidSizeUnitsText();

}  // namespace qel
