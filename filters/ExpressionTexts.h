#pragma once
// Values inside the texts that expressions send elsewhere: the JSON
// conditions of the index server and the phrases of the remote search
// services' query language.

#include <string>
#include <string_view>

namespace qel {

// The value as the inside of a JSON string: backslash and double quote
// escaped, control characters as \n, \t, ... or \u00XX; valid UTF-8 as it
// is; a byte that is no part of valid UTF-8 as \u00XX, the Latin-1
// character of its value, so that the JSON always parses.
[[nodiscard]] std::string JsonEscaped(std::string_view value);

// The JSON condition of one column test sent to the index server:
// { "property": "...", "operator": "...", "value": "..." }, each text escaped.
[[nodiscard]] std::string JsonCondition(std::string_view property, std::string_view operatorName,
                                        std::string_view value);

// The value as one quoted phrase of the search services' query language.
// A phrase cannot hold a double quote there (there is no escape for it), so
// double quotes inside the value are dropped: the phrase always ends where
// it should.
[[nodiscard]] std::string SearchQueryPhrase(std::string_view value);

}  // namespace qel
