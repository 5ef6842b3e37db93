#pragma once
// A disk image read in place, without attaching it to the system: a VHD or
// VHDX image through libvhdi, any other file as a raw disk. Reads at an
// offset may come from several threads at once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

namespace qel::platform {

// What an image file must be to be opened.
enum class TDiskImageFormat { Any, VirtualHardDisk };

// Why an image could not be opened: an error number of OsError.h and the
// system's or libvhdi's text for it.
struct TDiskImageError {
  std::uint32_t Code = 0;
  std::string Text;
};

class TDiskImage {
 public:
  // Opens the image for reading; nil with error filled when that fails. With
  // TDiskImageFormat::VirtualHardDisk a file that is no VHD or VHDX image
  // fails with ERROR_INVALID_DATA.
  [[nodiscard]] static std::shared_ptr<TDiskImage> Open(const std::string& path, TDiskImageFormat format,
                                                        TDiskImageError& error);
  ~TDiskImage();
  TDiskImage(const TDiskImage&) = delete;
  TDiskImage& operator=(const TDiskImage&) = delete;

  [[nodiscard]] const std::string& Path() const noexcept { return fPath; }
  // The size of the disk that the image holds (not of the image file).
  [[nodiscard]] std::int64_t Size() const noexcept { return fSize; }
  [[nodiscard]] bool IsVirtualHardDisk() const noexcept { return fVhdi != nullptr; }

  // Fills the buffer from the disk's byte offset on; bytes beyond the disk's
  // end read as zeros. ERROR_SUCCESS or the error of the failed read.
  [[nodiscard]] std::uint32_t ReadAt(std::int64_t offset, std::span<std::byte> buffer) const noexcept;

 private:
  struct TVhdiFile;
  TDiskImage() = default;

  std::string fPath;
  std::int64_t fSize = 0;
  int fDescriptor = -1;           // a raw image
  std::unique_ptr<TVhdiFile> fVhdi;  // a VHD or VHDX image
  mutable std::mutex fVhdiLock;   // libvhdi keeps one read position per file
};

// The source text of a partition of a disk image, which TVolumeHandle::Open
// reads through the image: "vdisk:" + image path + "/" + partition number.
inline constexpr std::string_view kDiskPartitionSourcePrefix = "vdisk:";
[[nodiscard]] std::string DiskPartitionSource(std::string_view image, int partition);
// Splits a source text made by DiskPartitionSource; false for any other text.
[[nodiscard]] bool ParseDiskPartitionSource(std::string_view source, std::string& image, int& partition);

}  // namespace qel::platform
