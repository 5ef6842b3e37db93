#include "ui/views/ActionSearcherResultGroups.h"

#include <algorithm>

namespace qel {

std::vector<TActionSearcherResultGroup> GroupActionSearcherResults(const TActionSearcherItems& answer,
                                                                   const TActionSearcherItemComparer& comparer,
                                                                   bool searchTextGiven) {
  std::vector<TActionSearcherResultGroup> groups;
  for (const auto& item : answer) {
    const std::string category = item->GetCategory();
    auto group = std::find_if(groups.begin(), groups.end(), [&category](const TActionSearcherResultGroup& g) {
      return g.Heading->ToString() == category;
    });
    if (group == groups.end()) {
      groups.push_back({New<TCategoryItem>(category), {}, true});
      group = std::prev(groups.end());
    }
    group->Items.push_back(item);
  }
  for (std::size_t i = 0; i < groups.size(); ++i) {
    TActionSearcherResultGroup& group = groups[i];
    group.Expanded = group.Items.back()->IsExpandedByDefault() || i == 0 || searchTextGiven;
    const auto before = [&comparer](const std::shared_ptr<IActionSearcherItem>& a,
                                    const std::shared_ptr<IActionSearcherItem>& b) {
      return comparer ? comparer(a, b) < 0 : a->GetCaption() < b->GetCaption();
    };
    std::stable_sort(group.Items.begin(), group.Items.end(), before);
  }
  return groups;
}

std::vector<std::shared_ptr<TActionSearcherResultRow>> ActionSearcherResultRows(
    const std::vector<TActionSearcherResultGroup>& groups) {
  std::vector<std::shared_ptr<TActionSearcherResultRow>> rows;
  for (const TActionSearcherResultGroup& group : groups) {
    rows.push_back(New<TActionSearcherResultRow>(group.Heading));
    if (!group.Expanded) continue;
    for (const auto& item : group.Items) rows.push_back(New<TActionSearcherResultRow>(item));
  }
  return rows;
}

int NextSelectableRow(const std::vector<bool>& selectable, int from, bool down) {
  const int count = static_cast<int>(selectable.size());
  // With nothing focused either key starts at the top.
  const int step = from < 0 || down ? 1 : -1;
  int row = from < 0 ? 0 : from + step;
  while (row >= 0 && row < count && !selectable[static_cast<std::size_t>(row)]) row += step;
  return row >= 0 && row < count ? row : -1;
}

}  // namespace qel
