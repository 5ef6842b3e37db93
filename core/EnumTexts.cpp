#include "core/EnumTexts.h"

#include <algorithm>
#include <cctype>

namespace qel {
namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

bool EqualAsciiIgnoreCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

TEnumNameTable::TEnumNameTable(std::string_view typeName, std::string_view commaList)
    : fTypeName(typeName) {
  while (!commaList.empty()) {
    const auto comma = commaList.find(',');
    const auto item = TrimBlanks(commaList.substr(0, comma));
    if (!item.empty()) fNames.emplace_back(item);
    if (comma == std::string_view::npos) break;
    commaList.remove_prefix(comma + 1);
  }
}

std::string_view TEnumNameTable::ValueName(std::size_t ordinal) const noexcept {
  return ordinal < fNames.size() ? std::string_view(fNames[ordinal]) : std::string_view();
}

std::optional<std::size_t> TEnumNameTable::OrdinalOf(std::string_view name, bool ignoreCase) const {
  for (std::size_t i = 0; i < fNames.size(); ++i)
    if (ignoreCase ? EqualAsciiIgnoreCase(fNames[i], name) : fNames[i] == name) return i;
  return std::nullopt;
}

}  // namespace qel
