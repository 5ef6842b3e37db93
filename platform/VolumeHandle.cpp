#include "platform/VolumeHandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "platform/OsError.h"

namespace qel::platform {

TVolumeHandle TVolumeHandle::Open(const std::string& source, TVolumeAccess access) {
  TVolumeHandle handle;
  handle.fSource = source;
  if (source.empty()) {
    handle.fError = winerror::ERROR_INVALID_PARAMETER;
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
  if (access == TVolumeAccess::Sequential) (void)::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  handle.fDescriptor = descriptor;
  handle.fError = winerror::ERROR_SUCCESS;
  return handle;
}

TVolumeHandle TVolumeHandle::Invalid(std::uint32_t error) {
  TVolumeHandle handle;
  handle.fError = error;
  return handle;
}

TVolumeHandle::TVolumeHandle(TVolumeHandle&& other) noexcept
    : fDescriptor(std::exchange(other.fDescriptor, -1)),
      fError(std::exchange(other.fError, winerror::ERROR_INVALID_HANDLE)),
      fSource(std::move(other.fSource)) {}

TVolumeHandle& TVolumeHandle::operator=(TVolumeHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fDescriptor = std::exchange(other.fDescriptor, -1);
    fError = std::exchange(other.fError, winerror::ERROR_INVALID_HANDLE);
    fSource = std::move(other.fSource);
  }
  return *this;
}

TVolumeHandle::~TVolumeHandle() { Close(); }

void TVolumeHandle::Close() noexcept {
  if (fDescriptor >= 0) ::close(fDescriptor);
  fDescriptor = -1;
}

std::uint32_t TVolumeHandle::ReadAt(std::int64_t offset, std::span<std::byte> buffer) const noexcept {
  if (fDescriptor < 0) return winerror::ERROR_INVALID_HANDLE;
  if (offset < 0) return winerror::ERROR_NEGATIVE_SEEK;
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = ::pread(fDescriptor, buffer.data() + done, buffer.size() - done,
                                static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (got > 0) {
      done += static_cast<std::size_t>(got);
    } else if (got == 0) {
      std::memset(buffer.data() + done, 0, buffer.size() - done);
      break;
    } else if (errno != EINTR) {
      return LastOSError();
    }
  }
  return winerror::ERROR_SUCCESS;
}

}  // namespace qel::platform
