/*
 * Checks the conversion of locale names, the order of preference among the variables and the
 * lookup in the system's files. Values and a temporary root are passed in, so the results do not
 * depend on the machine's own settings.
 */
#include "platform/UserLanguages.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/PathsTesting.h"

namespace qel::platform {
namespace {

TEST(UserLanguagesTest, LocaleNamesBecomeLanguageTags) {
  const std::pair<const char*, const char*> cases[] = {
      {"pt_BR.UTF-8", "pt-BR"}, {"de_AT@euro", "de-AT"}, {"sv", "sv"}, {"zh_CN.GB18030", "zh-CN"}, {"C", ""},
      {"C.UTF-8", ""},          {"POSIX", ""},           {"", ""},
  };
  for (const auto& [locale, tag] : cases) EXPECT_EQ(LanguageTagOfLocale(locale), tag) << locale;
}

TEST(UserLanguagesTest, LanguageListComesFirstThenTheMessagesLocale) {
  using V = std::vector<std::string>;
  EXPECT_EQ(PreferredUiLanguages("de_AT:de:en", std::nullopt, std::nullopt, "sv_SE.UTF-8"),
            (V{"de-AT", "de", "en", "sv-SE"}));
  EXPECT_EQ(PreferredUiLanguages(std::nullopt, "fr_FR.UTF-8", "de_DE.UTF-8", "sv_SE.UTF-8"), V{"fr-FR"});
  // An empty LC_ALL must not hide LC_MESSAGES.
  EXPECT_EQ(PreferredUiLanguages(std::nullopt, "", "de_DE.UTF-8", "sv_SE.UTF-8"), V{"de-DE"});
  EXPECT_EQ(PreferredUiLanguages("", std::nullopt, std::nullopt, "sv_SE.UTF-8"), V{"sv-SE"});
  // The same language from both sources is listed once.
  EXPECT_EQ(PreferredUiLanguages("sv_SE", std::nullopt, std::nullopt, "sv_SE.UTF-8"), V{"sv-SE"});
  EXPECT_EQ(PreferredUiLanguages(std::nullopt, std::nullopt, std::nullopt, "C.UTF-8"), V{});
}

TEST(UserLanguagesTest, SystemLanguageFromTheLocaleFiles) {
  const qel::testing::TTemporaryFolder root;
  EXPECT_EQ(SystemLanguage(root.Path()), "");
  std::filesystem::create_directories(root / "etc/default");
  // The fallback file is written first and stays in place, so the later change to "en-US" shows
  // that locale.conf wins. The quotes and the comment line must not reach the tag.
  root.WriteFile("etc/default/locale", "# set by the installer\nLANG=\"de_DE.UTF-8\"\n");
  EXPECT_EQ(SystemLanguage(root.Path()), "de-DE");
  root.WriteFile("etc/locale.conf", "LC_TIME=en_GB.UTF-8\nLANG=en_US.UTF-8\n");
  EXPECT_EQ(SystemLanguage(root.Path()), "en-US");
}

}  // namespace
}  // namespace qel::platform
