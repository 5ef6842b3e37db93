#include "platform/DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

// struct linux_dirent64: d_ino (8), d_off (8), d_reclen (2), d_type (1), d_name.
constexpr std::size_t kDirentInodeOffset = 0;
constexpr std::size_t kDirentLengthOffset = 16;
constexpr std::size_t kDirentTypeOffset = 18;
constexpr std::size_t kDirentNameOffset = 19;

TDirectoryEntryType DirectoryEntryTypeOf(unsigned char type) noexcept {
  switch (type) {
    case DT_FIFO: return TDirectoryEntryType::Fifo;
    case DT_CHR: return TDirectoryEntryType::CharacterDevice;
    case DT_DIR: return TDirectoryEntryType::Folder;
    case DT_BLK: return TDirectoryEntryType::BlockDevice;
    case DT_REG: return TDirectoryEntryType::Regular;
    case DT_LNK: return TDirectoryEntryType::SymbolicLink;
    case DT_SOCK: return TDirectoryEntryType::Socket;
    default: return TDirectoryEntryType::Unknown;
  }
}

bool IsDirectoryDotEntry(std::string_view name) noexcept { return name == "." || name == ".."; }

// The longest path that one open call takes (PATH_MAX counts the final NUL).
constexpr std::size_t kOpenPathBytes = PATH_MAX - 1;

