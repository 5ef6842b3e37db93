#include "ui/kit/Actions.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ProductInfo.h"
#include "core/localization/Localization.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(KitActions, UrlRules) {
  struct TAcCase {
    std::string Given;
    std::string Stored;
    bool Enabled;
  };
  const std::vector<TAcCase> cases{
      {"www.x", "http://www.x", true},
      {"WWW.Example.com", "http://WWW.Example.com", true},
      {"https://www.example.com", "https://www.example.com", true},
      {"abcde", "abcde", false},  // 5 characters
      {"abcdef", "abcdef", true},  // 6 characters
      {"äöüßé", "äöüßé", false},  // characters, not bytes
      {"", "", false},
  };
  for (const TAcCase& c : cases) {
    TQelCustomURLAction action;
    action.SetUrl(c.Given);
    RunActionUpdate(action);
    EXPECT_EQ(action.Url(), c.Stored) << c.Given;
    EXPECT_EQ(action.isEnabled(), c.Enabled) << c.Given;
  }
}

TEST(KitActions, CaptionIsMadeOnlyWhenEmpty) {
  TQelCustomURLAction plain;
  plain.SetUrl("www.example.com");
  EXPECT_EQ(plain.text(), "&Open http://www.example.com");
  TQelCustomURLAction named;
  named.setText("&Site");
  named.SetUrl("www.example.com");
  EXPECT_EQ(named.text(), "&Site");
}

TEST(KitActions, OnlyWebAndMailAddressesAreOpened) {
  struct TAcOpenCase {
    std::string Url;
    bool Handed;
  };
  const std::vector<TAcOpenCase> cases{
      {"http://example.com", true},   {"HTTPS://example.com", true}, {"mailto:a@example.com", true},
      {"www.example.com", true},      {"file:///etc/passwd", false}, {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false}, {"smb://server/share", false},
  };
  for (const TAcOpenCase& c : cases) {
    std::vector<std::string> opened;
    TQelCustomURLAction action;
    action.SetOpener([&](const std::string& address) {
      opened.push_back(address);
      return true;
    });
    action.SetUrl(c.Url);
    action.trigger();
    EXPECT_EQ(opened.size(), c.Handed ? 1U : 0U) << c.Url;
    EXPECT_EQ(action.Open(), c.Handed) << c.Url;
  }
  TQelCustomURLAction failing;
  failing.SetOpener([](const std::string&) { return false; });
  failing.SetUrl("https://example.com");
  EXPECT_FALSE(failing.Open()) << "a start that failed is reported";
}

TEST(KitActions, ProductPagesAndKnowledgeBaseArticles) {
  const TShowChangesAction changes;
  EXPECT_EQ(changes.Url(), TProductInfo::ProductPage() + "/changes.shtml");
  EXPECT_EQ(changes.text(), "&What is new?");
  const TGiveFeedbackAction feedback;
  EXPECT_EQ(feedback.Url(), TProductInfo::ProductPage() + "/voting.shtml");
  EXPECT_EQ(feedback.text(), "Feature Voting");

  TShowKnowledgeBaseAction faq;
  EXPECT_EQ(faq.Url(), TProductInfo::KnowledgeBasePage());
  std::string opened;
  faq.SetOpener([&](const std::string& address) {
    opened = address;
    return true;
  });
  faq.SetArticleID("1234");
  EXPECT_TRUE(faq.Open());
  EXPECT_EQ(opened, TProductInfo::QelKnowledgeBaseURL() + "/1234");
  faq.SetArticleID("");
  EXPECT_EQ(faq.Url(), TProductInfo::KnowledgeBasePage());
}

// A message catalogue with nothing but its header, so that a second language
// can be switched to.
std::vector<unsigned char> AcHeaderOnlyCatalogue() {
  const std::string header = "Content-Type: text/plain; charset=UTF-8\n";
  const std::array<std::uint32_t, 11> words{0x950412deU, 0, 1, 28, 36, 0, 44,
                                            0,           44, static_cast<std::uint32_t>(header.size()), 45};
  std::vector<unsigned char> data;
  for (const std::uint32_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<unsigned char>(word >> shift));
  }
  data.push_back(0);  // the empty original
  data.insert(data.end(), header.begin(), header.end());
  data.push_back(0);
  return data;
}

TEST(KitActions, LanguageEntryIsCheckedOnlyForItsExactCode) {
  const std::vector<unsigned char> catalogue = AcHeaderOnlyCatalogue();
  const std::array<TEmbeddedCatalogue, 1> catalogues{{{"de", catalogue}}};
  TLocalization::UseCatalogues(catalogues);
  ASSERT_EQ(TLocalization::GetCurrentLanguage(), "en");

  QObject menu;
  auto* english = new TLanguageSelectionAction(&menu, "en");
  auto* german = new TLanguageSelectionAction(&menu, "de");
  auto* upper = new TLanguageSelectionAction(&menu, "DE");
  RunActionUpdates(menu);
  EXPECT_TRUE(english->isChecked());
  EXPECT_FALSE(german->isChecked());

  german->trigger();
  EXPECT_EQ(TLocalization::GetCurrentLanguage(), "de");
  RunActionUpdates(menu);
  EXPECT_FALSE(english->isChecked());
  EXPECT_TRUE(german->isChecked());
  EXPECT_FALSE(upper->isChecked()) << "a code differing in case is another entry";
  EXPECT_TRUE(german->toolTip().contains("[de]"));

  TLocalization::UseCatalogues(ProductCatalogues());
}

TEST(KitActions, LanguageCaptionStartsUpperCase) {
  EXPECT_EQ(TLanguageSelectionAction::CaptionFor("deutsch"), "Deutsch");
  EXPECT_EQ(TLanguageSelectionAction::CaptionFor("English"), "English");
  EXPECT_EQ(TLanguageSelectionAction::CaptionFor("ελληνικά"), "Ελληνικά");
  EXPECT_EQ(TLanguageSelectionAction::CaptionFor(""), "");
}

}  // namespace
}  // namespace qel
