#include "ntfs/roots/MftEnumeratorRegistrations.h"

#include <atomic>

#include "enumerators/EnumeratorFactory.h"
#include "ntfs/roots/MixedFileSystemEnumerator.h"
#include "ntfs/roots/VirtualDiskVolumes.h"

namespace qel {

void RegisterMftEnumerators() {
  static std::atomic<bool> registered{false};
  if (registered.exchange(true)) return;
  // High priority: in front of every class registered before.
  THierarchicalEnumeratorFactory::RegisterEnumerator<TMixedFileSystemEnumerator>(true);
  InstallVirtualDiskVolumeLister();
}

}  // namespace qel
