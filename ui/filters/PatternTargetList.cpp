#include "ui/filters/PatternTargetList.h"

#include <algorithm>

namespace qel {

bool TPatternTargetList::Contains(const TShellColumnId& target) const {
  return std::find(fItems.begin(), fItems.end(), target) != fItems.end();
}

void TPatternTargetList::Add(const TShellColumnId& target) {
  if (Contains(target)) return;
  fItems.push_back(target);
  // A copy: a listener may stop listening while it is told.
  const auto listeners = fListeners;
  for (const auto& [id, handler] : listeners) handler(target);
}

std::size_t TPatternTargetList::Listen(TChangedEvent handler) {
  const std::size_t id = fNextId++;
  fListeners.emplace(id, std::move(handler));
  return id;
}

}  // namespace qel
