#pragma once
// The keys of the keyed size arrays: how a key text becomes the key its
// entry is stored under.

#include <string>
#include <string_view>

namespace qel {

// The text in lower case by the linguistic rules of the user's default
// locale (ICU's full case mapping: a Turkish "I" becomes a dotless "ı").
// Bytes that are not UTF-8 stay as they are.
[[nodiscard]] std::string SizeArrayLowerCase(std::string_view text);

// The key an entry is stored under: an empty key is the translated "(none)";
// otherwise the key in lower case when toLower, else unchanged.
[[nodiscard]] std::string NormalizeSizeArrayKey(std::string_view key, bool toLower);

}  // namespace qel
