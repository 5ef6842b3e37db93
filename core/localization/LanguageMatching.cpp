#include "core/localization/LanguageMatching.h"

#include <algorithm>

#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"

namespace qel {
namespace {

constexpr std::string_view kSimplifiedChineseCultures = "zh-CN;zh-SG";
constexpr std::string_view kTraditionalChineseCultures = "zh-TW;zh-HK;zh-MO";

// Whole entries are compared: a plain search for "br;" would also find the
// end of "pt-br;" and pick a catalogue that does not exist.
bool ListContains(std::string_view list, std::string_view language) {
  if (language.empty()) return false;
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    if (SameTextAscii(list.substr(start, end - start), language)) return true;
    start = end + 1;
  }
  return false;
}

// A script catalogue stands in for the culture names of its script.
std::string ExpandedList(std::string_view availableList) {
  std::string expanded(availableList);
  ReplaceAllIgnoreCase(expanded, "zh-Hans;", std::string(kSimplifiedChineseCultures) + ";zh-Hans;zh;");
  ReplaceAllIgnoreCase(expanded, "zh-Hant;", std::string(kTraditionalChineseCultures) + ";zh-Hant;zh;");
  return expanded;
}

std::string CatalogueFor(std::string_view availableList, const std::string& preferred, std::string_view fallback) {
  if (!ListContains(availableList, preferred)) {
    // A text search on purpose: the neutral "zh" counts as Simplified Chinese.
    if (ContainsString(kSimplifiedChineseCultures, preferred, true)) return "zh-Hans";
    if (ContainsString(kTraditionalChineseCultures, preferred, true)) return "zh-Hant";
  }
  return std::string(fallback);
}

}  // namespace

std::string JoinLanguageList(std::span<const std::string> languages) {
  std::string list;
  for (const auto& language : languages) list += language + ";";
  return list;
}

TPreferredLanguage FindPreferredLanguage(std::string_view availableList,
                                         std::span<const std::string> preferredLanguages) {
  const std::string expanded = ExpandedList(availableList);
  for (const auto& preferred : preferredLanguages) {
    if (ListContains(expanded, preferred)) return {preferred, CatalogueFor(availableList, preferred, preferred)};
    const std::string_view neutral = std::string_view(preferred).substr(0, 2);
    if (ListContains(expanded, neutral)) return {preferred, CatalogueFor(availableList, preferred, neutral)};
  }
  return {};
}

}  // namespace qel
