/*
 * Works out language tags and the measurement system from the user's environment, the system's
 * locale files and the C library. Locale names from each source pass through LanguageTagOfLocale,
 * whose empty answer means "no language" and is dropped when a list is built. The overload without
 * parameters only reads the variables; the choice between them is made in the one that takes
 * values, which can be tested without touching the environment.
 */
#include "platform/UserLanguages.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <sstream>

#include "platform/OperatingSystem.h"
#include "platform/PathsEnvironment.h"

namespace qel::platform {
namespace {

// The first occurrence keeps its place, so a repeated language cannot move down the order of
// preference.
void AddUnique(std::vector<std::string>& languages, std::string tag) {
  if (!tag.empty() && std::find(languages.begin(), languages.end(), tag) == languages.end())
    languages.push_back(std::move(tag));
}

std::optional<std::string> NonEmpty(std::optional<std::string> value) {
  return value && !value->empty() ? value : std::nullopt;
}

// The LANG assignment of a shell-style file of variable assignments.
std::string LangOfFile(const std::string& path) {
  const auto values = ReadAssignmentFile(path);
  const auto found = values.find("LANG");
  return found == values.end() ? std::string() : found->second;
}

}  // namespace

std::string LanguageTagOfLocale(std::string_view localeName) {
  const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
  // Tested after the cut at "." or "@", so that "C.UTF-8" counts as "C" too.
  if (name.empty() || name == "C" || name == "POSIX") return {};
  std::string tag(name);
  std::replace(tag.begin(), tag.end(), '_', '-');
  return tag;
}

std::vector<std::string> PreferredUiLanguages(const std::optional<std::string>& language,
                                              const std::optional<std::string>& lcAll,
                                              const std::optional<std::string>& lcMessages,
                                              const std::optional<std::string>& lang) {
  std::vector<std::string> languages;
  if (language) {
    std::istringstream list(*language);
    std::string entry;
    while (std::getline(list, entry, ':')) AddUnique(languages, LanguageTagOfLocale(entry));
  }
  // An empty LC_ALL or LC_MESSAGES counts as not set. A value of "C" does count: it hides the
  // later variables and adds no language.
  const auto locale = NonEmpty(lcAll) ? lcAll : NonEmpty(lcMessages) ? lcMessages : lang;
  if (locale) AddUnique(languages, LanguageTagOfLocale(*locale));
  return languages;
}

std::vector<std::string> PreferredUiLanguages() {
  return PreferredUiLanguages(GetEnvironmentValue("LANGUAGE"), GetEnvironmentValue("LC_ALL"),
                              GetEnvironmentValue("LC_MESSAGES"), GetEnvironmentValue("LANG"));
}

std::string SystemLanguage(const std::string& root) {
  std::string lang = LangOfFile(root + "/etc/locale.conf");
  // Reached when the first file is missing, has no LANG or has an empty one. LANG=C there ends the
  // search with an empty tag.
  if (lang.empty()) lang = LangOfFile(root + "/etc/default/locale");
  return LanguageTagOfLocale(lang);
}

bool LocaleIsMetric() {
  // The empty name stands for the user's environment. The process's current locale is not changed.
  const locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return true;
  // glibc answers 1 for metric and 2 for the US customary system.
  const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale);
  const bool metric = measurement == nullptr || measurement[0] != 2;
  // The answer belongs to the locale, so it has to be read before this.
  freelocale(locale);
  return metric;
}

}  // namespace qel::platform
