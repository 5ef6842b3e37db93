#pragma once
// The text forms of patterns, as users type, paste and import them.
//
// One pattern: an optional "<||" (inactive), then an optional "(+)" or "(-)"
// (include or exclude; without it the caller's default type), then the
// pattern: "/expression/" (case-sensitive) or "/expression/i" is a regular
// expression, a text of three or more characters in double quotes an exact
// text, anything else a wildcard mask. A blank after a mark belongs to the
// pattern.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "filters/CustomPattern.h"
#include "filters/PatternModel.h"

namespace qel {

// Parses one pattern text. An empty text raises EInvalidArgumentValue for
// "pPattern"; a text that leaves an empty pattern behind its marks raises it
// for "pString" ("Empty patterns are not allowed!").
[[nodiscard]] std::shared_ptr<TCustomPattern> ParsePatternText(std::string_view pPattern,
                                                               TPatternType pDefaultPatternType);

// The entries the options select, in order, each with its marks and the
// pattern's own text, joined by the delimiter. Type marks are left out when
// the options select exactly one type.
[[nodiscard]] std::string PatternsToString(const TPatternArray& pPatterns,
                                           const TPatternsToStringRepresentationOptions& pOptions);

// The ";" form of a list: the text split at every ";" (there is no quoting),
// empty pieces skipped.
[[nodiscard]] std::vector<std::string> SplitPatternListText(std::string_view pStrings);

}  // namespace qel
