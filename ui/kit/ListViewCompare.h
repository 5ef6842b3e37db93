#pragma once
// How the rows of a report-style list compare by the text of one column:
// two dates as dates, two numbers (with or without a unit) as numbers, and
// everything else by the locale's case-sensitive text order. Sizes are
// compared in bytes, so that "900 Bytes" sorts before "1 KB".

#include <string_view>

#include "core/EnumTexts.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/FormatSettings.h"

namespace qel {

// The list's own sort state, apart from the result lists' qel::TSortDirection
// (model/SortOptions.h), which knows no unsorted state.
namespace listview {
QEL_ENUM(TSortDirection, sdNone, sdAscending, sdDescending);
}  // namespace listview

// A date, a time, or both in the settings' forms. The text has a date part
// when it holds the date separator at least twice or ends with it, and a
// time part when it holds the time separator; with neither it is no date.
// The value 0 (midnight of 30 December 1899) counts as no date, because a
// text that does not convert gives 0 too.
[[nodiscard]] bool TryParseListDate(std::string_view text, TDateTime& value, const TFormatSettings& settings);

// A number with an optional unit; a size unit (Bytes, KB, MB, ...) turns the
// number into bytes, any other unit leaves it as it is.
[[nodiscard]] bool TryParseListNumber(std::string_view text, double& value, const TFormatSettings& settings);

// -1, 0 or 1: dates when both texts are dates, else numbers when both are
// numbers, else the locale's case-sensitive comparison of the texts.
[[nodiscard]] int CompareListTexts(std::string_view a, std::string_view b, const TFormatSettings& settings);

}  // namespace qel
