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

// The locale the process started in lower-cases ASCII letters as ASCII does
// and every other character on its own, without looking at its neighbours
// (all but Turkish, Azeri and Lithuanian; the Greek final sigma lower-cases
// to a non-ASCII letter either way).
[[nodiscard]] bool QueryLocaleLowerCasesCharactersAlone();

// Lower-casing with the rules of the given locale ("tr", "en_US"); for tests
// and for callers that know the locale.
[[nodiscard]] std::string QueryLocaleLowerCase(std::string_view text, const char* localeName);

}  // namespace qel
