#pragma once
// How the values of size and date terms are read: the comparison of an
// operator text, a size or size range, and a date or date range in the
// user's date format turned into a time span.
//
// A day ends at its last millisecond, which a time span holds to its last
// file-time tick: "<=" and "=" a day take every instant of it, "<" and ">"
// none of it, so that a file of 23:59:59.9995 belongs to its day.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/dates/Timespan.h"
#include "core/text/FormatSettings.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

// "<", "<=", "=", ">", ">=", "!="; false for every other text ("~", "!~").
[[nodiscard]] bool TryReadTermComparison(std::string_view pText, TOperator& pComparison);

// A plain 64-bit integer after optional leading blanks; nothing may follow.
[[nodiscard]] std::optional<std::int64_t> TryReadTermInteger(std::string_view pText);

// The span of a date term with one of the comparisons other than NotEqual
// (which raises EInvalidArgumentValue): "<" up to the instant before the
// date, "<=" and "=" to its end (the last instant of a day, one minute after
// a time of day), ">" from its end on, ">=" from the date on. With "=" a
// value holding "-" may be a range of two dates, both ends taken whole.
[[nodiscard]] TTimespan ReadDateTermSpan(const std::string& pValue, TOperator pComparison,
                                         const TFormatSettings& pSettings);

}  // namespace qel
