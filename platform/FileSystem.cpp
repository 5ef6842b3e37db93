#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/OsError.h"

namespace qel::platform {
namespace {

using namespace winerror;

std::string ToC(std::string_view text) { return std::string(text); }


TFileTimestamp FromStatx(const struct statx_timestamp& time) noexcept {
  return TFileTimestamp{time.tv_sec, time.tv_nsec, true};
}

void FillStatus(const struct statx& data, TFileStatus& status) noexcept {
  status = TFileStatus{};
  status.Mode = data.stx_mode;
  status.LinkCount = data.stx_nlink;
  status.OwnerId = data.stx_uid;
  status.GroupId = data.stx_gid;
  status.Size = data.stx_size;
  status.AllocatedSize = data.stx_blocks * 512;
  status.Inode = data.stx_ino;
  status.Device = (std::uint64_t{data.stx_dev_major} << 32) | data.stx_dev_minor;
  status.AccessTime = FromStatx(data.stx_atime);
  status.ModifyTime = FromStatx(data.stx_mtime);
  status.ChangeTime = FromStatx(data.stx_ctime);
  if (data.stx_mask & STATX_BTIME) status.BirthTime = FromStatx(data.stx_btime);
  status.Compressed = (data.stx_attributes_mask & STATX_ATTR_COMPRESSED) != 0 &&
                      (data.stx_attributes & STATX_ATTR_COMPRESSED) != 0;
  status.Immutable = (data.stx_attributes_mask & STATX_ATTR_IMMUTABLE) != 0 &&
                     (data.stx_attributes & STATX_ATTR_IMMUTABLE) != 0;
#ifdef STATX_ATTR_MOUNT_ROOT
  status.MountRoot = (data.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                     (data.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#endif
}

constexpr unsigned kStatxMask = STATX_BASIC_STATS | STATX_BTIME;

struct timespec ToTimespec(const TFileTimestamp& time) noexcept {
  struct timespec result {};
  if (!time.Present) {
    result.tv_nsec = UTIME_OMIT;
  } else {
    result.tv_sec = static_cast<time_t>(time.Seconds);
    result.tv_nsec = static_cast<long>(time.Nanoseconds);
  }
  return result;
}

thread_local bool tLastOpenHadNoAccessTime = false;

int OpenFlags(const TOpenOptions& options) noexcept {
  int flags = O_CLOEXEC;
  switch (options.Access) {
    case TOpenAccess::PathOnly: flags |= O_PATH; break;
    case TOpenAccess::Read: flags |= O_RDONLY; break;
    case TOpenAccess::Write: flags |= O_WRONLY; break;
    case TOpenAccess::ReadWrite: flags |= O_RDWR; break;
  }
  switch (options.Disposition) {
    case TOpenDisposition::OpenExisting: break;
    case TOpenDisposition::CreateNew: flags |= O_CREAT | O_EXCL; break;
    case TOpenDisposition::CreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case TOpenDisposition::OpenAlways: flags |= O_CREAT; break;
  }
  if (!options.FollowLinks) flags |= O_NOFOLLOW;
  if (options.NonBlocking && options.Access != TOpenAccess::PathOnly) flags |= O_NONBLOCK | O_NOCTTY;
  return flags;
}

int RetryOpen(const char* path, int flags, mode_t mode) noexcept {
  int handle;
  do {
    handle = ::open(path, flags, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

std::uint32_t WriteAll(int handle, const char* data, std::size_t count) noexcept {
  while (count > 0) {
    const ssize_t written = ::write(handle, data, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastOSError();
    }
    if (written == 0) return ERROR_WRITE_FAULT;
    data += written;
    count -= static_cast<std::size_t>(written);
  }
  return ERROR_SUCCESS;
}

// Copies the rest of in to out: copy_file_range where the kernel can, else
// read and write. With a progress callback, in chunks of 1 MiB, telling it
// the bytes copied so far after each; false from it stops with ERROR_CANCELLED.
std::uint32_t CopyData(int in, int out, const TCopyProgressCallback& progress) noexcept {
  const std::size_t chunk = progress ? std::size_t{1} << 20 : std::size_t{1} << 30;
  std::uint64_t copiedSoFar = 0;
  const auto report = [&](const std::size_t count) noexcept {
    copiedSoFar += count;
    try {
      return !progress || progress(copiedSoFar);
    } catch (...) {
      return false;
    }
  };
  bool plain = false;
  while (!plain) {
    const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, chunk, 0);
    if (copied == 0) return ERROR_SUCCESS;
    if (copied > 0) {
      if (!report(static_cast<std::size_t>(copied))) return ERROR_CANCELLED;
      continue;
    }
    if (errno == EINTR) continue;
    if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP || errno == EBADF ||
        errno == ETXTBSY) {
      plain = true;
    } else {
      return LastOSError();
    }
  }
  std::vector<char> buffer(std::size_t{1} << 20);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got == 0) return ERROR_SUCCESS;
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastOSError();
    }
    if (const auto error = WriteAll(out, buffer.data(), static_cast<std::size_t>(got))) return error;
    if (!report(static_cast<std::size_t>(got))) return ERROR_CANCELLED;
  }
}

// Opens the source of a copy (a link followed) for reading, without ever
// waiting or reading anything but a regular file's content: the type is
// asked first, the open does not wait (a FIFO), and what was opened must be
// a regular file as well. A FIFO, socket or device gives ERROR_NOT_SUPPORTED.
std::uint32_t OpenCopySource(const std::string& path, int& handle, TFileStatus& status) noexcept {
  handle = -1;
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) return LastOSError();
  if (S_ISDIR(before.st_mode)) return ERROR_DIRECTORY;
  if (!S_ISREG(before.st_mode)) return ERROR_NOT_SUPPORTED;
  handle = RetryOpen(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (handle < 0) return LastOSError();
  std::uint32_t error = QueryFileStatus(handle, status);
  if (error == ERROR_SUCCESS && !status.IsRegular()) error = status.IsFolder() ? ERROR_DIRECTORY : ERROR_NOT_SUPPORTED;
  if (error == ERROR_SUCCESS && ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK) != 0)
    error = LastOSError();
  if (error != ERROR_SUCCESS) {
    ::close(handle);
    handle = -1;
  }
  return error;
}

// Whether the taken target of a copy may be replaced: a folder (also through
// a link, which then stands for the folder) gives ERROR_DIRECTORY; the source
// itself under another name ERROR_SHARING_VIOLATION; anything but a regular
// file or a link ERROR_ACCESS_DENIED. A link is replaced as the link it is.
std::uint32_t CheckCopyReplaceTarget(const std::string& target, const TFileStatus& source) {
  TFileStatus existing;
  if (const auto error = QueryFileStatus(target, false, existing)) return error;
  if (existing.IsSymbolicLink()) {
    TFileStatus pointed;
    if (QueryFileStatus(target, true, pointed) == ERROR_SUCCESS && pointed.IsFolder()) return ERROR_DIRECTORY;
    return ERROR_SUCCESS;
  }
  if (existing.IsFolder()) return ERROR_DIRECTORY;
  if (existing.Device == source.Device && existing.Inode == source.Inode) return ERROR_SHARING_VIOLATION;
  if (!existing.IsRegular()) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// Deletes everything inside the open folder, never following links.
std::uint32_t DeleteContents(int folder) noexcept {
  const int listing = ::dup(folder);
  if (listing < 0) return LastOSError();
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    const auto error = LastOSError();
    ::close(listing);
    return error;
  }
  std::uint32_t result = ERROR_SUCCESS;
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.emplace_back(name);
  }
  ::closedir(dir);
  for (const auto& name : names) {
    if (::unlinkat(folder, name.c_str(), 0) == 0) continue;
    if (errno != EISDIR && errno != EPERM) {
      if (errno != ENOENT && result == ERROR_SUCCESS) result = LastOSError();
      continue;
    }
    const int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      if (result == ERROR_SUCCESS) result = LastOSError();
      continue;
    }
    const auto error = DeleteContents(child);
    ::close(child);
    if (error != ERROR_SUCCESS && result == ERROR_SUCCESS) result = error;
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) != 0 && result == ERROR_SUCCESS) result = LastOSError();
  }
  return result;
}

}  // namespace

