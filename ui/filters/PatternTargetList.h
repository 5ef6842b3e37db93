#pragma once
// The targets a pattern manager offers in its rows' "Match Against" boxes:
// one list shared by the manager and all its rows, so that a target added
// for one row (a custom column, a pattern's own target) is offered by all.

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "columns/ShellColumnId.h"

namespace qel {

class TPatternTargetList {
 public:
  using TChangedEvent = std::function<void(const TShellColumnId& target)>;

  [[nodiscard]] const std::vector<TShellColumnId>& Items() const noexcept { return fItems; }
  [[nodiscard]] bool Contains(const TShellColumnId& target) const;
  // Appends a target the list lacks and tells every listener.
  void Add(const TShellColumnId& target);
  // Replaces the list without telling the listeners (the rows are rebuilt).
  void Assign(std::vector<TShellColumnId> targets) { fItems = std::move(targets); }

  [[nodiscard]] std::size_t Listen(TChangedEvent handler);
  void StopListening(std::size_t id) { fListeners.erase(id); }

 private:
  std::vector<TShellColumnId> fItems;
  std::map<std::size_t, TChangedEvent> fListeners;
  std::size_t fNextId = 1;
};

}  // namespace qel
