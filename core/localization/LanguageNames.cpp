/*
 * Gets language names from ICU's locale data and finds a code again from such a name. The reverse
 * search builds the native name of each code in turn, so it accepts the same names that
 * NativeLanguageName returns.
 */
#include "core/localization/LanguageNames.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

icu::Locale LocaleOf(std::string_view code) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale =
      icu::Locale::forLanguageTag(icu::StringPiece(code.data(), static_cast<int32_t>(code.size())), status);
  // A code that is no valid language tag becomes the root locale instead of an error.
  return U_FAILURE(status) ? icu::Locale::getRoot() : locale;
}

std::string DisplayName(std::string_view code, const icu::Locale& displayLocale) {
  const icu::Locale locale = LocaleOf(code);
  icu::UnicodeString name;
  locale.getDisplayName(displayLocale, name);
  std::string text;
  name.toUTF8String(text);
  return text.empty() ? std::string(code) : text;
}

std::string WithCapitalFirstLetter(std::string_view text) {
  if (text.empty()) return {};
  std::size_t next = 0;
  // Decodes a whole character, so a first letter of several bytes, as in "čeština", is not cut
  // apart.
  const char32_t first = Utf8Next(text, next);
  return Utf8Encode(UpperCaseChar(first)) + std::string(text.substr(next));
}

}  // namespace

std::string NativeLanguageName(std::string_view code) { return DisplayName(code, LocaleOf(code)); }

std::string LocalizedLanguageName(std::string_view code, std::string_view displayLanguage) {
  return DisplayName(code, LocaleOf(displayLanguage));
}

std::string FindLanguageByNativeName(std::string_view nativeName, std::span<const std::string> codes) {
  for (const auto& code : codes)
    if (SameTextAscii(NativeLanguageName(code), nativeName)) return code;
  // A second pass, so a direct match on a later code beats a capitalised one on an earlier code.
  // It matters for names with a non-ASCII first letter, whose case SameTextAscii does not ignore.
  for (const auto& code : codes)
    if (SameTextAscii(WithCapitalFirstLetter(NativeLanguageName(code)), nativeName)) return code;
  throw EInvalidArgumentValue("pNativeName", nativeName, "No available language found!");
}

}  // namespace qel
