#pragma once
// The product's name and version, as logs, reports and titles show them. The
// application may replace the defaults at start-up (SetProductInfo).

#include <string>

namespace qel {

struct TProductInfoData {
  std::string Name = "Tolvane";
  std::string NameSuffix;
  std::string Title = "Tolvane";
  std::string Version;  // defaults to the version compiled into the program
  // The maker's addresses: the web site (one for German, one for every other
  // interface language), the knowledge base alike, the customers' portal with
  // its contact form, the online manual and the support site.
  std::string HomeURL = "https://www.tolvane.com";
  std::string HomeURLGerman = "https://www.tolvane.de";
  std::string KnowledgeBaseURL = "https://kb.tolvane.com";
  std::string KnowledgeBaseURLGerman = "https://kb.tolvane.de";
  std::string CustomersPortalURL = "https://customers.tolvane.com";
  std::string ManualURL = "https://manual.tolvane.com";
  std::string SupportSiteURL = "https://support.tolvane.com";
  // The product's article number in the maker's shop; 0 when it has none.
  int ArticleNumber = 0;
};

class TProductInfo {
 public:
  enum Flags : unsigned { pnWithSuffix = 1, pnWithVersion = 2, pnWithOutdated = 4 };

  // The product's name; with pnWithSuffix followed by a blank and the suffix
  // (trimmed), with pnWithVersion by " V" and the version.
  static std::string ProductName(unsigned flags = 0);
  static std::string Version();
  // The program's title shown in windows and reports.
  static std::string Title();
  // The edition by the program's own bitness: "64-bit Edition" or
  // "32-bit Edition", translated.
  static std::string Bitness();
  static void Set(TProductInfoData data);
  // A copy of what is set.
  [[nodiscard]] static TProductInfoData Data();

  // --- the maker's addresses -------------------------------------------------
  // They follow the interface language, so they are defined with the
  // localization (core/localization/ProductPages.cpp).
  // The web site for the interface language (the German one for German, or
  // always the other one unless forceLanguage).
  static std::string QelHomeURL(bool forceLanguage = true);
  // The knowledge base for the interface language.
  static std::string QelKnowledgeBaseURL();
  // The product's page on the web site and in the knowledge base: the site,
  // "/" and the product name (with "_" and the edition), lower case.
  static std::string ProductPage();
  static std::string KnowledgeBasePage();
  // The online manual in the interface language, at the chapter when one is
  // given.
  static std::string HelpPage(const std::string& chapter = {});
  // The contact form with the article number, version and language filled in.
  static std::string QelSupportURL();
  // The support site that Alt+F12 opens.
  static std::string SupportSiteURL();
  static int ArticleNumber();
};

}  // namespace qel
