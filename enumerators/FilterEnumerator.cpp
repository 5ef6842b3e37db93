#include "enumerators/FilterEnumerator.h"

#include <memory>

#include "core/Exceptions.h"

namespace qel {

bool TBaseFilterEnumerator::Next() {
  while (NestedEnumerator()->Next()) {
    if (Accept()) return true;
  }
  return false;
}

std::shared_ptr<IHierarchicalEnumerator> TBaseFilterEnumerator::GetChildHierarchicalEnumerator() {
  return NestedEnumerator()->GetChildHierarchicalEnumerator();
}

TFileFilterEnumerator::TFileFilterEnumerator(std::shared_ptr<IHierarchicalEnumerator> hierarchicalEnumerator,
                                             std::shared_ptr<IPatterns> patterns)
    : TBaseFilterEnumerator(std::move(hierarchicalEnumerator)), fPatterns(std::move(patterns)) {
  if (!fPatterns) throw EArgumentNilException("patterns");
}

bool TFileFilterEnumerator::Accept() const { return fPatterns->Matches(*NestedEnumerator(), false); }

}  // namespace qel
