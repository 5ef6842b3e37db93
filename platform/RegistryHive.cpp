#include "platform/RegistryHive.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>

#include "platform/OsError.h"
#include "regfile/RegistryFileFormat.h"
#include "platform/RegistryLog.h"
#include "regfile/RegistryTypes.h"

namespace qel::platform {
namespace {

using namespace winerror;

class TDescriptor {
 public:
  explicit TDescriptor(int descriptor = -1) noexcept : fDescriptor(descriptor) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() { Close(); }
  [[nodiscard]] int Get() const noexcept { return fDescriptor; }
  [[nodiscard]] bool IsOpen() const noexcept { return fDescriptor >= 0; }
  // Closes now; false when closing reported an error (for written files).
  bool Close() noexcept {
    if (fDescriptor < 0) return true;
    const bool closed = ::close(fDescriptor) == 0;
    fDescriptor = -1;
    return closed;
  }

 private:
  int fDescriptor;
};

// The exclusive flock that every writer of a hive holds; released when it goes.
class THiveFileLock {
 public:
  std::uint32_t Acquire(const std::string& hivePath, mode_t mode) {
    fFile = std::make_unique<TDescriptor>(
        ::open((hivePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, mode));
    if (!fFile->IsOpen()) return LastOSError();
    while (::flock(fFile->Get(), LOCK_EX) != 0)
      if (errno != EINTR) return LastOSError();
    return ERROR_SUCCESS;
  }

 private:
  std::unique_ptr<TDescriptor> fFile;
};

mode_t FileMode(const TRegHiveFile& file) { return file.MachineWide ? 0644 : 0600; }
mode_t FolderMode(const TRegHiveFile& file) { return file.MachineWide ? 0755 : 0700; }

std::string ParentFolder(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The folder and the missing folders above it.
std::uint32_t CreateFolders(const std::string& folder, mode_t mode) {
  for (std::size_t next = folder.find('/', 1);; next = folder.find('/', next + 1)) {
    const auto part = folder.substr(0, next);
    if (!part.empty() && ::mkdir(part.c_str(), mode) != 0 && errno != EEXIST) return LastOSError();
    if (next == std::string::npos) break;
  }
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return LastOSError();
  return S_ISDIR(status.st_mode) ? ERROR_SUCCESS : ERROR_DIRECTORY;
}

std::uint32_t WriteAll(int descriptor, std::string_view text) {
  while (!text.empty()) {
    const auto written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return LastOSError();
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return ERROR_SUCCESS;
}

std::optional<std::string> ReadAll(int descriptor) {
  std::string text;
  char buffer[65536];
  while (true) {
    const auto count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (count == 0) return text;
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

// Renames the file to "<path>.corrupt", or ".corrupt.2" and on when that
// exists; the new name, or the error.
std::uint32_t MoveAside(const std::string& path, std::string& newPath) {
  for (int number = 1; number < 1000; ++number) {
    newPath = path + ".corrupt" + (number > 1 ? "." + std::to_string(number) : std::string());
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, newPath.c_str(), RENAME_NOREPLACE) == 0)
      return ERROR_SUCCESS;
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return LastOSError();
    // A file system without RENAME_NOREPLACE: test, then rename.
    if (::access(newPath.c_str(), F_OK) == 0) continue;
    return ::rename(path.c_str(), newPath.c_str()) == 0 ? ERROR_SUCCESS : LastOSError();
  }
  return ERROR_ALREADY_EXISTS;
}

std::string ErrorText(std::uint32_t error) {
  auto text = SystemErrorText(error);
  return text.empty() ? "error " + std::to_string(error) : text;
}

}  // namespace

bool TRegHive::TSignature::operator==(const TSignature& other) const {
  return Exists == other.Exists && Device == other.Device && Inode == other.Inode && Size == other.Size &&
         Modified.tv_sec == other.Modified.tv_sec && Modified.tv_nsec == other.Modified.tv_nsec;
}

TRegHive::TSignature TRegHive::SignatureOf(const struct stat& status) {
  return TSignature{true, status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

TRegHive::TRegHive(TRegHiveFile file) : fFile(std::move(file)) {}

std::shared_ptr<TRegHive> TRegHive::Get(TRegHiveId hive) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<TRegHive>> hives;
  auto file = GetRegHiveFile(hive);
  const std::lock_guard guard(lock);
  auto& slot = hives[file.Path];
  if (!slot) slot = std::make_shared<TRegHive>(std::move(file));
  return slot;
}

bool TRegHive::CanWrite() const {
  if (::access(fFile.Path.c_str(), F_OK) == 0 && ::access(fFile.Path.c_str(), W_OK) != 0) return false;
  std::string folder = fFile.Folder;
  while (::access(folder.c_str(), F_OK) != 0 && folder != "/" && folder != ".") folder = ParentFolder(folder);
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::uint32_t TRegHive::Read(const std::function<void(const TRegKeyNode&)>& reader) {
  {
    const std::lock_guard lock(fLock);
    struct stat status {};
    const bool exists = ::stat(fFile.Path.c_str(), &status) == 0;
    if (fLoaded && (exists || errno == ENOENT) &&
        (exists ? SignatureOf(status) : TSignature{}) == fSignature) {
      reader(fRoot);
      return ERROR_SUCCESS;
    }
  }
  // The file must be read again. Moving a corrupt file aside needs the file
  // lock, and the file lock is always taken before fLock. Users who may not
  // write the hive read without it.
  THiveFileLock fileLock;
  const auto lockError = CanWrite() ? fileLock.Acquire(fFile.Path, FileMode(fFile)) : ERROR_ACCESS_DENIED;
  const std::lock_guard lock(fLock);
  if (const auto error = Refresh(lockError == ERROR_SUCCESS)) return error;
  reader(fRoot);
  return ERROR_SUCCESS;
}

std::uint32_t TRegHive::Modify(const std::function<std::uint32_t(TRegKeyNode&, bool&)>& change) {
  if (!CanWrite()) return ERROR_ACCESS_DENIED;
  if (const auto error = CreateFolders(fFile.Folder, FolderMode(fFile))) return error;
  THiveFileLock fileLock;
  if (const auto error = fileLock.Acquire(fFile.Path, FileMode(fFile))) return error;
  const std::lock_guard lock(fLock);
  if (const auto error = Refresh(true)) return error;
  if (fWriteRefusal != ERROR_SUCCESS) {
    // A reader could not move the unreadable file aside; with the file lock
    // held this writer may.
    fLoaded = false;
    if (const auto error = Refresh(true)) return error;
    if (fWriteRefusal != ERROR_SUCCESS) return fWriteRefusal;
  }
  bool changed = false;
  if (const auto error = change(fRoot, changed); error != ERROR_SUCCESS || !changed) return error;
  if (const auto error = WriteFile(FormatRegFile(fRoot, fFile.RootName))) {
    // The file holds what it held; the next access reads it again.
    fLoaded = false;
    return error;
  }
  struct stat status {};
  if (::stat(fFile.Path.c_str(), &status) == 0)
    fSignature = SignatureOf(status);
  else
    fLoaded = false;
  return ERROR_SUCCESS;
}

std::uint32_t TRegHive::Refresh(bool holdingFileLock) {
  // Another process may replace the file between looking and reading; a few
  // rounds settle that.
  for (int round = 0; round < 3; ++round) {
    struct stat status {};
    TSignature now;
    if (::stat(fFile.Path.c_str(), &status) == 0)
      now = SignatureOf(status);
    else if (errno != ENOENT)
      return LastOSError();
    if (fLoaded && now == fSignature) return ERROR_SUCCESS;
    bool retry = false;
    const auto error = Load(holdingFileLock, retry);
    if (!retry) return error;
  }
  return ERROR_SHARING_VIOLATION;
}

std::uint32_t TRegHive::Load(bool holdingFileLock, bool& retry) {
  retry = false;
  TDescriptor file(::open(fFile.Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) {
    if (errno != ENOENT) return LastOSError();
    fRoot.Clear();
    fSignature = {};
    fLoaded = true;
    fWriteRefusal = ERROR_SUCCESS;
    return ERROR_SUCCESS;
  }
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) return LastOSError();
  const auto signature = SignatureOf(status);
  const auto text = ReadAll(file.Get());
  if (!text) return LastOSError();
  TRegKeyNode root;
  if (const auto error = ParseRegFile(*text, fFile.RootName, root))
    return KeepAside(signature, *error, holdingFileLock, retry);
  fRoot = std::move(root);
  fSignature = signature;
  fLoaded = true;
  fWriteRefusal = ERROR_SUCCESS;
  return ERROR_SUCCESS;
}

std::uint32_t TRegHive::KeepAside(const TSignature& bad, std::string_view reason, bool holdingFileLock,
                                  bool& retry) {
  const std::string problem =
      "The registry file \"" + fFile.Path + "\" cannot be read (" + std::string(reason) + ")";
  std::uint32_t error = holdingFileLock ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
  std::string newPath;
  if (error == ERROR_SUCCESS) {
    // Move only the file that was read, not one that replaced it meanwhile.
    struct stat status {};
    if (::stat(fFile.Path.c_str(), &status) != 0 || !(SignatureOf(status) == bad)) {
      retry = true;
      return ERROR_SUCCESS;
    }
    error = MoveAside(fFile.Path, newPath);
  }
  fRoot.Clear();
  fLoaded = true;
  if (error == ERROR_SUCCESS) {
    ReportRegistryError(problem + "; it was kept as \"" + newPath + "\" and the hive starts empty.");
    fSignature = {};
    fWriteRefusal = ERROR_SUCCESS;
  } else {
    ReportRegistryError(problem + " and could not be kept aside (" + ErrorText(error) +
                        "); its keys read as empty and it is not written until it is repaired or removed.");
    fSignature = bad;
    fWriteRefusal = ERROR_REGISTRY_CORRUPT;
  }
  return ERROR_SUCCESS;
}

std::uint32_t TRegHive::WriteFile(const std::string& text) {
  std::string temporary = fFile.Path + ".XXXXXX";
  TDescriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.IsOpen()) return LastOSError();
  std::uint32_t error = ::fchmod(file.Get(), FileMode(fFile)) == 0 ? WriteAll(file.Get(), text) : LastOSError();
  if (error == ERROR_SUCCESS && ::fsync(file.Get()) != 0) error = LastOSError();
  if (!file.Close() && error == ERROR_SUCCESS) error = LastOSError();
  if (error == ERROR_SUCCESS && ::rename(temporary.c_str(), fFile.Path.c_str()) != 0) error = LastOSError();
  if (error != ERROR_SUCCESS) {
    ::unlink(temporary.c_str());
    return error;
  }
  // The rename itself must reach the disk too.
  const TDescriptor folder(::open(fFile.Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.IsOpen()) ::fsync(folder.Get());
  return ERROR_SUCCESS;
}

}  // namespace qel::platform
