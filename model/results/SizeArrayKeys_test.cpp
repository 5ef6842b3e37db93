/*
 * Runs a table of keys through NormalizeSizeArrayKey and compares each result with the expected
 * text, byte for byte. ICU's default locale is one setting for the whole process, so a scope
 * object switches it for a single row and puts the earlier one back before the next row starts.
 */
#include "model/results/SizeArrayKeys.h"

#include <gtest/gtest.h>
#include <unicode/uloc.h>
#include <unicode/utypes.h>

#include <string>
#include <string_view>

namespace qel {
namespace {

// ICU's default locale (the user's) set to another for the scope.
class TSizeArrayScopedLocale {
 public:
  // The name is copied into a string before Set changes the default, so the destructor still has a
  // locale to return to.
  explicit TSizeArrayScopedLocale(const char* locale) : fPrevious(uloc_getDefault()) { Set(locale); }
  ~TSizeArrayScopedLocale() { Set(fPrevious.c_str()); }
  TSizeArrayScopedLocale(const TSizeArrayScopedLocale&) = delete;
  TSizeArrayScopedLocale& operator=(const TSizeArrayScopedLocale&) = delete;

 private:
  static void Set(const char* locale) {
    // ICU calls do nothing when handed a failed status, so it has to start as U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault(locale, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << locale;
  }
  const std::string fPrevious;
};

struct TSizeArrayKeyCase {
  const char* Locale;
  std::string_view Key;
  bool ToLower;
  std::string_view Expected;
};

TEST(SizeArrayKeysTest, KeysAreNormalisedByTheUsersLocale) {
  const TSizeArrayKeyCase cases[] = {
      {"en_US", "", false, "(none)"},
      {"en_US", "", true, "(none)"},
      {"en_US", ".TXT", false, ".TXT"},
      {"en_US", ".TXT", true, ".txt"},
      {"en_US", ".ÄRGER", true, ".ärger"},
      {"en_US", "ΣΟΦΟΣ", true, "σοφος"},
      // Full case mapping: one capital may become two code points.
      {"en_US", "İ", true, "i\xCC\x87"},
      // Bytes that are not UTF-8 stay.
      {"en_US", "A\xFF" "B", true, "a\xFF" "b"},
      {"tr_TR", ".TXT", false, ".TXT"},
      {"tr_TR", "DISK", true, "dısk"},
      {"tr_TR", "İZMİR", true, "izmir"},
      {"az", "I", true, "ı"},
      {"de_DE", "DISK", true, "disk"},
  };
  for (const auto& [locale, key, toLower, expected] : cases) {
    const TSizeArrayScopedLocale scope(locale);
    EXPECT_EQ(NormalizeSizeArrayKey(key, toLower), expected) << locale << " " << key;
  }
}

}  // namespace
}  // namespace qel
