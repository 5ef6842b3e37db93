#pragma once
// The text of a web answer: its bytes decoded by the charset that the
// Content-Type names, UTF-8 without one.

#include <cstddef>
#include <string>
#include <string_view>

namespace qel {

// The charset parameter of a Content-Type value ("text/xml; charset=utf-8"),
// without quotes; empty when there is none.
[[nodiscard]] std::string CharsetOfContentType(std::string_view contentType);

// The answer's bytes as UTF-8 text. A byte-order mark at the start decides
// the encoding and is dropped; otherwise the charset decides, and UTF-8
// stands in for a missing or unknown one. At most maxLength characters are
// kept.
[[nodiscard]] std::string DecodeResponseText(std::string_view bytes, std::string_view contentType,
                                             std::size_t maxLength);

}  // namespace qel
