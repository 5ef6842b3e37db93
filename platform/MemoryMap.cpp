#include "platform/MemoryMap.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/OsError.h"

namespace qel::platform {

std::uint32_t TMemoryMap::PageSize() noexcept {
  static const std::uint32_t pageSize = [] {
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::uint32_t>(size) : 4096u;
  }();
  return pageSize;
}

std::uint32_t TMemoryMap::CheckMappable(int descriptor) noexcept {
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0) return WinErrorFromErrno(errno);
  if ((flags & O_ACCMODE) == O_WRONLY) return WinErrorFromErrno(EACCES);
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return WinErrorFromErrno(errno);
  // mmap refuses a zero length with EINVAL; an empty file has nothing to map.
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return WinErrorFromErrno(EINVAL);
  return winerror::ERROR_SUCCESS;
}

std::uint32_t TMemoryMap::MapReadOnly(int descriptor, std::int64_t offset, std::size_t length,
                                      const std::byte*& view) noexcept {
  view = nullptr;
  void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, descriptor, static_cast<off_t>(offset));
  if (mapped == MAP_FAILED) return WinErrorFromErrno(errno);
  ::madvise(mapped, length, MADV_SEQUENTIAL);
  view = static_cast<const std::byte*>(mapped);
  return winerror::ERROR_SUCCESS;
}

std::uint32_t TMemoryMap::Unmap(const std::byte* view, std::size_t length) noexcept {
  if (::munmap(const_cast<std::byte*>(view), length) != 0) return WinErrorFromErrno(errno);
  return winerror::ERROR_SUCCESS;
}

}  // namespace qel::platform
