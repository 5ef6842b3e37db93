#pragma once
// The table that pairs every ribbon command id with the name of the action it
// binds, registered under the list name "APPLICATION" (the name the window's
// ribbon asks for). Ids ascend; names and ids are unique.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace qel {

struct TRibbonMarkupElement {
  std::string_view Name;
  int ID = 0;
  // String resources of the label, its description and the tooltip; -1: none.
  int LabelTitleResourceID = -1;
  int LabelDescriptionResourceID = -1;
  int TooltipTitleResourceID = -1;
  int TooltipDescriptionResourceID = -1;
};

inline constexpr std::string_view kRibbonMarkupListName = "APPLICATION";
inline constexpr std::size_t kRibbonCommandCount = 177;

// The rows of the main window's ribbon, in id order.
[[nodiscard]] std::span<const TRibbonMarkupElement> RibbonCommandTable() noexcept;

// The element lists by list name; an empty span for a name never registered.
[[nodiscard]] std::span<const TRibbonMarkupElement> RibbonMarkupElements(std::string_view pListName);

[[nodiscard]] std::optional<TRibbonMarkupElement> FindRibbonCommand(int pID) noexcept;
[[nodiscard]] std::optional<TRibbonMarkupElement> FindRibbonCommand(std::string_view pName) noexcept;

}  // namespace qel
