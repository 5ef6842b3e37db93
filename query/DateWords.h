#pragma once
// Date words that a date term or a bare value may be written as: a keyword
// such as "today" or "letzte woche", a year such as "2024", or a month name
// of the user's locale, optionally with a year ("march", "März 2023"). Each
// stands for a date text in the user's short date format, a single day or a
// range "start-end", which the date builder reads back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The twelve long month names of the locale (ICU, standalone form), with the
// letters A to Z lower-cased; nullptr is the locale the process started in.
[[nodiscard]] std::vector<std::string> QueryMonthNames(const char* localeName);

// The date text the word stands for, nothing for any other text. The text is
// trimmed and lower-cased in the locale first. A year of four characters
// gives 1 January to 31 December; a date keyword gives its interval's day or
// "start - end"; a month name gives its first to its last day, in the year
// that follows it or else the current one.
[[nodiscard]] std::optional<std::string> QueryDateWordText(std::string_view text);
[[nodiscard]] std::optional<std::string> QueryDateWordText(std::string_view text, const char* localeName);

}  // namespace qel