bool TFileStatus::IsFolder() const noexcept { return S_ISDIR(Mode); }
bool TFileStatus::IsSymbolicLink() const noexcept { return S_ISLNK(Mode); }
bool TFileStatus::IsRegular() const noexcept { return S_ISREG(Mode); }
bool TFileStatus::OwnerCanWrite() const noexcept { return (Mode & S_IWUSR) != 0; }

std::uint32_t QueryFileStatus(std::string_view path, bool followLinks, TFileStatus& status) {
  status = TFileStatus{};
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  struct statx data {};
  const int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
  if (::statx(AT_FDCWD, ToC(path).c_str(), flags, kStatxMask, &data) != 0) return LastOSError();
  FillStatus(data, status);
  return ERROR_SUCCESS;
}

std::uint32_t QueryFileStatus(int handle, TFileStatus& status) {
  status = TFileStatus{};
  if (handle < 0) return ERROR_INVALID_HANDLE;
  struct statx data {};
  if (::statx(handle, "", AT_EMPTY_PATH, kStatxMask, &data) != 0) return LastOSError();
  FillStatus(data, status);
  return ERROR_SUCCESS;
}

std::uint32_t QueryFileStatusAt(int folderHandle, std::string_view name, TFileStatus& status) {
  status = TFileStatus{};
  if (folderHandle < 0) return ERROR_INVALID_HANDLE;
  // An empty name would describe the folder only with AT_EMPTY_PATH; a name
  // with "/" would leave the folder: neither is an entry of it.
  if (name.empty() || name.find('/') != std::string_view::npos) return ERROR_INVALID_NAME;
  struct statx data {};
  // Called for every entry of a listing: an entry's name fits a buffer on
  // the stack, so no copy is allocated for it.
  char terminated[NAME_MAX + 1];
  const bool fits = name.size() < sizeof terminated;
  if (fits) {
    std::memcpy(terminated, name.data(), name.size());
    terminated[name.size()] = '\0';
  }
  const int result = fits ? ::statx(folderHandle, terminated, AT_SYMLINK_NOFOLLOW, kStatxMask, &data)
                          : ::statx(folderHandle, ToC(name).c_str(), AT_SYMLINK_NOFOLLOW, kStatxMask, &data);
  if (result != 0) return LastOSError();
  FillStatus(data, status);
  return ERROR_SUCCESS;
}

