#include "core/localization/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/localization/LanguageNames.h"

namespace qel {
std::span<const TEmbeddedCatalogue> TestCatalogues();

namespace {

std::span<const unsigned char> GermanTestCatalogue() { return TestCatalogues()[0].Data; }

// Offers the test catalogues for the test's lifetime and counts the changes.
class TLocalizationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TLocalization::UseCatalogues(TestCatalogues());
    fHandler = TLocalization::GetOnChange().Add([this](const std::string& language) { fChanges.push_back(language); });
  }
  void TearDown() override {
    TLocalization::GetOnChange().Remove(fHandler);
    TLocalization::UseCatalogues(ProductCatalogues());
  }

  std::vector<std::string> fChanges;
  std::size_t fHandler = 0;
};

TEST_F(TLocalizationTest, TheSwitchLanguageSelectsTheCatalogueAtStart) {
  SetProcessArguments({"/Language", "de"});
  TLocalization::Initialize();
  SetProcessArguments({});
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "de");
  EXPECT_EQ(Translate("Search"), "Suchen");
  EXPECT_EQ(Translate("Options"), "Options") << "an untranslated text stays English";

  TLocalization::SetCurrentLanguage("en");
  SetProcessArguments({"/Language", "en"});
  TLocalization::Initialize();  // only once
  SetProcessArguments({});
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "en");
  EXPECT_EQ(Translate("Search"), "Search");
}

TEST_F(TLocalizationTest, SwitchingInstallsTheTranslatorAndTellsListenersOnce) {
  EXPECT_FALSE(TLocalization::IsTranslated());
  TLocalization::SetCurrentLanguage("DE");
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "de");
  EXPECT_TRUE(TLocalization::IsTranslated());
  EXPECT_EQ(Translate("Search"), "Suchen");
  EXPECT_EQ(TLocalization::TranslateInContext("TME.ExceptionDialog.SendButton.Caption", "Send"), "Senden");
  EXPECT_EQ(TLocalization::TranslateInContext("TME.Other.Caption", "Send"), "Send");

  TLocalization::SetCurrentLanguage("de");  // the current language
  TLocalization::SetCurrentLanguage("sv");  // no catalogue: ignored
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "de");

  TLocalization::SetCurrentLanguage("en");
  EXPECT_EQ(Translate("Search"), "Search");
  EXPECT_EQ(TLocalization::TranslateInContext("TME.ExceptionDialog.SendButton.Caption", "Send"), "Send");
  EXPECT_EQ(fChanges, (std::vector<std::string>{"de", "en"}));
}

TEST_F(TLocalizationTest, RegionalCodesAreWrittenAsTheCataloguesName) {
  const TEmbeddedCatalogue catalogues[] = {{"pt-br", GermanTestCatalogue()}, {"zh-hans", GermanTestCatalogue()}};
  TLocalization::UseCatalogues(catalogues);
  EXPECT_EQ(TLocalization::GetAvailableLanguages(), (std::vector<std::string>{"en", "pt-br", "zh-hans"}));
  TLocalization::SetCurrentLanguage("pt_BR");
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "pt-br");
  TLocalization::SetCurrentLanguage("zh-Hans");
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "zh-hans");
  EXPECT_EQ(fChanges, (std::vector<std::string>{"pt-br", "zh-hans"}));
}

TEST_F(TLocalizationTest, StartLanguageFollowsTheUsersPreferences) {
  EXPECT_EQ(TLocalization::ChooseStartLanguage(std::vector<std::string>{"de-AT"}), "de");
  EXPECT_EQ(TLocalization::ChooseStartLanguage(std::vector<std::string>{"sv-SE"}), "en");
  EXPECT_EQ(TLocalization::ChooseStartLanguage(std::vector<std::string>{"sv-SE", "de-CH"}), "de");
  EXPECT_EQ(TLocalization::ChooseStartLanguage(std::vector<std::string>{}), "en");
}

TEST_F(TLocalizationTest, TheProgramItselfCarriesOnlyEnglish) {
  TLocalization::UseCatalogues(ProductCatalogues());
  EXPECT_EQ(TLocalization::GetAvailableLanguages(), std::vector<std::string>{"en"});
  TLocalization::SetCurrentLanguage("de");
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "en");
}

TEST_F(TLocalizationTest, ADamagedCatalogueLeavesTheLanguageAsItWas) {
  static const unsigned char kGarbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const TEmbeddedCatalogue catalogues[] = {{"de", kGarbage}};
  TLocalization::UseCatalogues(catalogues);
  EXPECT_NO_THROW(TLocalization::SetCurrentLanguage("de"));
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "en");
  EXPECT_TRUE(fChanges.empty());
}

TEST(LanguageNamesTest, NativeAndLocalizedNames) {
  EXPECT_EQ(NativeLanguageName("de"), "Deutsch");
  EXPECT_EQ(NativeLanguageName("pt-br"), "português (Brasil)");
  EXPECT_NE(NativeLanguageName("zh-hans"), NativeLanguageName("zh-hant")) << "the script tells them apart";
  EXPECT_EQ(LocalizedLanguageName("de", "en"), "German");
  EXPECT_EQ(LocalizedLanguageName("de", "fr-FR"), "allemand");
}

TEST(LanguageNamesTest, LanguagesAreFoundByTheirNativeName) {
  const std::vector<std::string> codes = {"de", "en", "es"};
  EXPECT_EQ(FindLanguageByNativeName("Deutsch", codes), "de");
  EXPECT_EQ(FindLanguageByNativeName("DEUTSCH", codes), "de");
  // The name is written "español"; menus show it with a capital.
  EXPECT_EQ(FindLanguageByNativeName("Español", codes), "es");
  EXPECT_THROW((void)FindLanguageByNativeName("Svenska", codes), EInvalidArgumentValue);
}

}  // namespace
}  // namespace qel
