#include <gtest/gtest.h>

#include <span>
#include <string>

#include "core/ProductInfo.h"
#include "core/localization/EmbeddedCatalogues.h"
#include "core/localization/Localization.h"

namespace qel {
std::span<const TEmbeddedCatalogue> TestCatalogues();

namespace {

// Sets the product's addresses to example hosts and restores what was set.
class ProductPages : public ::testing::Test {
 protected:
  void SetUp() override {
    TProductInfoData data = fSaved;
    data.Name = "Tolvane";
    data.Edition = "Alpha";
    data.IncludeEditionInApplicationTitle = false;
    data.HomeURL = "https://www.example.com";
    data.HomeURLGerman = "https://www.example.de";
    data.KnowledgeBaseURL = "https://kb.example.com";
    data.ManualURL = "https://manual.example.com";
    data.ManualURLGerman = "https://handbuch.example.de";
    data.CustomersPortalURL = "https://customers.example.com";
    data.MailDomain = "example.com";
    data.MailDomainGerman = "example.de";
    data.ArticleNumber = 42;
    data.Version = "1.2.3";
    TProductInfo::Set(data);
    // The test catalogues hold a German one, so that "de" can be chosen.
    TLocalization::UseCatalogues(TestCatalogues());
    TLocalization::SetCurrentLanguage("en");
  }
  void TearDown() override {
    TLocalization::SetCurrentLanguage("en");
    TLocalization::UseCatalogues(ProductCatalogues());
    TProductInfo::Set(fSaved);
  }
  static void IncludeEdition(bool include) {
    TProductInfoData data = TProductInfo::Data();
    data.IncludeEditionInApplicationTitle = include;
    TProductInfo::Set(data);
  }

 private:
  const TProductInfoData fSaved = TProductInfo::Data();
};

TEST_F(ProductPages, PageNamesCarryTheEditionOnlyWhenItBelongsToTheTitle) {
  EXPECT_EQ(TProductInfo::ProductPage(), "https://www.example.com/tolvane");
  EXPECT_EQ(TProductInfo::KnowledgeBasePage(), "https://kb.example.com/tolvane");
  IncludeEdition(true);
  EXPECT_EQ(TProductInfo::ProductPage(), "https://www.example.com/tolvane_alpha");
  EXPECT_EQ(TProductInfo::HelpPage(), "https://manual.example.com/tolvane_alpha/EN/");
}

TEST_F(ProductPages, AChapterIsOneAddressWithOrWithoutItsExtension) {
  EXPECT_EQ(TProductInfo::HelpPage(), "https://manual.example.com/tolvane/EN/");
  EXPECT_EQ(TProductInfo::HelpPage("search"), "https://manual.example.com/tolvane/EN/?search.html");
  EXPECT_EQ(TProductInfo::HelpPage("search.html"), TProductInfo::HelpPage("search"));
  EXPECT_EQ(TProductInfo::HelpPage("Search.HTML"), "https://manual.example.com/tolvane/EN/?Search.HTML");
}

TEST_F(ProductPages, AGermanInterfaceOrAForcedGermanPicksTheGermanSite) {
  EXPECT_EQ(TProductInfo::QelHomeURL(), "https://www.example.com");
  EXPECT_EQ(TProductInfo::QelHomeURL("de"), "https://www.example.de");
  EXPECT_EQ(TProductInfo::MailAddress(), "tolvane@example.com");
  TLocalization::SetCurrentLanguage("de");
  ASSERT_EQ(TLocalization::GetCurrentLanguage(), "de");
  // A forced other language does not override a German interface.
  EXPECT_EQ(TProductInfo::QelHomeURL("en"), "https://www.example.de");
  EXPECT_EQ(TProductInfo::HelpPage("search"), "https://handbuch.example.de/tolvane/DE/?search.html");
  EXPECT_EQ(TProductInfo::MailAddress(), "tolvane@example.de");
  EXPECT_EQ(TProductInfo::QelCustomersAreaURL(), "https://customers.example.com/?language=DE");
}

TEST_F(ProductPages, PortalAddressesTakeTheLanguageAndTheArticleNumber) {
  EXPECT_EQ(TProductInfo::QelCustomersAreaURL(), "https://customers.example.com/?language=EN");
  EXPECT_EQ(TProductInfo::QelCustomersAreaBasketURL(), "https://customers.example.com/basket.php?language=EN");
  EXPECT_EQ(TProductInfo::QelSupportURL(),
            "https://customers.example.com/contact.php?article_no=42&version_no=1.2.3&language=EN");
  EXPECT_EQ(GetShopURL(), "https://customers.example.com/prices.php?article_no=42&language=EN");
  // The shop's address is made once per run.
  TLocalization::SetCurrentLanguage("de");
  EXPECT_EQ(GetShopURL(), "https://customers.example.com/prices.php?article_no=42&language=EN");
}

TEST_F(ProductPages, TheMailAddressTakesTheNameUpToItsFirstDash) {
  TProductInfoData data = TProductInfo::Data();
  data.Name = "Tolvane-Server-X";
  TProductInfo::Set(data);
  EXPECT_EQ(TProductInfo::MailAddress(), "tolvane@example.com");
}

}  // namespace
}  // namespace qel
