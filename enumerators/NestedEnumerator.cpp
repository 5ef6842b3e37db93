/*
 * Keeps a whole tree inside the wrapper: a child that the wrapped enumerator hands out passes
 * through the virtual WrapChild before the caller gets it, so a subclass's change reaches deeper
 * levels only if it overrides that method.
 */
#include "enumerators/NestedEnumerator.h"

#include <memory>

#include "core/Exceptions.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel {

TBaseNestedHierarchicalEnumerator::TBaseNestedHierarchicalEnumerator(
    std::shared_ptr<IHierarchicalEnumerator> nestedEnumerator)
    : fNestedEnumerator(std::move(nestedEnumerator)) {
  // Tests the field because the parameter has been moved from and is null by now.
  if (!fNestedEnumerator) throw EArgumentNilException("nestedEnumerator");
}

std::shared_ptr<IHierarchicalEnumerator> TBaseNestedHierarchicalEnumerator::GetChildHierarchicalEnumerator() {
  auto child = fNestedEnumerator->GetChildHierarchicalEnumerator();
  // An item without a child stays without one; wrapping null would raise EArgumentNilException.
  if (!child) return nullptr;
  return WrapChild(std::move(child));
}

std::shared_ptr<IHierarchicalEnumerator> TBaseNestedHierarchicalEnumerator::WrapChild(
    std::shared_ptr<IHierarchicalEnumerator> child) const {
  return New<TBaseNestedHierarchicalEnumerator>(std::move(child));
}

std::shared_ptr<IEnumerator<std::string>> TBaseNestedHierarchicalEnumerator::GetEnumerator() {
  // shared_from_this needs this object to be owned by a shared_ptr and throws std::bad_weak_ptr
  // otherwise.
  return New<TStringsHierarchicalObjectEnumerator>(std::static_pointer_cast<IHierarchicalEnumerator>(shared_from_this()));
}

TProvidedImage TBaseNestedHierarchicalEnumerator::GetImage(TImageKind kind, int size) const {
  if (const auto provider = Supports<IImageProvider>(fNestedEnumerator)) return provider->GetImage(kind, size);
  return {-1, SystemImageListSizeOfEdge(size)};
}

}  // namespace qel
