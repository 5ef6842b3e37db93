#pragma once
// The outcome of a command on several items that did some and not others:
// the items it could not do, each with why. Raised once every item has been
// tried, so that the caller can tell the done items from the others (a list
// keeps the rows of items that are still there) and the user reads which
// ones were left and why.

#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "core/Exceptions.h"

namespace qel {

// Items named in the message; the rest are counted.
inline constexpr std::size_t kMaxNamedItemsNotDone = 10;

struct TItemNotDone {
  std::string Path;
  std::string Reason;
};

class EItemsNotDone : public Exception {
 public:
  // pHeading says what was not done ("2 of 5 items could not be pasted into
  // ..."); the message adds one line per item ("path: reason") up to
  // kMaxNamedItemsNotDone, then how many more there are.
  EItemsNotDone(const std::string& pHeading, std::vector<TItemNotDone> pItems);

  [[nodiscard]] const std::vector<TItemNotDone>& Items() const noexcept { return fItems; }
  // Whether the path is among the items not done (by its text).
  [[nodiscard]] bool Contains(const std::string& pPath) const;

 private:
  std::vector<TItemNotDone> fItems;
};

// The reason an exception gives, for one line of EItemsNotDone.
[[nodiscard]] std::string ReasonOf(const std::exception_ptr& pError);

}  // namespace qel
