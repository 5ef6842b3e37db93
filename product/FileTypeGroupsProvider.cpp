#include "product/FileTypeGroupsProvider.h"

#include <algorithm>

#include "options/locator/ServiceLocator.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {

std::shared_ptr<IFileTypeGroups> TDSMFileTypeGroupsProvider::GetFileTypeGroups() {
  return TQELDiskSpaceGlobalOptions::Instance().GetFileTypes();
}

void RegisterFileTypeGroupsProvider() {
  TQelGlobalContainer::RegisterType<IFileTypeGroupsProvider, TDSMFileTypeGroupsProvider>();
}

void SortFileTypeGroupsWhenUnordered(IFileTypeGroups& pGroups, const IFileTypeGroupComparer& pComparer) {
  // Sorting moves the entries even when they are in order already.
  const TFileTypeGroupArray groups = pGroups.ToArray();
  const bool ordered = std::is_sorted(groups.begin(), groups.end(), [&pComparer](const auto& left, const auto& right) {
    return pComparer.Compare(*left, *right) < 0;
  });
  if (!ordered) pGroups.Sort();
}

namespace {

// Registered while the program's units initialise, before the container is built.
[[maybe_unused]] const bool kDsmFileTypeGroupsProviderRegistered = [] {
  RegisterFileTypeGroupsProvider();
  return true;
}();

}  // namespace

}  // namespace qel
