/*
 * Lower-cases UTF-8 text through ICU, with a byte-wise short cut for pure ASCII text in locales
 * that map A to Z as ASCII does. Both public overloads end in the same helper; the one without a
 * locale name uses a locale and flag kept from the first call.
 */
#include "query/LocaleCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <string>

#include "regfile/Utf8.h"

namespace qel {
namespace {

// The languages whose lower-casing of ASCII letters differs from the plain
// one (dotted and dotless i, Lithuanian dot above).
bool QueryLocaleHasSpecialCasing(const icu::Locale& locale) {
  const std::string language = locale.getLanguage();
  return language == "tr" || language == "az" || language == "lt";
}

std::string QueryLowerCaseIn(std::string_view text, const icu::Locale& locale, bool asciiFastPath) {
  // Under "tr" the short cut would turn "I" into "i" instead of "ı", so such locales go through
  // ICU even for ASCII text.
  if (asciiFastPath && IsAscii(text)) {
    std::string result(text);
    for (char& c : result)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return result;
  }
  // Bytes that are not valid UTF-8 become U+FFFD here and do not come back.
  icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  unicode.toLower(locale);
  std::string result;
  unicode.toUTF8String(result);
  return result;
}

struct TQueryStartLocale {
  icu::Locale Locale = icu::Locale::getDefault();
  // Its initializer reads Locale, which must therefore stay declared first.
  bool AsciiFastPath = !QueryLocaleHasSpecialCasing(Locale);
};

const TQueryStartLocale& QueryStartLocale() {
  static const TQueryStartLocale locale;
  return locale;
}

}  // namespace

std::string QueryLocaleLowerCase(std::string_view text) {
  const TQueryStartLocale& start = QueryStartLocale();
  return QueryLowerCaseIn(text, start.Locale, start.AsciiFastPath);
}

bool QueryLocaleLowerCasesCharactersAlone() { return QueryStartLocale().AsciiFastPath; }

std::string QueryLocaleLowerCase(std::string_view text, const char* localeName) {
  const icu::Locale locale(localeName);
  return QueryLowerCaseIn(text, locale, !QueryLocaleHasSpecialCasing(locale));
}

}  // namespace qel
