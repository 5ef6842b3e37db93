#include "platform/Trash.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/PathsEnvironment.h"

namespace qel::platform {
namespace {

using namespace winerror;

constexpr std::string_view kTrashInfoSuffix = ".trashinfo";
// Beyond this many taken names something is wrong with the trash.
constexpr unsigned kTrashNameAttempts = 100000;

std::string TrashJoin(std::string_view folder, std::string_view name) {
  std::string result(folder);
  if (result.empty() || result.back() != '/') result += '/';
  result += name;
  return result;
}

std::string TrashRealPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&::free)> real(::realpath(path.c_str(), nullptr), &::free);
  return real ? std::string(real.get()) : std::string();
}

// Links resolved in the longest leading part that exists; the rest as
// written. The trash need not exist yet, but its mount is that of its
// nearest existing ancestor.
std::string TrashResolveExistingPart(const std::string& path) {
  std::string head = path;
  std::string tail;
  while (!head.empty()) {
    if (std::string real = TrashRealPath(head); !real.empty()) return tail.empty() ? real : TrashJoin(real, tail);
    const std::size_t slash = head.find_last_of('/');
    if (slash == std::string::npos) break;
    const std::string last = head.substr(slash + 1);
    tail = tail.empty() ? last : TrashJoin(last, tail);
    head = slash == 0 ? std::string("/") : head.substr(0, slash);
  }
  return path;
}

// mkdir -p with mode 0700 for every folder it has to make.
std::uint32_t TrashCreateFolderChain(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) return S_ISDIR(status.st_mode) ? ERROR_SUCCESS : ERROR_DIRECTORY;
  if (errno != ENOENT) return LastOSError();
  const std::size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (const std::uint32_t error = TrashCreateFolderChain(path.substr(0, slash))) return error;
  }
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return LastOSError();
  return ERROR_SUCCESS;
}

// The home trash and its sub-folders may be made as needed; a trash on
// another mount must be a real folder of this user, or a planted link could
// send the user's files elsewhere.
std::uint32_t TrashPrepareFolders(const std::string& trashFolder, bool homeTrash) {
  if (!homeTrash) {
    if (const std::uint32_t error = CreatePrivateFolder(trashFolder)) return error;
  }
  for (const std::string_view sub : {"files", "info"}) {
    const std::string folder = TrashJoin(trashFolder, sub);
    if (const std::uint32_t error = homeTrash ? TrashCreateFolderChain(folder) : CreatePrivateFolder(folder))
      return error;
  }
  return ERROR_SUCCESS;
}

// The n-th candidate for the item's name in the trash: the name itself, then
// "<name>.<n>", cut (at a character boundary) so that its info file's name
// stays within the system's limit.
std::string TrashCandidateName(std::string_view name, unsigned attempt) {
  const std::string suffix = attempt <= 1 ? std::string() : "." + std::to_string(attempt);
  const std::size_t limit = NAME_MAX - kTrashInfoSuffix.size() - suffix.size();
  std::size_t keep = std::min(name.size(), limit);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return std::string(name.substr(0, keep)) + suffix;
}

// rename that never replaces; where the file system cannot promise that
// (RENAME_NOREPLACE unsupported), a check just before the plain rename.
int TrashRenameNoReplace(const std::string& source, const std::string& target) {
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL) return errno;
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0) return EEXIST;
  if (::rename(source.c_str(), target.c_str()) == 0) return 0;
  return errno;
}

}  // namespace

std::string HomeTrashFolder() {
  if (const auto dataHome = GetEnvironmentValue("XDG_DATA_HOME"); dataHome && dataHome->starts_with('/'))
    return TrashJoin(*dataHome, "Trash");
  const std::string home = GetHomeFolder();
  if (home.empty()) return {};
  return TrashJoin(home, ".local/share/Trash");
}

std::string ChooseTrashFolder(std::string_view path, std::string_view homeTrash,
                              const std::vector<TMountEntry>& mounts, std::uint32_t userId) {
  const TMountEntry* itemMount = FindMountOf(path, mounts);
  const TMountEntry* homeMount = FindMountOf(homeTrash, mounts);
  if (!itemMount || !homeMount || itemMount == homeMount) return std::string(homeTrash);
  const std::string top = NormalizeVolumePath(itemMount->MountPoint);
  const std::string shared = TrashJoin(top, ".Trash");
  struct stat status {};
  if (::lstat(shared.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX) != 0)
    return TrashJoin(shared, std::to_string(userId));
  return TrashJoin(top, ".Trash-" + std::to_string(userId));
}

