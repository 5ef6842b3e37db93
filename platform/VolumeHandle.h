#pragma once
// A read-only handle on a volume source, a block device or an image file, or
// a partition inside a disk image (a source text of DiskPartitionSource,
// DiskImage.h): the counterpart of a Windows volume handle. Failures come back as the
// program's error numbers (OsError.h), as the Windows calls would report them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/OsError.h"

namespace qel::platform {

class TDiskImage;

// How the caller will read, so that the system can read ahead.
enum class TVolumeAccess { Random, Sequential };

class TVolumeHandle {
 public:
  // An invalid handle; Error() is ERROR_INVALID_HANDLE.
  TVolumeHandle() = default;
  // Opens the source for reading; check IsValid and Error. A partition source
  // whose image cannot be opened reports the image's error; one that names
  // no partition of the image ERROR_FILE_NOT_FOUND.
  static TVolumeHandle Open(const std::string& source, TVolumeAccess access = TVolumeAccess::Random);
  // An invalid handle that reports error.
  static TVolumeHandle Invalid(std::uint32_t error);

  TVolumeHandle(TVolumeHandle&& other) noexcept;
  TVolumeHandle& operator=(TVolumeHandle&& other) noexcept;
  TVolumeHandle(const TVolumeHandle&) = delete;
  TVolumeHandle& operator=(const TVolumeHandle&) = delete;
  ~TVolumeHandle();

  [[nodiscard]] bool IsValid() const noexcept { return fDescriptor >= 0 || fImage != nullptr; }
  // Why opening failed; ERROR_SUCCESS for a valid handle.
  [[nodiscard]] std::uint32_t Error() const noexcept { return fError; }
  [[nodiscard]] const std::string& Source() const noexcept { return fSource; }

  // Fills the buffer from the byte offset on. Answers ERROR_SUCCESS, or the
  // error of the failed read (the buffer's content is then undefined); a
  // source that ends before the buffer is full answers ERROR_HANDLE_EOF, the
  // bytes beyond its end set to zeros (an image cut short is no intact
  // volume). A partition reads as a volume of its own: offset 0 is its first
  // byte, and its end is the end of its table entry or of the image,
  // whichever comes first.
  [[nodiscard]] std::uint32_t ReadAt(std::int64_t offset, std::span<std::byte> buffer) const noexcept;

 private:
  void Close() noexcept;
  void OpenPartition(const std::string& image, int partition);

  int fDescriptor = -1;
  // A partition of a disk image: the image, shared with every handle moved
  // from this one, and where the partition lies on its disk.
  std::shared_ptr<const TDiskImage> fImage;
  std::int64_t fImageOffset = 0;
  std::int64_t fImageLength = 0;
  std::uint32_t fError = winerror::ERROR_INVALID_HANDLE;
  std::string fSource;
};

// Fills the buffer from the descriptor's byte offset on: ERROR_SUCCESS, the
// error of the failed read, or ERROR_HANDLE_EOF when the file ends first
// (the bytes beyond its end set to zeros).
[[nodiscard]] std::uint32_t ReadDescriptorAt(int descriptor, std::int64_t offset, std::span<std::byte> buffer) noexcept;

}  // namespace qel::platform
