#pragma once
// Enumerators that show only some of the wrapped enumerator's items: the
// filter base, and the file filter that a scan path's trailing mask
// (/data/*.txt) puts around the enumerator of its folder.

#include <memory>

#include "enumerators/NestedEnumerator.h"
#include "filters/PatternMatchingEx.h"

namespace qel {

class TBaseFilterEnumerator : public TBaseNestedHierarchicalEnumerator {
 public:
  using TBaseNestedHierarchicalEnumerator::TBaseNestedHierarchicalEnumerator;

  // On to the next item that Accept takes; rejected items are skipped in a
  // loop, however many there are.
  bool Next() override;
  // The wrapped enumerator's child as it is: the filter applies to the items
  // of the scanned folder only, not to its subfolders' contents.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

 protected:
  // Whether the wrapped enumerator's current item is shown.
  [[nodiscard]] virtual bool Accept() const = 0;
};

// Shows the items that pass a pattern list.
class TFileFilterEnumerator : public TBaseFilterEnumerator {
 public:
  // Raises EArgumentNilException without an enumerator or pattern list.
  TFileFilterEnumerator(std::shared_ptr<IHierarchicalEnumerator> hierarchicalEnumerator,
                        std::shared_ptr<IPatterns> patterns);

  [[nodiscard]] const std::shared_ptr<IPatterns>& GetPatterns() const noexcept { return fPatterns; }

 protected:
  [[nodiscard]] bool Accept() const override;

 private:
  const std::shared_ptr<IPatterns> fPatterns;
};

}  // namespace qel
