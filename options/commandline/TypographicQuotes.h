#pragma once
// Values in typographic quotation marks („ “ ”) are refused by the parser;
// they are mostly passwords pasted from a document, so the log must mask them.

#include <optional>
#include <string_view>

#include "regfile/Utf8.h"

namespace qel {

// The text between the marks when the entry begins and ends with one.
[[nodiscard]] inline std::optional<std::string_view> TextInTypographicQuotes(std::string_view entry) {
  const auto isMark = [](char32_t c) { return c == U'\u201E' || c == U'\u201C' || c == U'\u201D'; };
  if (entry.empty()) return std::nullopt;
  std::size_t front = 0;
  std::size_t back = entry.size();
  if (!isMark(Utf8Next(entry, front)) || !isMark(Utf8Prev(entry, back))) return std::nullopt;
  return back > front ? entry.substr(front, back - front) : std::string_view();
}

}  // namespace qel
