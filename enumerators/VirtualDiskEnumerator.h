#pragma once
// The scan-target enumerator of a virtual disk image. Its items are the
// volumes of a VHD or VHDX image, one per partition, named by the partition
// number: "/data/disk.vhdx/2" is the second partition of /data/disk.vhdx. An
// NTFS volume's content is listed from an index of its master file table,
// read from the image in place; a volume with another file system lists
// nothing and reports one error. An ISO image is listed like an archive.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/files/File.h"
#include "enumerators/VirtualDisk.h"
#include "enumerators/VisualHierarchicalEnumerator.h"

namespace qel {

// Lists an NTFS volume of an image: the volume's path (what GetFullPath of
// the volume item gives) and its source text for the volume layer
// (platform::DiskPartitionSource). The index-root layer installs it; without
// it an NTFS volume lists nothing.
using TVirtualDiskNtfsVolumeLister = std::function<std::shared_ptr<IHierarchicalEnumerator>(
    const std::string& pVolumePath, const std::string& pSource, const THierarchicalEnumeratorOptions& pOptions)>;
// An empty lister brings the default back.
void SetVirtualDiskNtfsVolumeLister(TVirtualDiskNtfsVolumeLister pLister);

class TVirtualDiskEnumerator : public TBaseVisualHierarchicalEnumerator {
 public:
  TVirtualDiskEnumerator(std::string pPath, const THierarchicalEnumeratorOptions& pOptions);

  [[nodiscard]] static std::string ProtocolPrefix() { return "vdisk:"; }
  // With a trailing "/" removed: nil unless the path ends with ".vhd",
  // ".vhdx" or ".iso" (any case) and names no folder. An ISO image gets the
  // enumerator of its content (TIsoImageEnumerator).
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions);
  [[nodiscard]] static std::uint8_t GetDeviceType(std::string_view pFileName) {
    return TVirtualDisk::GetDeviceType(pFileName);
  }

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  [[nodiscard]] std::string GetEnumeratedPath() const override { return fPath; }

  // The first Next opens the image (EOSError "Unable to open virtual disk."
  // when that fails); then one volume per Next.
  bool Next() override;
  // Starts over with the same image.
  void Reset(THierarchicalEnumeratorFlags pFlags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  // The partition number.
  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] bool IsFolder() const override { return true; }
  [[nodiscard]] std::int64_t GetSize() const override { return 0; }
  [[nodiscard]] std::int64_t GetAllocated() const override { return 0; }
  // The times of the image file.
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;

  [[nodiscard]] const std::shared_ptr<TVirtualDisk>& GetVirtualDisk() const noexcept { return fVirtualDisk; }

 private:
  [[nodiscard]] const platform::TDiskPartition& CurrentPartition() const;

  const std::string fPath;
  std::shared_ptr<TVirtualDisk> fVirtualDisk;
  TFileTimes fImageTimes;
  int fPartitionIndex = -1;
};

}  // namespace qel
