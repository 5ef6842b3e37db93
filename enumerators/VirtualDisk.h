#pragma once
// A virtual disk image (".vhd", ".vhdx", ".iso") chosen as a scan target. The
// image is read in place: nothing is attached to the system, so no device
// stands for it and nothing stays behind after a scan.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "platform/DiskImage.h"
#include "platform/PartitionTable.h"

namespace qel {

// Windows device types of a disk (by the image's extension).
inline constexpr std::uint8_t kVirtualDiskDeviceTypeCdRom = 2;
inline constexpr std::uint8_t kVirtualDiskDeviceTypeDisk = 7;
inline constexpr std::uint8_t kVirtualDiskDeviceTypeUnknown = 34;
// The device number of an image: no device is attached for it, so it has
// none; this value is never a number of a real drive.
inline constexpr std::uint32_t kVirtualDiskNoDeviceNumber = 0xFFFFFFFF;

// Storage types of an image (by its extension).
enum class TVirtualStorageType : std::uint32_t { Unknown = 0, Iso = 1, Vhd = 2, Vhdx = 3 };

class IVirtualDisk : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::uint8_t GetDeviceType() const = 0;
  [[nodiscard]] virtual std::uint32_t GetDeviceNumber() const = 0;
};

class TVirtualDisk : public TInterfacedObject, public virtual IVirtualDisk {
 public:
  // Records the path, its storage type and its device type; the image is
  // opened in AfterConstruction.
  explicit TVirtualDisk(std::string pPath);
  // Opens the image (a VHD or VHDX image through libvhdi and its partition
  // table; an ISO image as a file). EOSError "Unable to open virtual disk."
  // with the system's or libvhdi's text when that fails.
  void AfterConstruction() override;

  [[nodiscard]] static TVirtualStorageType GetStorageType(std::string_view pFileName);
  // 7 for ".vhd" and ".vhdx", 2 for ".iso", 34 for any other name.
  [[nodiscard]] static std::uint8_t GetDeviceType(std::string_view pFileName);

  [[nodiscard]] std::uint8_t GetDeviceType() const override { return fDeviceType; }
  // kVirtualDiskNoDeviceNumber.
  [[nodiscard]] std::uint32_t GetDeviceNumber() const override { return fDeviceNumber; }

  [[nodiscard]] const std::string& GetPath() const noexcept { return fPath; }
  [[nodiscard]] TVirtualStorageType GetStorageType() const noexcept { return fStorageType; }
  // The partitions of a VHD or VHDX image; none for an ISO image.
  [[nodiscard]] const std::vector<platform::TDiskPartition>& GetPartitions() const noexcept { return fPartitions; }
  // The partition starts with an NTFS boot sector.
  [[nodiscard]] bool IsNtfsPartition(const platform::TDiskPartition& pPartition) const;

 private:
  const std::string fPath;
  const TVirtualStorageType fStorageType;
  const std::uint8_t fDeviceType;
  const std::uint32_t fDeviceNumber = kVirtualDiskNoDeviceNumber;
  std::shared_ptr<platform::TDiskImage> fImage;
  std::vector<platform::TDiskPartition> fPartitions;
};

}  // namespace qel
