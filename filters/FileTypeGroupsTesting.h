#pragma once
// Test support: file-type groups served as the current groups through the
// service container, for as long as the scope lives.

#include <memory>
#include <utility>

#include "core/Core.h"
#include "filters/FileTypeGroups.h"
#include "options/locator/ServiceLocator.h"

namespace qel::testing {

// Registers a provider of the given groups as the default provider; at the
// end the registration is replaced by one that provides nothing, so that
// CurrentFileTypeGroups answers none again. Not for tests that run at once.
class TScopedFileTypeGroupsProvider {
 public:
  explicit TScopedFileTypeGroupsProvider(std::shared_ptr<IFileTypeGroups> groups) {
    auto provider = New<TFixedFileTypeGroupsProvider>(std::move(groups));
    TQelGlobalContainer::RegisterType<IFileTypeGroupsProvider, TFixedFileTypeGroupsProvider>().DelegateTo(
        [provider]() -> std::shared_ptr<IFileTypeGroupsProvider> { return provider; });
    TQelGlobalContainer::Build();
  }
  ~TScopedFileTypeGroupsProvider() {
    TQelGlobalContainer::RegisterType<IFileTypeGroupsProvider, TFixedFileTypeGroupsProvider>().DelegateTo(
        []() -> std::shared_ptr<IFileTypeGroupsProvider> { return nullptr; });
    TQelGlobalContainer::Build();
  }
  TScopedFileTypeGroupsProvider(const TScopedFileTypeGroupsProvider&) = delete;
  TScopedFileTypeGroupsProvider& operator=(const TScopedFileTypeGroupsProvider&) = delete;

 private:
  class TFixedFileTypeGroupsProvider : public TInterfacedObject, public virtual IFileTypeGroupsProvider {
   public:
    explicit TFixedFileTypeGroupsProvider(std::shared_ptr<IFileTypeGroups> groups) : fGroups(std::move(groups)) {}
    [[nodiscard]] std::shared_ptr<IFileTypeGroups> GetFileTypeGroups() override { return fGroups; }

   private:
    std::shared_ptr<IFileTypeGroups> fGroups;
  };
};

}  // namespace qel::testing
