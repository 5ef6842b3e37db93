#pragma once
// The values a column's filter offers: the distinct texts of the column's
// cells. A cell text may hold several parts (split at separator characters);
// a part "category: value" files the value under its category. The list
// gives the values without a category first, then each category as an entry
// "//" + name followed by its values; categories and values in ordinal
// (byte) order, without duplicates.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

// The prefix of an entry that introduces a category.
inline constexpr std::string_view kFilterCategoryPrefix = "//";

class TFilterValueCollector {
 public:
  // No separators: every cell text is one part.
  explicit TFilterValueCollector(std::string_view separators = {}) : fSeparators(separators) {}

  // Adds the non-empty trimmed parts of the cell text. A part is split at
  // its first ": " into the category and the trimmed value; a part without
  // it is a value without a category, whatever the cell's other parts were.
  void AddCellText(std::string_view text);
  [[nodiscard]] std::vector<std::string> Values() const;

 private:
  void AddPart(std::string_view part);

  const std::string fSeparators;
  // The empty name holds the values without a category.
  std::map<std::string, std::set<std::string>> fCategories;
};

}  // namespace qel
