#pragma once
// Matching the user's preferred languages against the catalogue languages.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

struct TPreferredLanguage {
  std::string UserLanguage;       // the preferred language that matched, as the user names it
  std::string CatalogueLanguage;  // the catalogue to use for it
};

// The codes, each followed by ";" ("en;de;pt-br;").
[[nodiscard]] std::string JoinLanguageList(std::span<const std::string> languages);

// The first preferred language that the available list (each code followed
// by ";") serves, directly or through its neutral language ("de-AT" through
// "de"); a Chinese culture name is served by its script's catalogue ("zh-CN"
// by "zh-Hans"). Both results empty when none matches. Letter case is ignored.
[[nodiscard]] TPreferredLanguage FindPreferredLanguage(std::string_view availableList,
                                                       std::span<const std::string> preferredLanguages);

}  // namespace qel
