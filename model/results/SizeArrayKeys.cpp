#include "model/results/SizeArrayKeys.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Translate.h"
#include "core/text/TextCompare.h"
#include "regfile/Utf8.h"

namespace qel {
namespace {

// Only Turkic languages lower-case plain ASCII letters differently ("I" to
// dotless "ı"); every other locale gives the ASCII lower case for ASCII text.
bool SizeArrayLocaleLowersAsciiAlike() {
  char language[ULOC_LANG_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  uloc_getLanguage(uloc_getDefault(), language, sizeof(language), &status);
  if (U_FAILURE(status)) return true;
  const std::string_view name(language);
  return name != "tr" && name != "az";
}

}  // namespace

std::string SizeArrayLowerCase(std::string_view text) {
  // Keys are mostly ASCII extensions; they skip the conversion to UTF-16.
  if (IsAscii(text) && SizeArrayLocaleLowersAsciiAlike()) return AsciiLowerCase(text);
  const std::u16string source = Utf8ToUtf16(text);
  std::u16string lower(source.size(), u'\0');
  UErrorCode status = U_ZERO_ERROR;
  // Null names the default locale.
  std::int32_t length = u_strToLower(lower.data(), static_cast<std::int32_t>(lower.size()), source.data(),
                                     static_cast<std::int32_t>(source.size()), nullptr, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) {
    // Full case mapping may lengthen a text ("İ" becomes "i" and a combining dot).
    lower.resize(static_cast<std::size_t>(length));
    status = U_ZERO_ERROR;
    length = u_strToLower(lower.data(), static_cast<std::int32_t>(lower.size()), source.data(),
                          static_cast<std::int32_t>(source.size()), nullptr, &status);
  }
  if (U_FAILURE(status)) return LowerCaseText(text);
  lower.resize(static_cast<std::size_t>(length));
  return Utf16ToUtf8(lower);
}

std::string NormalizeSizeArrayKey(std::string_view key, bool toLower) {
  if (key.empty()) return Translate("(none)");
  return toLower ? SizeArrayLowerCase(key) : std::string(key);
}

}  // namespace qel