std::string EncodeTrashInfoPath(std::string_view absolutePath) {
  static constexpr char kTrashHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(absolutePath.size());
  for (const char c : absolutePath) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                       byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
    if (plain) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kTrashHexDigits[byte >> 4];
      encoded += kTrashHexDigits[byte & 0x0F];
    }
  }
  return encoded;
}

std::string FormatTrashInfo(std::string_view absolutePath, const TCivilTime& deletedAt) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:%02d", deletedAt.Year, deletedAt.Month, deletedAt.Day,
                deletedAt.Hour, deletedAt.Minute, deletedAt.Second);
  return "[Trash Info]\nPath=" + EncodeTrashInfoPath(absolutePath) + "\nDeletionDate=" + date + "\n";
}

std::uint32_t MoveToTrash(std::string_view path, TTrashedItem& trashed) {
  return MoveToTrash(path, ReadMountInfo(), trashed);
}

std::uint32_t MoveToTrash(std::string_view path, const std::vector<TMountEntry>& mounts, TTrashedItem& trashed) {
  trashed = TTrashedItem{};
  std::string given(path);
  while (given.size() > 1 && given.back() == '/') given.pop_back();
  if (given == "/") return ERROR_NOT_SUPPORTED;
  const std::size_t slash = given.find_last_of('/');
  const std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return ERROR_INVALID_PARAMETER;
  const std::string parent =
      slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : given.substr(0, slash));

  // The parent's links are resolved so that the mount and the recorded path
  // are those of the item's real place; the item itself is never followed.
  const std::string realParent = TrashRealPath(parent);
  if (realParent.empty()) return LastOSError();
  const std::string item = TrashJoin(realParent, name);
  struct stat itemStatus {};
  if (::lstat(item.c_str(), &itemStatus) != 0) return LastOSError();
  if (const TMountEntry* mount = FindMountOf(item, mounts); mount && NormalizeVolumePath(mount->MountPoint) == item)
    return ERROR_NOT_SUPPORTED;

  const std::string homeTrash = HomeTrashFolder();
  if (homeTrash.empty()) return ERROR_PATH_NOT_FOUND;
  const std::string realHomeTrash = TrashResolveExistingPart(homeTrash);
  const std::string trashFolder = ChooseTrashFolder(item, realHomeTrash, mounts, EffectiveUserId());
  if (item == trashFolder || IsPathOnRoot(trashFolder, item)) return ERROR_INVALID_PARAMETER;
  if (const std::uint32_t error = TrashPrepareFolders(trashFolder, trashFolder == realHomeTrash)) return error;

  TCivilTime now;
  if (!TryUtcToLocal(CurrentTimestamp().Seconds, now)) return ERROR_INVALID_FUNCTION;
  const std::string info = FormatTrashInfo(item, now);

  for (unsigned attempt = 1; attempt <= kTrashNameAttempts; ++attempt) {
    const std::string candidate = TrashCandidateName(name, attempt);
    const std::string infoPath = TrashJoin(trashFolder, "info/" + candidate + std::string(kTrashInfoSuffix));
    // The exclusive create claims the name: a concurrent deleter that wants
    // the same one fails here and takes the next.
    const int handle = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0) {
      if (errno == EEXIST) continue;
      return LastOSError();
    }
    std::uint32_t error = WriteBytes(handle, info.data(), info.size());
    if (error == ERROR_SUCCESS) error = SyncFile(handle);
    CloseFile(handle);
    if (error != ERROR_SUCCESS) {
      ::unlink(infoPath.c_str());
      return error;
    }
    const std::string filePath = TrashJoin(trashFolder, "files/" + candidate);
    const int renameError = TrashRenameNoReplace(item, filePath);
    if (renameError == 0) {
      trashed = TTrashedItem{trashFolder, candidate, filePath, infoPath};
      return ERROR_SUCCESS;
    }
    ::unlink(infoPath.c_str());
    // An item left in files/ without its info file still owns its name.
    if (renameError == EEXIST || renameError == ENOTEMPTY) continue;
    return WinErrorFromErrno(renameError);
  }
  return ERROR_FILE_EXISTS;
}

}  // namespace qel::platform
