// The maker's addresses, which follow the interface language.

#include <cctype>
#include <mutex>
#include <string>

#include "core/ProductInfo.h"
#include "core/localization/Localization.h"

namespace qel {
namespace {

bool IsGerman(const std::string& language) {
  return language.size() >= 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'd' &&
         std::tolower(static_cast<unsigned char>(language[1])) == 'e';
}

bool InterfaceIsGerman() { return IsGerman(TLocalization::GetCurrentLanguage()); }

// The interface language's first two letters in upper case, as the portal's
// "language" parameter takes them.
std::string LanguageTag() {
  std::string language = TLocalization::GetCurrentLanguage().substr(0, 2);
  if (language.size() < 2) language = "en";
  for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return language;
}

std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWithHtml(const std::string& text) {
  return text.size() >= 5 && LowerCase(text.substr(text.size() - 5)) == ".html";
}

// The product's name as the maker's pages spell it: with "_" and the
// edition when the edition belongs to the title, lower case.
std::string PageName(const TProductInfoData& data) {
  std::string name = data.Name.empty() ? data.Title : data.Name;
  if (data.IncludeEditionInApplicationTitle) name += "_" + data.Edition;
  return LowerCase(name);
}

}  // namespace

std::string TProductInfo::QelHomeURL(const std::string& pForceLanguage) {
  const auto data = TProductInfo::Data();
  return IsGerman(pForceLanguage) || InterfaceIsGerman() ? data.HomeURLGerman : data.HomeURL;
}

std::string TProductInfo::QelKnowledgeBaseURL() {
  return InterfaceIsGerman() ? TProductInfo::Data().KnowledgeBaseURLGerman : TProductInfo::Data().KnowledgeBaseURL;
}

std::string TProductInfo::ProductPage() {
  return QelHomeURL() + "/" + PageName(TProductInfo::Data());
}

std::string TProductInfo::KnowledgeBasePage() {
  return QelKnowledgeBaseURL() + "/" + PageName(TProductInfo::Data());
}

std::string TProductInfo::HelpPage(const std::string& pChapter) {
  const auto data = TProductInfo::Data();
  const bool german = InterfaceIsGerman();
  std::string page = (german ? data.ManualURLGerman : data.ManualURL) + "/" + PageName(data) + (german ? "/DE/" : "/EN/");
  if (!pChapter.empty()) page += "?" + pChapter + (EndsWithHtml(pChapter) ? "" : ".html");
  return page;
}

std::string TProductInfo::QelCustomersAreaURL() {
  return TProductInfo::Data().CustomersPortalURL + "/?language=" + LanguageTag();
}

std::string TProductInfo::QelCustomersAreaBasketURL() {
  return TProductInfo::Data().CustomersPortalURL + "/basket.php?language=" + LanguageTag();
}

std::string TProductInfo::QelSupportURL() {
  const auto data = TProductInfo::Data();
  return data.CustomersPortalURL + "/contact.php?article_no=" + std::to_string(data.ArticleNumber) +
         "&version_no=" + data.Version + "&language=" + LanguageTag();
}

std::string TProductInfo::SupportSiteURL() {
  return TProductInfo::Data().SupportSiteURL;
}

std::string TProductInfo::MailAddress() {
  const std::string name = ProductName();
  const auto data = TProductInfo::Data();
  return LowerCase(name.substr(0, name.find('-'))) + "@" + (InterfaceIsGerman() ? data.MailDomainGerman : data.MailDomain);
}

std::string GetShopURL() {
  // Made once: a later change of the interface language keeps the address.
  static std::once_flag made;
  static std::string address;
  std::call_once(made, [] {
    address = TProductInfo::Data().CustomersPortalURL + "/prices.php?article_no=" + std::to_string(GetBuildNumber()) +
              "&language=" + LanguageTag();
  });
  return address;
}

}  // namespace qel
