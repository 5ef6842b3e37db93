#pragma once
// Orders result objects by path in natural order (digit runs by their
// value, case ignored) so that every folder comes directly before what it
// holds: file operations sort their items this way.

#include <memory>
#include <string>

#include "core/Core.h"
#include "core/containers/Comparer.h"
#include "core/threading/ThreadingTypes.h"
#include "model/search/SearchInterfaces.h"

namespace qel {

class TSubfolderComparer : public TInterfacedObject, public virtual IComparer<PHierarchicalObject> {
 public:
  // pCancellationToken may be empty.
  explicit TSubfolderComparer(std::shared_ptr<ICancellationIndicator> pCancellationToken = nullptr);

  // 1 without comparing once the indicator reports a cancel, so that a
  // cancelled sort ends quickly (its order then means nothing).
  [[nodiscard]] int Compare(const PHierarchicalObject& Left, const PHierarchicalObject& Right) const override;

  // The displayed path with a trailing delimiter, so that a folder's key is
  // a prefix of the keys of its contents. An item of a root keeps an empty
  // path empty; an item without root gets "/" for it.
  [[nodiscard]] static std::string PathKey(const IHierarchicalObject& pObject);

 private:
  const std::shared_ptr<ICancellationIndicator> fCancellationToken;
};

}  // namespace qel
