#include "ntfs/roots/MftEnumeratorRegistrations.h"

#include <atomic>
#include <typeinfo>

#include "core/Object.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/ZipEnumerator.h"
#include "ntfs/roots/MixedFileSystemEnumerator.h"
#include "ntfs/roots/VirtualDiskVolumes.h"

namespace qel {

void RegisterMftEnumerators() {
  static std::atomic<bool> registered{false};
  if (registered.exchange(true)) return;
  // In front of every class registered before except the archive class: a
  // path into an archive on an indexed volume is read by the archive's
  // enumerator, every other local path of such a volume by the index.
  THierarchicalEnumeratorFactory::RegisterEnumeratorAfter(THierarchicalEnumeratorClass::Of<TMixedFileSystemEnumerator>(),
                                                          ShortTypeName(typeid(TZipEnumerator)));
  InstallVirtualDiskVolumeLister();
}

}  // namespace qel
