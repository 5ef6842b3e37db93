// The maker's addresses, which follow the interface language.

#include <cctype>
#include <string>

#include "core/ProductInfo.h"
#include "core/localization/Localization.h"

namespace qel {
namespace {

bool InterfaceIsGerman() {
  const std::string language = TLocalization::GetCurrentLanguage();
  return language.size() >= 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'd' &&
         std::tolower(static_cast<unsigned char>(language[1])) == 'e';
}

std::string TwoLetterLanguage() {
  std::string language = TLocalization::GetCurrentLanguage().substr(0, 2);
  if (language.size() < 2) language = "en";
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return language;
}

std::string TrimmedEdition(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// The product's name as the maker's pages spell it: with the edition after
// "_", lower case.
std::string PageName(const TProductInfoData& data) {
  std::string name = data.Name.empty() ? data.Title : data.Name;
  if (const std::string edition = TrimmedEdition(data.NameSuffix); !edition.empty()) name += "_" + edition;
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

std::string TProductInfo::QelHomeURL(bool forceLanguage) {
  return forceLanguage && InterfaceIsGerman() ? TProductInfo::Data().HomeURLGerman : TProductInfo::Data().HomeURL;
}

std::string TProductInfo::QelKnowledgeBaseURL() {
  return InterfaceIsGerman() ? TProductInfo::Data().KnowledgeBaseURLGerman : TProductInfo::Data().KnowledgeBaseURL;
}

std::string TProductInfo::ProductPage() {
  const std::string site = QelHomeURL();
  return site + "/" + PageName(TProductInfo::Data());
}

std::string TProductInfo::KnowledgeBasePage() {
  const std::string site = QelKnowledgeBaseURL();
  return site + "/" + PageName(TProductInfo::Data());
}

std::string TProductInfo::HelpPage(const std::string& chapter) {
  std::string page = TProductInfo::Data().ManualURL + "/" + TwoLetterLanguage() + "/";
  if (!chapter.empty()) page += chapter;
  return page;
}

std::string TProductInfo::QelSupportURL() {
  std::string language = TwoLetterLanguage();
  for (char& c : language) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto data = TProductInfo::Data();
  return data.CustomersPortalURL + "/contact.php?article_no=" + std::to_string(data.ArticleNumber) +
         "&version_no=" + data.Version + "&language=" + language;
}

std::string TProductInfo::SupportSiteURL() {
  return TProductInfo::Data().SupportSiteURL;
}

int TProductInfo::ArticleNumber() {
  return TProductInfo::Data().ArticleNumber;
}

}  // namespace qel
