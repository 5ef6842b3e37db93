#pragma once
// The NTFS volumes of virtual disk images, listed from an index root read
// from the image in place: the volume's path is mapped to its partition of
// the image (process-wide, for as long as the program runs), so that the
// volume layer and the index root read it like any unmounted volume.

#include <memory>
#include <string>

#include "model/HierarchicalEnumerator.h"

namespace qel {

// A filled index root over the partition, listed from its root folder.
[[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> ListVirtualDiskNtfsVolume(
    const std::string& pVolumePath, const std::string& pSource, const THierarchicalEnumeratorOptions& pOptions);

// Installs ListVirtualDiskNtfsVolume in the virtual-disk enumerator's slot.
void InstallVirtualDiskVolumeLister();

}  // namespace qel
