#include "enumerators/ItemsNotDone.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/Translate.h"
#include "core/text/Placeholders.h"

namespace qel {

namespace {

std::string ItemsNotDoneMessage(const std::string& pHeading, const std::vector<TItemNotDone>& pItems) {
  std::string message = pHeading;
  const std::size_t named = std::min(pItems.size(), kMaxNamedItemsNotDone);
  for (std::size_t index = 0; index < named; ++index)
    message += "\n" + pItems[index].Path + (pItems[index].Reason.empty() ? "" : ": " + pItems[index].Reason);
  if (pItems.size() > named)
    message += "\n" + FormatPlaceholders(Translate("... and {0} more."), std::to_string(pItems.size() - named));
  return message;
}

}  // namespace

EItemsNotDone::EItemsNotDone(const std::string& pHeading, std::vector<TItemNotDone> pItems)
    : Exception(ItemsNotDoneMessage(pHeading, pItems)), fItems(std::move(pItems)) {}

bool EItemsNotDone::Contains(const std::string& pPath) const {
  return std::ranges::any_of(fItems, [&pPath](const TItemNotDone& pItem) { return pItem.Path == pPath; });
}

std::string ReasonOf(const std::exception_ptr& pError) {
  try {
    std::rethrow_exception(pError);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return Translate("an unknown error");
  }
}

}  // namespace qel
