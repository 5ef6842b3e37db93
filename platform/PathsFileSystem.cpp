#include "platform/PathsFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/OsError.h"

namespace qel::platform {

TPathKind GetPathKind(std::string_view path) {
  struct stat status {};
  if (path.empty() || ::stat(std::string(path).c_str(), &status) != 0) return TPathKind::Missing;
  if (S_ISDIR(status.st_mode)) return TPathKind::Folder;
  if (S_ISREG(status.st_mode)) return TPathKind::File;
  return TPathKind::Other;
}

bool IsSymbolicLink(std::string_view path) {
  struct stat status {};
  return !path.empty() && ::lstat(std::string(path).c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::uint32_t CreateSingleFolder(std::string_view path) {
  if (::mkdir(std::string(path).c_str(), 0777) == 0) return winerror::ERROR_SUCCESS;
  const int error = errno;
  if (error == EEXIST) return winerror::ERROR_ALREADY_EXISTS;
  return WinErrorFromErrno(error);
}

std::optional<std::string> ReadFileStart(std::string_view path, std::size_t maxBytes) {
  const int descriptor = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  std::string data(maxBytes, '\0');
  std::size_t filled = 0;
  bool failed = false;
  while (filled < maxBytes) {
    const ssize_t got = ::read(descriptor, data.data() + filled, maxBytes - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(descriptor);
  if (failed) return std::nullopt;
  data.resize(filled);
  return data;
}

}  // namespace qel::platform
