/*
 * Maps a partition of a disk image to a volume path and lists it through the index enumerator; the
 * installed hook lets the virtual-disk enumerator do so for its NTFS volumes.
 */
#include "ntfs/roots/VirtualDiskVolumes.h"

#include "core/Core.h"
#include "enumerators/VirtualDiskEnumerator.h"
#include "ntfs/roots/HierarchicalMftEnumerator.h"
#include "platform/VolumeSource.h"

namespace qel {

std::shared_ptr<IHierarchicalEnumerator> ListVirtualDiskNtfsVolume(const std::string& pVolumePath,
                                                                   const std::string& pSource,
                                                                   const THierarchicalEnumeratorOptions& pOptions) {
  // Mapping comes first, because the enumerator made next reads the volume through this path.
  platform::MapVolumeImage(pVolumePath, pSource);
  return New<THierarchicalMftEnumerator>(pVolumePath, pOptions);
}

void InstallVirtualDiskVolumeLister() { SetVirtualDiskNtfsVolumeLister(&ListVirtualDiskNtfsVolume); }

}  // namespace qel
