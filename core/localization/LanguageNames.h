#pragma once
// Names of languages for menus: in the language itself, or in the user's.

#include <span>
#include <string>
#include <string_view>

namespace qel {

// The language's name written in that language ("de" gives "Deutsch",
// "pt-br" "português (Brasil)"); the code itself when no name is known.
[[nodiscard]] std::string NativeLanguageName(std::string_view code);
// Its name written in the display language.
[[nodiscard]] std::string LocalizedLanguageName(std::string_view code, std::string_view displayLanguage);

// The first code whose native name is the text (ASCII letters of either case
// equal), else the first whose native name with a capital first letter is
// (names written in lower case appear capitalised in menus). Raises
// EInvalidArgumentValue when none is.
[[nodiscard]] std::string FindLanguageByNativeName(std::string_view nativeName, std::span<const std::string> codes);

}  // namespace qel
