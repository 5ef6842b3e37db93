/*
 * Maps the two search interfaces to singleton classes in the global container, guarded by an
 * atomic flag.
 */
#include "ntfs/search/MftSearchServices.h"

#include <atomic>

#include "model/search/SearchInterfaces.h"
#include "ntfs/search/MftSearch.h"
#include "ntfs/search/MftSearchContainer.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

void RegisterMftSearchServices() {
  static std::atomic<bool> registered{false};
  // exchange returns the old value, so even with concurrent callers just one sees false and
  // registers.
  if (registered.exchange(true)) return;
  TQelGlobalContainer::RegisterType<ISearch, TMftSearch>().AsSingleton();
  TQelGlobalContainer::RegisterType<ISearchContainer, TMftSearchContainer>().AsSingleton();
}

}  // namespace qel
