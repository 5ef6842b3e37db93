#pragma once
// "{0}"-style placeholder formatting of user texts and log messages.
//
// 1. The escape unfolding table is applied to the text, in this order, each
//    for all occurrences: backslash t -> TAB, backslash r -> CR, backslash n
//    -> LF, two backslashes -> one backslash. Every "%" of the text stays
//    exactly one "%".
// 2. "{i}" is replaced by argument i for every i below the number of
//    arguments; other braces and "{i}" with i not below it stay as they are.
//    An argument's own text is inserted verbatim: escapes, "%" and
//    placeholders inside arguments are never expanded.
//
//   FormatPlaceholders("\\t{0}%", "x")  ->  "\tx%"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// Only the escape unfolding (step 1).
[[nodiscard]] std::string UnfoldEscapes(std::string_view text);

[[nodiscard]] std::string FormatPlaceholders(std::string_view text, std::string_view arg0);
[[nodiscard]] std::string FormatPlaceholders(std::string_view text, std::string_view arg0,
                                             std::string_view arg1);
[[nodiscard]] std::string FormatPlaceholders(std::string_view text, std::string_view arg0,
                                             std::string_view arg1, std::string_view arg2);
[[nodiscard]] std::string FormatPlaceholders(std::string_view text, std::string_view arg0,
                                             std::string_view arg1, std::string_view arg2,
                                             std::string_view arg3);
// 1 to 9 arguments ("{0}".."{8}"); any other count raises
// ENotSupportedException "Only 1 - 9 placeholders are supported.".
[[nodiscard]] std::string FormatPlaceholders(std::string_view text, const std::vector<std::string>& args);
[[nodiscard]] std::string FormatPlaceholders(std::string_view text,
                                             std::initializer_list<std::string_view> args);
// Integers in decimal.
[[nodiscard]] std::string FormatPlaceholders(std::string_view text, std::int64_t arg0);
[[nodiscard]] std::string FormatPlaceholders(std::string_view text, std::int64_t arg0, std::int64_t arg1);
[[nodiscard]] std::string FormatPlaceholders(std::string_view text, std::string_view arg0, std::int64_t arg1);

}  // namespace qel
