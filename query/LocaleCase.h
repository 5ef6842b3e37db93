#pragma once
// Linguistic lower-casing in the user's locale, the way property keywords of
// the query language are compared: "NAME:" and "Name:" are "name:", and a
// Turkish user's "I" becomes a dotless "ı" as that user expects.

#include <string>
#include <string_view>

namespace qel {

// The text lower-cased with the rules of the locale the process started in
// (ICU's default locale, read once).
[[nodiscard]] std::string QueryLocaleLowerCase(std::string_view text);

// Lower-casing with the rules of the given locale ("tr", "en_US"); for tests
// and for callers that know the locale.
[[nodiscard]] std::string QueryLocaleLowerCase(std::string_view text, const char* localeName);

}  // namespace qel