std::uint32_t OpenFile(std::string_view path, const TOpenOptions& options, int& handle) {
  handle = -1;
  tLastOpenHadNoAccessTime = false;
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const std::string name = ToC(path);
  int flags = OpenFlags(options);
  const mode_t mode = static_cast<mode_t>(options.CreateMode & 07777);
  if (options.NoAccessTime && options.Access != TOpenAccess::PathOnly) {
    handle = RetryOpen(name.c_str(), flags | O_NOATIME, mode);
    if (handle >= 0) {
      tLastOpenHadNoAccessTime = true;
      return ERROR_SUCCESS;
    }
    // Only the owner (or CAP_FOWNER) may keep the access time frozen.
    if (errno != EPERM) return LastOSError();
  }
  handle = RetryOpen(name.c_str(), flags, mode);
  if (handle < 0) return LastOSError();
  return ERROR_SUCCESS;
}

bool LastOpenHadNoAccessTime() noexcept { return tLastOpenHadNoAccessTime; }

void CloseFile(int handle) noexcept {
  if (handle >= 0) ::close(handle);
}

std::uint32_t ReadToEnd(int handle, std::string& data) {
  data.clear();
  struct stat status {};
  if (::fstat(handle, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
    data.reserve(static_cast<std::size_t>(status.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(handle, buffer, sizeof buffer);
    if (got == 0) return ERROR_SUCCESS;
    if (got < 0) {
      if (errno == EINTR) continue;
      return LastOSError();
    }
    data.append(buffer, static_cast<std::size_t>(got));
  }
}

std::uint32_t ReadBytes(int handle, void* buffer, std::size_t count, std::size_t& read) {
  read = 0;
  auto* target = static_cast<char*>(buffer);
  while (read < count) {
    std::size_t got = 0;
    if (const auto error = ReadSome(handle, target + read, count - read, got)) return error;
    if (got == 0) break;
    read += got;
  }
  return ERROR_SUCCESS;
}

std::uint32_t ReadSome(int handle, void* buffer, std::size_t count, std::size_t& read) {
  read = 0;
  for (;;) {
    const ssize_t got = ::read(handle, buffer, count);
    if (got >= 0) {
      read = static_cast<std::size_t>(got);
      return ERROR_SUCCESS;
    }
    if (errno != EINTR) return LastOSError();
  }
}

std::uint32_t WriteBytes(int handle, const void* buffer, std::size_t count) {
  return WriteAll(handle, static_cast<const char*>(buffer), count);
}

std::uint32_t SeekFile(int handle, std::int64_t offset, int origin, std::uint64_t& newPosition) {
  newPosition = 0;
  const int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return ERROR_INVALID_PARAMETER;
  const off_t position = ::lseek(handle, static_cast<off_t>(offset), whence);
  // With a valid origin, EINVAL means a target before the start.
  if (position < 0) return errno == EINVAL ? ERROR_NEGATIVE_SEEK : LastOSError();
  newPosition = static_cast<std::uint64_t>(position);
  return ERROR_SUCCESS;
}

std::uint32_t TruncateFile(int handle, std::uint64_t size) {
  if (::ftruncate(handle, static_cast<off_t>(size)) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t SyncFile(int handle) {
  if (::fsync(handle) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t LockRegion(int handle, std::uint64_t offset, std::uint64_t count, bool exclusive) {
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(count);
  if (::fcntl(handle, F_OFD_SETLK, &lock) != 0) {
    if (errno == EAGAIN || errno == EACCES) return ERROR_LOCK_VIOLATION;
    return LastOSError();
  }
  return ERROR_SUCCESS;
}

std::uint32_t UnlockRegion(int handle, std::uint64_t offset, std::uint64_t count) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = static_cast<off_t>(count);
  if (::fcntl(handle, F_OFD_SETLK, &lock) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t SetFileTimes(std::string_view path, const TFileTimestamp& access, const TFileTimestamp& modification,
                           bool followLinks) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const struct timespec times[2] = {ToTimespec(access), ToTimespec(modification)};
  if (::utimensat(AT_FDCWD, ToC(path).c_str(), times, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
    return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t SetFileTimes(int handle, const TFileTimestamp& access, const TFileTimestamp& modification) {
  const struct timespec times[2] = {ToTimespec(access), ToTimespec(modification)};
  if (::futimens(handle, times) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

TFileTimestamp CurrentTimestamp() noexcept {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return TFileTimestamp{now.tv_sec, static_cast<std::uint32_t>(now.tv_nsec), true};
}

std::uint32_t DeleteFile(std::string_view path) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (::unlink(ToC(path).c_str()) == 0) return ERROR_SUCCESS;
  // DeleteFileW refuses folders with access denied.
  if (errno == EISDIR) return ERROR_ACCESS_DENIED;
  return LastOSError();
}

std::uint32_t RemoveFolder(std::string_view path) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (::rmdir(ToC(path).c_str()) == 0) return ERROR_SUCCESS;
  if (errno == EEXIST) return ERROR_DIR_NOT_EMPTY;
  return LastOSError();
}

std::uint32_t DeleteTree(std::string_view path) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const std::string name = ToC(path);
  const int folder = RetryOpen(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (folder < 0) {
    // A link or a file is removed as what it is, not followed.
    if (errno == ENOTDIR || errno == ELOOP) return DeleteFile(path);
    return LastOSError();
  }
  const auto error = DeleteContents(folder);
  ::close(folder);
  if (error != ERROR_SUCCESS) return error;
  return RemoveFolder(path);
}

std::uint32_t CreateFolder(std::string_view path, std::uint32_t mode) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (::mkdir(ToC(path).c_str(), static_cast<mode_t>(mode & 07777)) == 0) return ERROR_SUCCESS;
  if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
  return LastOSError();
}

std::uint32_t RenamePath(std::string_view source, std::string_view target, bool replaceExisting) {
  if (source.empty() || target.empty()) return ERROR_PATH_NOT_FOUND;
  const std::string from = ToC(source);
  const std::string to = ToC(target);
  if (replaceExisting) {
    if (::rename(from.c_str(), to.c_str()) == 0) return ERROR_SUCCESS;
    return LastOSError();
  }
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return ERROR_SUCCESS;
  if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
  if (errno != EINVAL && errno != ENOSYS) return LastOSError();
  // A file system without RENAME_NOREPLACE: test, then rename.
  struct stat status {};
  if (::lstat(to.c_str(), &status) == 0) return ERROR_ALREADY_EXISTS;
  if (::rename(from.c_str(), to.c_str()) == 0) return ERROR_SUCCESS;
  return LastOSError();
}

std::uint32_t CopyFileData(std::string_view source, std::string_view target, bool failIfExists,
                           const TCopyProgressCallback& progress) {
  return CopyFileData(source, target, failIfExists, progress, {});
}

std::uint32_t CopyFileData(std::string_view source, std::string_view target, bool failIfExists,
                           const TCopyProgressCallback& progress, const TCopyFinish& finish) {
  if (source.empty() || target.empty()) return ERROR_PATH_NOT_FOUND;
  TOpenCopy copy;
  if (const auto error = OpenCopySource(ToC(source), copy.Source, copy.SourceStatus)) return error;
  const std::string to = ToC(target);
  // Where the content is written: the target itself when the name is free,
  // else a new name beside it that is renamed over the target once the
  // copy is complete, so that a copy that fails leaves the old file as it was.
  std::string written = to;
  bool replacing = false;
  copy.Target = RetryOpen(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
  if (copy.Target < 0 && errno == EEXIST && !failIfExists) {
    if (const auto error = CheckCopyReplaceTarget(to, copy.SourceStatus)) {
      ::close(copy.Source);
      return error;
    }
    replacing = true;
    for (int attempt = 0; attempt < 100 && copy.Target < 0; ++attempt) {
      written = TemporaryNameBeside(to);
      copy.Target = RetryOpen(written.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
      if (copy.Target < 0 && errno != EEXIST) break;
    }
  }
  if (copy.Target < 0) {
    std::uint32_t error = LastOSError();
    if (errno == EISDIR) error = ERROR_DIRECTORY;
    if (errno == EEXIST) error = ERROR_FILE_EXISTS;
    ::close(copy.Source);
    return error;
  }
  const TFileStatus& from = copy.SourceStatus;
  std::uint32_t error = QueryFileStatus(copy.Target, copy.TargetStatus);
  if (error == ERROR_SUCCESS) error = CopyData(copy.Source, copy.Target, progress);
  if (error == ERROR_SUCCESS) {
    const struct timespec times[2] = {
        {0, UTIME_OMIT}, {static_cast<time_t>(from.ModifyTime.Seconds), static_cast<long>(from.ModifyTime.Nanoseconds)}};
    ::futimens(copy.Target, times);
    if (::fchmod(copy.Target, from.Permissions()) != 0) error = LastOSError();
  }
  if (error == ERROR_SUCCESS && finish) finish(copy);
  // On disk before it takes the old file's place.
  if (error == ERROR_SUCCESS && replacing && ::fsync(copy.Target) != 0) error = LastOSError();
  ::close(copy.Source);
  if (::close(copy.Target) != 0 && error == ERROR_SUCCESS) error = LastOSError();
  // The rename replaces whatever has the name, a link too, never what a link points at.
  if (error == ERROR_SUCCESS && replacing && ::rename(written.c_str(), to.c_str()) != 0)
    error = errno == EISDIR ? ERROR_DIRECTORY : LastOSError();
  if (error != ERROR_SUCCESS) ::unlink(written.c_str());
  return error;
}

std::uint32_t CopySpecialFile(std::string_view source, std::string_view target, bool replaceExisting) {
  if (source.empty() || target.empty()) return ERROR_PATH_NOT_FOUND;
  struct stat status {};
  if (::lstat(ToC(source).c_str(), &status) != 0) return LastOSError();
  if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode) && !S_ISBLK(status.st_mode) && !S_ISSOCK(status.st_mode))
    return ERROR_INVALID_PARAMETER;
  const std::string to = ToC(target);
  // Made under a new name and renamed over the target when one is to be
  // replaced, so that a node that cannot be made loses nothing.
  std::string made = to;
  int result = ::mknod(made.c_str(), status.st_mode & (S_IFMT | 0777), status.st_rdev);
  for (int attempt = 0; replaceExisting && result != 0 && errno == EEXIST && attempt < 100; ++attempt) {
    made = TemporaryNameBeside(to);
    result = ::mknod(made.c_str(), status.st_mode & (S_IFMT | 0777), status.st_rdev);
  }
  if (result != 0) return errno == EEXIST ? ERROR_FILE_EXISTS : LastOSError();
  // The permission bits without the umask, and the times, never opening the node.
  (void)::fchmodat(AT_FDCWD, made.c_str(), status.st_mode & 07777, 0);
  const struct timespec times[2] = {status.st_atim, status.st_mtim};
  (void)::utimensat(AT_FDCWD, made.c_str(), times, AT_SYMLINK_NOFOLLOW);
  if (made != to && ::rename(made.c_str(), to.c_str()) != 0) {
    const std::uint32_t error = errno == EISDIR ? ERROR_DIRECTORY : LastOSError();
    ::unlink(made.c_str());
    return error;
  }
  return ERROR_SUCCESS;
}

std::string TemporaryNameBeside(std::string_view path) {
  const std::string_view::size_type slash = path.find_last_of('/');
  const std::string folder = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random))
    random = static_cast<std::uint64_t>(::getpid()) << 32 ^ static_cast<std::uint64_t>(::time(nullptr));
  char hex[17] = {};
  for (int i = 0; i < 16; ++i) hex[i] = "0123456789abcdef"[(random >> (4 * i)) & 0xF];
  return folder + ".tolvane-copy-" + hex;
}

std::uint32_t CreateHardLink(std::string_view linkPath, std::string_view existingTarget) {
  if (linkPath.empty() || existingTarget.empty()) return ERROR_PATH_NOT_FOUND;
  if (::link(ToC(existingTarget).c_str(), ToC(linkPath).c_str()) == 0) return ERROR_SUCCESS;
  if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
  return LastOSError();
}

std::uint32_t CreateSymbolicLink(std::string_view linkPath, std::string_view target) {
  if (linkPath.empty() || target.empty()) return ERROR_PATH_NOT_FOUND;
  if (::symlink(ToC(target).c_str(), ToC(linkPath).c_str()) == 0) return ERROR_SUCCESS;
  if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
  return LastOSError();
}

std::uint32_t ReadSymbolicLink(std::string_view path, std::string& target) {
  target.clear();
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const std::string name = ToC(path);
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t got = ::readlink(name.c_str(), buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINVAL) return ERROR_NOT_A_REPARSE_POINT;
      return LastOSError();
    }
    if (static_cast<std::size_t>(got) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(got));
      target = std::move(buffer);
      return ERROR_SUCCESS;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::uint32_t RealPath(std::string_view path, std::string& resolved) {
  resolved.clear();
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(ToC(path).c_str(), nullptr), &std::free);
  if (!real) return LastOSError();
  resolved = real.get();
  return ERROR_SUCCESS;
}

std::uint32_t ChangeOwner(std::string_view path, std::int64_t ownerId, std::int64_t groupId, bool followLinks) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const auto owner = ownerId < 0 ? static_cast<uid_t>(-1) : static_cast<uid_t>(ownerId);
  const auto group = groupId < 0 ? static_cast<gid_t>(-1) : static_cast<gid_t>(groupId);
  const int result = followLinks ? ::chown(ToC(path).c_str(), owner, group) : ::lchown(ToC(path).c_str(), owner, group);
  if (result != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t ChangeMode(std::string_view path, std::uint32_t mode) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  if (::chmod(ToC(path).c_str(), static_cast<mode_t>(mode & 07777)) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t ChangeOwner(int handle, std::int64_t ownerId, std::int64_t groupId) {
  if (handle < 0) return ERROR_INVALID_HANDLE;
  const auto owner = ownerId < 0 ? static_cast<uid_t>(-1) : static_cast<uid_t>(ownerId);
  const auto group = groupId < 0 ? static_cast<gid_t>(-1) : static_cast<gid_t>(groupId);
  if (::fchown(handle, owner, group) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t ChangeMode(int handle, std::uint32_t mode) {
  if (handle < 0) return ERROR_INVALID_HANDLE;
  if (::fchmod(handle, static_cast<mode_t>(mode & 07777)) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t CheckAccess(std::string_view path, bool read, bool write, bool execute) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  int mode = F_OK;
  if (read) mode |= R_OK;
  if (write) mode |= W_OK;
  if (execute) mode |= X_OK;
  if (::faccessat(AT_FDCWD, ToC(path).c_str(), mode, AT_EACCESS) != 0) return LastOSError();
  return ERROR_SUCCESS;
}

std::uint32_t SetCompressionFlag(std::string_view path, bool compress) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const int handle = RetryOpen(ToC(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0);
  if (handle < 0) return LastOSError();
  std::uint32_t error = ERROR_SUCCESS;
  int flags = 0;
  if (::ioctl(handle, FS_IOC_GETFLAGS, &flags) != 0) {
    error = (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL) ? ERROR_INVALID_FUNCTION : LastOSError();
  } else {
    const int wanted = compress ? (flags | FS_COMPR_FL) : (flags & ~FS_COMPR_FL);
    if (wanted != flags && ::ioctl(handle, FS_IOC_SETFLAGS, &wanted) != 0)
      error = (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL) ? ERROR_INVALID_FUNCTION : LastOSError();
  }
  ::close(handle);
  return error;
}

std::uint32_t ReadNtfsReparseData(std::string_view path, std::string& data) {
  data.clear();
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const std::string name = ToC(path);
  constexpr const char* kAttribute = "system.ntfs_reparse_data";
  // 16 KiB is the largest reparse buffer NTFS stores.
  std::string buffer(16 * 1024, '\0');
  const ssize_t got = ::lgetxattr(name.c_str(), kAttribute, buffer.data(), buffer.size());
  if (got < 0) {
    if (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP || errno == ERANGE)
      return ERROR_NOT_A_REPARSE_POINT;
    return LastOSError();
  }
  buffer.resize(static_cast<std::size_t>(got));
  data = std::move(buffer);
  return ERROR_SUCCESS;
}

bool EnableCapability(TCapability capability) noexcept {
  int number = CAP_DAC_READ_SEARCH;
  switch (capability) {
    case TCapability::DacReadSearch: number = CAP_DAC_READ_SEARCH; break;
    case TCapability::DacOverride: number = CAP_DAC_OVERRIDE; break;
    case TCapability::FileOwner: number = CAP_FOWNER; break;
    case TCapability::Chown: number = CAP_CHOWN; break;
    case TCapability::SysBoot: number = CAP_SYS_BOOT; break;
    case TCapability::SysPtrace: number = CAP_SYS_PTRACE; break;
  }
  __user_cap_header_struct header{};
  header.version = _LINUX_CAPABILITY_VERSION_3;
  header.pid = 0;
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  const int index = number / 32;
  const std::uint32_t bit = 1u << (number % 32);
  if (data[index].effective & bit) return true;
  if (!(data[index].permitted & bit)) return false;
  data[index].effective |= bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

std::uint32_t CurrentUserId() noexcept { return ::getuid(); }
std::uint32_t EffectiveUserId() noexcept { return ::geteuid(); }

std::optional<std::string> UserNameOf(std::uint32_t userId) {
  std::vector<char> buffer(4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  for (;;) {
    const int error = ::getpwuid_r(userId, &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr) return std::nullopt;
    return std::string(found->pw_name);
  }
}

std::optional<std::uint32_t> UserIdOf(std::string_view userName) {
  if (userName.empty()) return std::nullopt;
  std::vector<char> buffer(4096);
  struct passwd entry {};
  struct passwd* found = nullptr;
  const std::string name = ToC(userName);
  for (;;) {
    const int error = ::getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (error == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (error != 0 || found == nullptr) return std::nullopt;
    return static_cast<std::uint32_t>(found->pw_uid);
  }
}

std::string TemporaryFolder() {
  if (const char* value = std::getenv("TMPDIR"); value != nullptr && value[0] == '/') {
    struct stat status {};
    if (::stat(value, &status) == 0 && S_ISDIR(status.st_mode)) {
      std::string folder = value;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      return folder;
    }
  }
  return "/tmp";
}

std::string RuntimeFolder() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  if (value == nullptr || value[0] != '/') return {};
  struct stat status {};
  if (::lstat(value, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
      (status.st_mode & 077) != 0)
    return {};
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::uint32_t CreatePrivateFolder(std::string_view path) {
  if (path.empty()) return ERROR_PATH_NOT_FOUND;
  const std::string name = ToC(path);
  if (::mkdir(name.c_str(), 0700) == 0) return ERROR_SUCCESS;
  if (errno != EEXIST) return LastOSError();
  // Someone may have put something of that name there first: only a real
  // folder of ours will do.
  const int folder = RetryOpen(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (folder < 0) return ERROR_ACCESS_DENIED;
  struct stat status {};
  std::uint32_t error = ERROR_SUCCESS;
  if (::fstat(folder, &status) != 0 || status.st_uid != ::geteuid())
    error = ERROR_ACCESS_DENIED;
  else if ((status.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0)
    error = ERROR_ACCESS_DENIED;
  ::close(folder);
  return error;
}

void SleepMilliseconds(unsigned milliseconds) noexcept {
  struct timespec wait {};
  wait.tv_sec = milliseconds / 1000;
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1'000'000;
  while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
  }
}

bool MayKeepNtfsAttributeWord(int folderHandle) noexcept {
  // The magic numbers of statfs: the kernel's NTFS drivers and FUSE.
  constexpr decltype(statfs::f_type) kNtfsMagic = 0x5346544e;
  constexpr decltype(statfs::f_type) kFuseMagic = 0x65735546;
  struct statfs facts {};
  if (::fstatfs(folderHandle, &facts) != 0) return true;
  return facts.f_type == kNtfsMagic || facts.f_type == kFuseMagic;
}

}  // namespace qel::platform
