/*
 * Runs FindPreferredLanguage over lists of preferred languages and checks both the language
 * reported as the user's and the catalogue chosen for it.
 */
#include "core/localization/LanguageMatching.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

// Holds "zh-hans" but no "zh-hant", which the Chinese rows below depend on.
const std::vector<std::string> kCatalogueLanguages = {"cs", "da",    "de", "el", "en",    "es", "fr",
                                                      "hu", "it",    "ja", "ko", "nb-no", "nl", "pl",
                                                      "pt", "pt-br", "ru", "sl", "tr",    "vi", "zh-hans"};

TEST(FindPreferredLanguageTest, ChoosesTheCatalogueOfTheFirstServedLanguage) {
  struct Case {
    std::vector<std::string> Preferred;
    std::string User, Catalogue;
  };
  // "pt-BR" matches a whole entry and keeps the user's spelling as the catalogue. "de-AT" is not
  // listed, so its first two letters find "de". "zh-TW" gets in through the "zh" that expanding
  // "zh-hans;" adds, and is then assigned its own script's catalogue.
  const Case cases[] = {
      {{"pt-BR"}, "pt-BR", "pt-BR"},
      {{"de-AT"}, "de-AT", "de"},
      {{"zh-CN"}, "zh-CN", "zh-Hans"},
      {{"ZH-sg"}, "ZH-sg", "zh-Hans"},
      {{"zh"}, "zh", "zh-Hans"},
      {{"zh-TW"}, "zh-TW", "zh-Hant"},  // served only by a Traditional catalogue, which is missing
      {{"zh-Hans"}, "zh-Hans", "zh-Hans"},
      {{"nb-NO"}, "nb-NO", "nb-NO"},
      {{"en-US", "de-DE"}, "en-US", "en"},
      {{"sv-SE"}, "", ""},
      {{"sv-SE", "fr-CA"}, "fr-CA", "fr"},
      {{}, "", ""},
      {{""}, "", ""},
      // Whole entries only: "br" is no catalogue although "pt-br;" ends in it.
      {{"br-FR", "fr-FR"}, "fr-FR", "fr"},
      {{"no-NO", "da-DK"}, "da-DK", "da"},
  };
  const std::string available = JoinLanguageList(kCatalogueLanguages);
  for (const auto& c : cases) {
    // Names the failing row; front() on the empty list would be undefined, hence the test.
    SCOPED_TRACE(c.Preferred.empty() ? std::string("(none)") : c.Preferred.front());
    const auto found = FindPreferredLanguage(available, c.Preferred);
    EXPECT_EQ(found.UserLanguage, c.User);
    EXPECT_EQ(found.CatalogueLanguage, c.Catalogue);
  }
}

TEST(FindPreferredLanguageTest, OnlyEnglishServesEnglishUsers) {
  const std::string available = JoinLanguageList(std::vector<std::string>{"en"});
  EXPECT_EQ(available, "en;");
  // Neither "de-DE" nor "de" is listed, so the search moves on to "en-GB" and finds "en".
  EXPECT_EQ(FindPreferredLanguage(available, std::vector<std::string>{"de-DE", "en-GB"}).CatalogueLanguage, "en");
  // Without a script catalogue in the list, no Chinese names are added and nothing matches.
  EXPECT_EQ(FindPreferredLanguage(available, std::vector<std::string>{"zh-CN"}).CatalogueLanguage, "");
}

}  // namespace
}  // namespace qel