int OpenFolderAt(int folder, const std::string& name, int flags) noexcept {
  int handle;
  do {
    handle = ::openat(folder, name.c_str(), flags);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

// Opens a path too long for one open call: its first stretch of components,
// then each further stretch relative to the folder opened before, so a
// folder at any depth opens with at most two descriptors held at a time.
// The folders on the way are opened with O_PATH, which, like the resolution
// of a path, asks only for search permission. -1 with errno on failure.
int OpenFolderInStretches(std::string_view path, int flags) noexcept {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  int folder = AT_FDCWD;
  for (;;) {
    const bool last = path.size() <= kOpenPathBytes;
    const std::size_t length = last ? path.size() : path.rfind('/', kOpenPathBytes);
    int handle = -1;
    if (length == 0 || length == std::string_view::npos) {
      errno = ENAMETOOLONG;  // a single name longer than any file system allows
    } else {
      handle = OpenFolderAt(folder, std::string(path.substr(0, length)),
                            last ? flags : O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    const int error = errno;
    if (folder != AT_FDCWD) ::close(folder);
    errno = error;
    if (handle < 0 || last) return handle;
    folder = handle;
    // The rest is relative to the folder: without its leading delimiters.
    path.remove_prefix(length);
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  }
}

// Opens a folder by path, also one longer than one open call takes.
int OpenFolderPath(const std::string& path, int flags) noexcept {
  const int handle = OpenFolderAt(AT_FDCWD, path, flags);
  if (handle >= 0 || errno != ENAMETOOLONG || path.size() <= kOpenPathBytes) return handle;
  return OpenFolderInStretches(path, flags);
}

}  // namespace

TDirectoryHandle::TDirectoryHandle(TDirectoryHandle&& other) noexcept
    : fHandle(std::exchange(other.fHandle, -1)) {}

TDirectoryHandle& TDirectoryHandle::operator=(TDirectoryHandle&& other) noexcept {
  if (this != &other) {
    Close();
    fHandle = std::exchange(other.fHandle, -1);
  }
  return *this;
}

TDirectoryHandle::~TDirectoryHandle() { Close(); }

std::uint32_t TDirectoryHandle::Open(std::string_view path, bool followLinks) {
  Close();
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  const int handle = OpenFolderPath(std::string(path), flags);
  if (handle < 0) return LastOSError();
  fHandle = handle;
  return ERROR_SUCCESS;
}

std::uint32_t TDirectoryHandle::OpenAt(int folderHandle, std::string_view name) {
  Close();
  if (folderHandle < 0) return ERROR_INVALID_HANDLE;
  if (name.empty() || name.find('/') != std::string_view::npos) return ERROR_INVALID_NAME;
  const int handle = OpenFolderAt(folderHandle, std::string(name), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (handle < 0) {
    // A link (O_NOFOLLOW) is no folder here, as a file is.
    if (errno == ELOOP) return ERROR_PATH_NOT_FOUND;
    return LastOSError();
  }
  fHandle = handle;
  return ERROR_SUCCESS;
}

void TDirectoryHandle::Close() noexcept {
  // close is not retried on EINTR: Linux has released the descriptor anyway.
  if (fHandle >= 0) ::close(std::exchange(fHandle, -1));
}

namespace {

// The buffer of the last reader that ended on this thread: a walk makes a
// reader for every folder, mostly one after the other on the same thread,
// and taking the buffer over spares an allocation and fresh pages per folder.
thread_local std::unique_ptr<std::uint64_t[]> tSpareReaderBuffer;

std::unique_ptr<std::uint64_t[]> TakeReaderBuffer() {
  if (tSpareReaderBuffer) return std::move(tSpareReaderBuffer);
  // Not zeroed: only what getdents64 wrote is read.
  return std::make_unique_for_overwrite<std::uint64_t[]>(TDirectoryReader::kBufferBytes / sizeof(std::uint64_t));
}

}  // namespace

TDirectoryReader::TDirectoryReader(int folderHandle) : fHandle(folderHandle), fBuffer(TakeReaderBuffer()) {}

TDirectoryReader::~TDirectoryReader() {
  if (!tSpareReaderBuffer) tSpareReaderBuffer = std::move(fBuffer);
}

std::uint32_t TDirectoryReader::Fill() {
  fPosition = 0;
  fUsed = 0;
  if (fHandle < 0) return ERROR_INVALID_HANDLE;
  long got;
  do {
    got = ::syscall(SYS_getdents64, fHandle, fBuffer.get(), kBufferBytes);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return LastOSError();
  if (got == 0) {
    fAtEnd = true;
    return ERROR_NO_MORE_FILES;
  }
  fUsed = static_cast<std::size_t>(got);
  ++fFillCount;
  return ERROR_SUCCESS;
}

std::uint32_t TDirectoryReader::Next(TDirectoryEntry& entry) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(fBuffer.get());
  for (;;) {
    if (fAtEnd) return ERROR_NO_MORE_FILES;
    if (fPosition >= fUsed) {
      if (const std::uint32_t error = Fill(); error != ERROR_SUCCESS) return error;
    }
    const unsigned char* record = bytes + fPosition;
    std::uint16_t length = 0;
    std::memcpy(&length, record + kDirentLengthOffset, sizeof length);
    if (length <= kDirentNameOffset || length > fUsed - fPosition) {
      fAtEnd = true;  // a record the kernel never writes: stop rather than read past it
      return ERROR_INVALID_DATA;
    }
    fPosition += length;
    const auto* name = reinterpret_cast<const char*>(record + kDirentNameOffset);
    const std::string_view nameView(name, ::strnlen(name, length - kDirentNameOffset));
    if (IsDirectoryDotEntry(nameView)) continue;
    entry.Name.assign(nameView);
    std::memcpy(&entry.Inode, record + kDirentInodeOffset, sizeof entry.Inode);
    entry.Type = DirectoryEntryTypeOf(record[kDirentTypeOffset]);
    return ERROR_SUCCESS;
  }
}

TDirectoryStream::~TDirectoryStream() { Close(); }

std::uint32_t TDirectoryStream::Open(std::string_view path) {
  Close();
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const int handle = OpenFolderPath(std::string(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return LastOSError();
  DIR* stream = ::fdopendir(handle);
  if (stream == nullptr) {
    const std::uint32_t error = LastOSError();
    ::close(handle);
    return error;
  }
  fStream = stream;
  return ERROR_SUCCESS;
}

void TDirectoryStream::Close() noexcept {
  if (fStream != nullptr) ::closedir(static_cast<DIR*>(std::exchange(fStream, nullptr)));
}

int TDirectoryStream::Handle() const noexcept {
  return fStream != nullptr ? ::dirfd(static_cast<DIR*>(fStream)) : -1;
}

std::uint32_t TDirectoryStream::Next(TDirectoryEntry& entry) {
  if (fStream == nullptr) return ERROR_INVALID_HANDLE;
  // readdir tells the end from an error only through errno.
  errno = 0;
  const dirent* record = ::readdir(static_cast<DIR*>(fStream));
  if (record == nullptr) return errno == 0 ? ERROR_NO_MORE_FILES : LastOSError();
  entry.Name.assign(record->d_name);
  entry.Inode = record->d_ino;
  entry.Type = DirectoryEntryTypeOf(record->d_type);
  return ERROR_SUCCESS;
}

}  // namespace qel::platform
