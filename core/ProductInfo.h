#pragma once
// The product's name, edition and version, as logs, reports and titles show
// them, and the addresses of the maker's pages. The start-up code fills them
// once (Assign); every other part reads them, from any thread.

#include <functional>
#include <string>

#include "core/Slot.h"

namespace qel {

struct TProductInfoData {
  std::string Name = "Tolvane";
  std::string Edition;
  // The edition is part of the title and of the maker's page names.
  bool IncludeEditionInApplicationTitle = false;
  std::string Title = "Tolvane";
  std::string Version;  // defaults to the version compiled into the program
  // The product as usage events name it, and its numeric id there.
  std::string MatomoShortName;
  int MatomoTelemetryID = 0;
  // The maker's addresses: the web site (one for German, one for every other
  // interface language), the knowledge base and the online manual alike, the
  // customers' portal with its shop and contact form, the support site and
  // the support mail domains.
  std::string HomeURL = "https://www.tolvane.com";
  std::string HomeURLGerman = "https://www.tolvane.de";
  std::string KnowledgeBaseURL = "https://kb.tolvane.com";
  std::string KnowledgeBaseURLGerman = "https://kb.tolvane.de";
  std::string CustomersPortalURL = "https://customers.tolvane.com";
  std::string ManualURL = "https://manual.tolvane.com";
  std::string ManualURLGerman = "https://handbuch.tolvane.de";
  std::string SupportSiteURL = "https://support.tolvane.com";
  std::string MailDomain = "tolvane.com";
  std::string MailDomainGerman = "tolvane.de";
  // The maker's servers behind this program's own services: the usage
  // statistics (and the internal one that the build machine's account
  // reports to), the web analytics, the update check and download, the
  // crash-report upload and the satisfaction survey. An administrator may
  // replace each one by a policy value (product/PolicyValues.h).
  std::string StatisticsURL = "https://appdata.tolvane.com";
  std::string InternalStatisticsURL = "https://appdata-internal.tolvane.com";
  std::string AnalyticsURL = "http://analytics.tolvane.com";
  std::string UpdateURL = "https://update.tolvane.com";
  std::string BugReportURL = "https://bugreport.tolvane.com";
  std::string SurveyURL = "https://survey.tolvane.com";
  // The build machine's account and domain whose statistics go to the
  // internal server; empty: no account does.
  std::string BuildMachineAccount;
  std::string BuildMachineDomain;
  // The product's article number in the maker's shop; 0 when it has none.
  int ArticleNumber = 0;
};

// Whether the running version is outdated; the options install it, and an
// empty slot means "not outdated".
inline constinit TSlot<std::function<bool()>> SoftwareIsOutDatedSlot;

class TProductInfo {
 public:
  // What GetInfoString and ProductName add to the name, as a set of flags.
  enum TAdditionalProductInfo : unsigned { piEdition = 1, piVersion = 2, piOutDated = 4 };

  // Sets the name, the edition flag, the usage-event id and (when not empty)
  // short name, then the edition (ChangeEdition).
  static void Assign(const std::string& pProductName, const std::string& pEdition,
                     bool pIncludeEditionInApplicationTitle, const std::string& pMatomoShortName,
                     int pMatomoTelemetryID);
  // Stores the edition and makes the title anew: the name, with a blank and
  // the edition when the edition belongs to the title.
  static void ChangeEdition(const std::string& pEdition);

  // The edition (piEdition), " V" and the version (piVersion) and
  // " (outdated)" (piOutDated, only while the version is outdated), without a
  // leading blank.
  static std::string GetInfoString(unsigned pInfoTypes);
  // The name (the title when the name is empty), followed by a blank and the
  // info string of pAdditionalInfo, trimmed.
  static std::string ProductName(unsigned pAdditionalInfo = 0);
  static std::string Edition();
  static std::string Version();
  // The program's title shown in windows and reports.
  static std::string Title();
  // The program's bitness, translated, and " Edition": "64 Bit Edition".
  static std::string Bitness();
  static int MatomoTelemetryID();
  // The short name set; under a test program (its file name ends with
  // "_tests") the article number. Raises EInvalidOperation otherwise.
  static std::string MatomoShortName();
  static void Set(TProductInfoData data);
  // A copy of what is set.
  [[nodiscard]] static TProductInfoData Data();

  // --- the maker's addresses -------------------------------------------------
  // They follow the interface language, so they are defined with the
  // localization (core/localization/ProductPages.cpp).
  // The German web site when pForceLanguage or the interface language is
  // German, else the international one.
  static std::string QelHomeURL(const std::string& pForceLanguage = {});
  // The knowledge base for the interface language.
  static std::string QelKnowledgeBaseURL();
  // The product's page on the web site and in the knowledge base: the site,
  // "/" and the product name (with "_" and the edition when it belongs to
  // the title), lower case.
  static std::string ProductPage();
  static std::string KnowledgeBasePage();
  // The online manual in the interface language ("/<page name>/EN/" or
  // "/<page name>/DE/"), with "?" and the chapter (".html" added) when one
  // is given.
  static std::string HelpPage(const std::string& pChapter = {});
  // The customers' portal, its basket and the contact form, with the
  // language (and the article number and version) filled in.
  static std::string QelCustomersAreaURL();
  static std::string QelCustomersAreaBasketURL();
  static std::string QelSupportURL();
  // The support site that Alt+F12 opens.
  static std::string SupportSiteURL();
  // The support address: the name up to its first "-", lower case, at the
  // German or the international mail domain.
  static std::string MailAddress();
  static int ArticleNumber();
};

// The article number, and its replacement (the start-up code sets it).
[[nodiscard]] int GetBuildNumber();
void SetBuildNumber(int pBuildNumber);
// The shop's price page for the product, made once per run.
[[nodiscard]] std::string GetShopURL();

}  // namespace qel
