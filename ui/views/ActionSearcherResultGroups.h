#pragma once
// How the command-search results list arranges an answer: one group per
// category (compared exactly, so categories that differ only in case stay
// apart) in the order the categories first occur, the group's entries ordered
// by the caller's comparer or else by caption, and which groups start
// expanded. Also the rows the list shows for them: a heading row per group,
// then its entries while it is expanded.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/Core.h"
#include "ui/kit/ActionSearcher.h"

namespace qel {

// < 0, 0, > 0 as the first entry comes before, with or after the second.
using TActionSearcherItemComparer =
    std::function<int(const std::shared_ptr<IActionSearcherItem>&, const std::shared_ptr<IActionSearcherItem>&)>;

struct TActionSearcherResultGroup {
  std::shared_ptr<TCategoryItem> Heading;
  TActionSearcherItems Items;
  bool Expanded = true;
};

// A group is expanded when its last entry (in answer order) is expanded by
// default, when it is the first group, or when the user has typed a search
// text (every group then shows what matched).
[[nodiscard]] std::vector<TActionSearcherResultGroup> GroupActionSearcherResults(
    const TActionSearcherItems& answer, const TActionSearcherItemComparer& comparer, bool searchTextGiven);

// One row of the results list: a heading or an entry. The row keeps a
// counted reference to its object.
class TActionSearcherResultRow final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TActionSearcherResultRow(std::shared_ptr<TCategoryItem> heading) : fHeading(std::move(heading)) {}
  explicit TActionSearcherResultRow(std::shared_ptr<IActionSearcherItem> item) : fItem(std::move(item)) {}

  [[nodiscard]] bool IsHeading() const noexcept { return fHeading != nullptr; }
  [[nodiscard]] const std::shared_ptr<TCategoryItem>& Heading() const noexcept { return fHeading; }
  [[nodiscard]] const std::shared_ptr<IActionSearcherItem>& Item() const noexcept { return fItem; }
  // Headings and disabled entries cannot be chosen.
  [[nodiscard]] bool IsEnabled() const { return fItem != nullptr && fItem->GetEnabled(); }
  // The heading's category, the entry's caption.
  [[nodiscard]] std::string Text() const { return fHeading ? fHeading->ToString() : fItem->GetCaption(); }

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& /*viewType*/) const override { return Text(); }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& /*viewType*/) const override { return 0; }

 private:
  std::shared_ptr<TCategoryItem> fHeading;
  std::shared_ptr<IActionSearcherItem> fItem;
};

// The rows for the groups: each heading, then its entries when expanded.
[[nodiscard]] std::vector<std::shared_ptr<TActionSearcherResultRow>> ActionSearcherResultRows(
    const std::vector<TActionSearcherResultGroup>& groups);

// The row a move by one (down or up) from row `from` reaches, passing over
// headings and disabled entries; from -1 (none focused) either key reaches the
// first row that can be chosen. -1 when no such row lies that way.
[[nodiscard]] int NextSelectableRow(const std::vector<bool>& selectable, int from, bool down);

}  // namespace qel
