#pragma once
// The contract through which every scan target is read: a pull-style
// enumerator over the items of one folder level, its option flags and the
// options record that every enumerator is made with.

#include <memory>

#include "filters/PatternModel.h"
// The option flags (THierarchicalEnumeratorFlags), which the options keep too.
#include "model/ResultModelTypes.h"

namespace qel {

// The items of one folder: Next moves to the next item, whose properties the
// enumerator itself answers (IHierarchicalBase); a folder item opens as a new
// enumerator of the same kind.
class IHierarchicalEnumerator : public virtual IHierarchicalBase {
 public:
  // False when the folder is exhausted.
  virtual bool Next() = 0;
  // Starts over with new flags.
  virtual void Reset(THierarchicalEnumeratorFlags flags) = 0;
  // The enumerator of the current folder item.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() = 0;
};

// What every enumerator is made with: its flags and the enumerator of the
// scan's root folder (empty: the new enumerator is the root itself).
struct THierarchicalEnumeratorOptions {
  THierarchicalEnumeratorFlags Flags;
  std::shared_ptr<IHierarchicalEnumerator> RootEnumerator;

  [[nodiscard]] static THierarchicalEnumeratorOptions Create(THierarchicalEnumeratorFlags flags,
                                                             std::shared_ptr<IHierarchicalEnumerator> rootEnumerator) {
    return {flags, std::move(rootEnumerator)};
  }
  // No flags, no root.
  [[nodiscard]] static THierarchicalEnumeratorOptions Empty() { return {}; }
};

}  // namespace qel
