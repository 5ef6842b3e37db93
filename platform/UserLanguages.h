#pragma once
// The languages that the user and the system want texts in, as the locale
// environment says (POSIX locale names such as "pt_BR.UTF-8" become language
// tags such as "pt-BR").

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

// "pt_BR.UTF-8@euro" gives "pt-BR"; "C", "POSIX" and empty names give empty.
[[nodiscard]] std::string LanguageTagOfLocale(std::string_view localeName);

// The user's preferred user-interface languages, most wanted first: the
// colon-separated LANGUAGE list, then the locale that LC_ALL, LC_MESSAGES or
// LANG (the first one set) names; no duplicates.
[[nodiscard]] std::vector<std::string> PreferredUiLanguages();
// The same from given values (absent: not set).
[[nodiscard]] std::vector<std::string> PreferredUiLanguages(const std::optional<std::string>& language,
                                                            const std::optional<std::string>& lcAll,
                                                            const std::optional<std::string>& lcMessages,
                                                            const std::optional<std::string>& lang);

// The language tag of the system's default locale: LANG of
// <root>/etc/locale.conf, else of <root>/etc/default/locale; empty when
// neither names one.
[[nodiscard]] std::string SystemLanguage(const std::string& root = {});

// True when the measurement system of the user's locale (LC_MEASUREMENT) is
// metric; also when the locale cannot be loaded.
[[nodiscard]] bool LocaleIsMetric();

}  // namespace qel::platform
