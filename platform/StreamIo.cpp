#include "platform/StreamIo.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/OsError.h"

namespace qel::platform {

namespace {
std::uint32_t LastError() noexcept { return WinErrorFromErrno(errno); }
}  // namespace

int TStreamIo::Open(const std::string& path, TStreamAccess access, TStreamDisposition disposition,
                    std::uint32_t& error) noexcept {
  int flags = O_CLOEXEC;
  switch (access) {
    case TStreamAccess::Read: flags |= O_RDONLY; break;
    case TStreamAccess::Write: flags |= O_WRONLY; break;
    case TStreamAccess::ReadWrite: flags |= O_RDWR; break;
  }
  if (disposition == TStreamDisposition::CreateAlways) flags |= O_CREAT | O_TRUNC;
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) {
    error = LastError();
    return -1;
  }
  // A folder opens for reading on Linux; a file stream cannot use it.
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(descriptor);
    error = winerror::ERROR_ACCESS_DENIED;
    return -1;
  }
  error = winerror::ERROR_SUCCESS;
  return descriptor;
}

void TStreamIo::Close(int descriptor) noexcept {
  if (descriptor >= 0) ::close(descriptor);
}

std::uint32_t TStreamIo::Read(int descriptor, void* buffer, std::size_t count, std::size_t& done) noexcept {
  done = 0;
  for (;;) {
    const ssize_t got = ::read(descriptor, buffer, count);
    if (got >= 0) {
      done = static_cast<std::size_t>(got);
      return winerror::ERROR_SUCCESS;
    }
    if (errno != EINTR) return LastError();
  }
}

std::uint32_t TStreamIo::Write(int descriptor, const void* buffer, std::size_t count, std::size_t& done) noexcept {
  done = 0;
  const auto* bytes = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t put = ::write(descriptor, bytes + done, count - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    if (put == 0) return winerror::ERROR_WRITE_FAULT;
    done += static_cast<std::size_t>(put);
  }
  return winerror::ERROR_SUCCESS;
}

std::uint32_t TStreamIo::Seek(int descriptor, std::int64_t offset, TStreamOrigin origin,
                              std::int64_t& position) noexcept {
  const int whence = origin == TStreamOrigin::Begin ? SEEK_SET : origin == TStreamOrigin::Current ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(descriptor, static_cast<off_t>(offset), whence);
  if (result < 0) return errno == EINVAL ? winerror::ERROR_NEGATIVE_SEEK : LastError();
  position = static_cast<std::int64_t>(result);
  return winerror::ERROR_SUCCESS;
}

std::uint32_t TStreamIo::Size(int descriptor, std::int64_t& size) noexcept {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return LastError();
  size = static_cast<std::int64_t>(info.st_size);
  return winerror::ERROR_SUCCESS;
}

std::uint32_t TStreamIo::Resize(int descriptor, std::int64_t size) noexcept {
  int result;
  do {
    result = ::ftruncate(descriptor, static_cast<off_t>(size));
  } while (result != 0 && errno == EINTR);
  return result == 0 ? winerror::ERROR_SUCCESS : LastError();
}

}  // namespace qel::platform
