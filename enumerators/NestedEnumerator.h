#pragma once
// An enumerator that wraps another and passes every question on to it, so
// that a subclass can change one aspect (which items it shows) without
// knowing the wrapped class. Interfaces the wrapper lacks are answered by the
// wrapped enumerator (Supports<I> looks through it).

#include <cstdint>
#include <memory>
#include <string>

#include "columns/VariantMetaDataProvider.h"
#include "core/containers/Enumerable.h"
#include "model/HierarchicalEnumerator.h"
#include "model/ImageProvider.h"

namespace qel {

class TBaseNestedHierarchicalEnumerator : public TBaseVariantMetaDataProvider,
                                          public virtual IHierarchicalEnumerator,
                                          public virtual IEnumerable<std::string>,
                                          public virtual IInterfaceDecorator,
                                          public virtual IImageProvider,
                                          public std::enable_shared_from_this<TBaseNestedHierarchicalEnumerator> {
 public:
  // Raises EArgumentNilException without an enumerator to wrap.
  explicit TBaseNestedHierarchicalEnumerator(std::shared_ptr<IHierarchicalEnumerator> nestedEnumerator);

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override {
    return fNestedEnumerator->GetFormattedString(viewType);
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override {
    return fNestedEnumerator->GetPlainValue(viewType);
  }
  bool Next() override { return fNestedEnumerator->Next(); }
  void Reset(THierarchicalEnumeratorFlags flags) override { fNestedEnumerator->Reset(flags); }
  // The wrapped enumerator's child in a wrapper of this class (WrapChild).
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  [[nodiscard]] std::string GetObjectName() const override { return fNestedEnumerator->GetObjectName(); }
  [[nodiscard]] std::string GetFullPath() const override { return fNestedEnumerator->GetFullPath(); }
  [[nodiscard]] TAttributes GetAttributes() const override { return fNestedEnumerator->GetAttributes(); }
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override { return fNestedEnumerator->GetLastAccessDate(); }
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override { return fNestedEnumerator->GetLastChangeDate(); }
  [[nodiscard]] std::int64_t GetSize() const override { return fNestedEnumerator->GetSize(); }
  [[nodiscard]] std::int64_t GetAllocated() const override { return fNestedEnumerator->GetAllocated(); }
  [[nodiscard]] bool IsFolder() const override { return fNestedEnumerator->IsFolder(); }
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override { return fNestedEnumerator->AdditionalMetaData(); }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return fNestedEnumerator->GetProtocolPrefix(); }
  // The wrapped enumerator's icon; none when it shows none.
  [[nodiscard]] TProvidedImage GetImage(TImageKind kind, int size) const override;

  // The full paths of the items as this wrapper shows them.
  [[nodiscard]] std::shared_ptr<IEnumerator<std::string>> GetEnumerator() override;
  [[nodiscard]] std::shared_ptr<IInterface> GetDecoratedInterface() const override { return fNestedEnumerator; }

 protected:
  [[nodiscard]] const std::shared_ptr<IHierarchicalEnumerator>& NestedEnumerator() const noexcept {
    return fNestedEnumerator;
  }
  // A new wrapper of the same class around a child enumerator; every
  // subclass that can be made from an enumerator alone overrides it.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> WrapChild(
      std::shared_ptr<IHierarchicalEnumerator> child) const;

 private:
  const std::shared_ptr<IHierarchicalEnumerator> fNestedEnumerator;
};

}  // namespace qel
