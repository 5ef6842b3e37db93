/*
 * Opens a path, or a partition inside a disk image, and reads from it at given offsets. A valid
 * handle rests on one of two things: a descriptor that it owns and closes, or a shared image with
 * the partition's place in it, and ReadAt branches on which. Failures stay in the handle as an
 * error number, so callers test the handle after opening.
 */
#include "platform/VolumeHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/DiskImage.h"
#include "platform/OsError.h"
#include "platform/PartitionTable.h"

namespace qel::platform {

TVolumeHandle TVolumeHandle::Open(const std::string& source, TVolumeAccess access) {
  TVolumeHandle handle;
  handle.fSource = source;
  if (source.empty()) {
    handle.fError = winerror::ERROR_INVALID_PARAMETER;
    return handle;
  }
  std::string image;
  int partition = 0;
  // Text that parses as a partition source is not tried as a plain path, even when its image fails
  // to open.
  if (ParseDiskPartitionSource(source, image, partition)) {
    handle.OpenPartition(image, partition);
    return handle;
  }
  int descriptor;
  do {
    descriptor = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    handle.fError = LastOSError();
    return handle;
  }
  // This is only a hint to the kernel: its failure is ignored, as reads give the same bytes
  // without it.
  if (access == TVolumeAccess::Sequential) (void)::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  handle.fDescriptor = descriptor;
  handle.fError = winerror::ERROR_SUCCESS;
  return handle;
}

// The image and the partition's place are stored only after opening, table read and search have
// all succeeded. An early return leaves fImage null, so IsValid stays false and fError tells why.
void TVolumeHandle::OpenPartition(const std::string& image, int partition) {
  TDiskImageError openError;
  auto disk = TDiskImage::Open(image, TDiskImageFormat::Any, openError);
  if (!disk) {
    fError = openError.Code;
    return;
  }
  std::vector<TDiskPartition> partitions;
  const auto readDisk = [&disk](std::int64_t offset, std::span<std::byte> buffer) {
    return disk->ReadAt(offset, buffer);
  };
  if (const auto error = ReadPartitionTable(readDisk, disk->Size(), partitions); error != winerror::ERROR_SUCCESS) {
    fError = error;
    return;
  }
  const auto found = std::find_if(partitions.begin(), partitions.end(),
                                  [partition](const TDiskPartition& entry) { return entry.Number == partition; });
  if (found == partitions.end()) {
    fError = winerror::ERROR_FILE_NOT_FOUND;
    return;
  }
  fImage = std::move(disk);
  fImageOffset = found->Offset;
  fImageLength = found->Length;
  fError = winerror::ERROR_SUCCESS;
}

TVolumeHandle TVolumeHandle::Invalid(std::uint32_t error) {
  TVolumeHandle handle;
  handle.fError = error;
  return handle;
}

// The source gives up its descriptor, or both destructors would close the same number. It is left
// invalid, with ERROR_INVALID_HANDLE.
TVolumeHandle::TVolumeHandle(TVolumeHandle&& other) noexcept
    : fDescriptor(std::exchange(other.fDescriptor, -1)),
      fImage(std::move(other.fImage)),
      fImageOffset(other.fImageOffset),
      fImageLength(other.fImageLength),
      fError(std::exchange(other.fError, winerror::ERROR_INVALID_HANDLE)),
      fSource(std::move(other.fSource)) {}

TVolumeHandle& TVolumeHandle::operator=(TVolumeHandle&& other) noexcept {
  if (this != &other) {
    // Without this the descriptor held so far would leak; the self check keeps a handle from
    // closing its own.
    Close();
    fDescriptor = std::exchange(other.fDescriptor, -1);
    fImage = std::move(other.fImage);
    fImageOffset = other.fImageOffset;
    fImageLength = other.fImageLength;
    fError = std::exchange(other.fError, winerror::ERROR_INVALID_HANDLE);
    fSource = std::move(other.fSource);
  }
  return *this;
}

TVolumeHandle::~TVolumeHandle() { Close(); }

void TVolumeHandle::Close() noexcept {
  if (fDescriptor >= 0) ::close(fDescriptor);
  fDescriptor = -1;
  fImage.reset();
}

std::uint32_t TVolumeHandle::ReadAt(std::int64_t offset, std::span<std::byte> buffer) const noexcept {
  if (!IsValid()) return winerror::ERROR_INVALID_HANDLE;
  if (offset < 0) return winerror::ERROR_NEGATIVE_SEEK;
  if (fImage) {
    // The partition ends where its table entry says, or earlier where the
    // image was cut short.
    const std::int64_t end = std::min(fImageLength, fImage->Size() - fImageOffset);
    const std::int64_t inside = offset >= end ? 0 : end - offset;
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::int64_t>(inside, static_cast<std::int64_t>(buffer.size())));
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(wanted), buffer.end(), std::byte{0});
    if (wanted > 0) {
      if (const auto error = fImage->ReadAt(fImageOffset + offset, buffer.first(wanted));
          error != winerror::ERROR_SUCCESS)
        return error;
    }
    return wanted < buffer.size() ? winerror::ERROR_HANDLE_EOF : winerror::ERROR_SUCCESS;
  }
  return ReadDescriptorAt(fDescriptor, offset, buffer);
}

// pread may return fewer bytes than asked for, so the loop goes on after those it has; a call
// broken off by a signal is repeated. The descriptor's file position is neither used nor moved, so
// threads can share one descriptor. An empty buffer succeeds without a read.
std::uint32_t ReadDescriptorAt(int descriptor, std::int64_t offset, std::span<std::byte> buffer) noexcept {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::pread(descriptor, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      // The source ends before the buffer does: what it does not hold is
      // missing, not zeros.
      std::memset(buffer.data() + done, 0, buffer.size() - done);
      return winerror::ERROR_HANDLE_EOF;
    } else if (errno != EINTR) {
      return LastOSError();
    }
  }
  return winerror::ERROR_SUCCESS;
}

}  // namespace qel::platform
