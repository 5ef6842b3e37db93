/*
 * Cuts cell texts into parts, sorts them into sets by category and flattens these into one list.
 * The map's order puts the empty category first.
 */
#include "ui/views/ListFilterValues.h"

#include "core/text/StringUtils.h"

namespace qel {

void TFilterValueCollector::AddCellText(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = fSeparators.empty() ? std::string_view::npos : text.find_first_of(fSeparators);
    AddPart(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

void TFilterValueCollector::AddPart(std::string_view part) {
  const std::string trimmed = Trim(part);
  if (trimmed.empty()) return;
  // The part is already trimmed here, so "Author: " has become "Author:", holds no ": " and counts
  // as a plain value. ": x" has an empty category and lands among the plain values too.
  const std::size_t colon = trimmed.find(": ");
  if (colon == std::string::npos) {
    fCategories[std::string()].insert(trimmed);
    return;
  }
  fCategories[trimmed.substr(0, colon)].insert(Trim(std::string_view(trimmed).substr(colon + 2)));
}

std::vector<std::string> TFilterValueCollector::Values() const {
  std::vector<std::string> values;
  for (const auto& [category, members] : fCategories) {
    if (!category.empty()) values.push_back(std::string(kFilterCategoryPrefix) + category);
    values.insert(values.end(), members.begin(), members.end());
  }
  return values;
}

}  // namespace qel
