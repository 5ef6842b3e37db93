#pragma once
// One hive file and its content as last read, shared by all keys of the
// process that lie in it.
//
// Readers see the file as it is now: the content is read again whenever the
// file is another one or changed (device, inode, size, modification time).
// Writers take an exclusive flock on "<hive file>.lock", re-read the file if
// another process changed it, apply their change and replace the file
// atomically (temporary file in the same folder, fsync, rename, fsync of the
// folder), so that one writer at a time works on the latest content and a
// crash leaves either the old or the new file.
//
// A file that cannot be parsed is renamed to "<hive file>.corrupt" (or
// ".corrupt.2" and so on, never replacing an earlier one), reported through
// ReportRegistryError, and the hive starts empty. When it cannot be moved
// aside (a reader without write access), the hive reads as empty, and a
// writer moves the file aside before it writes, or refuses to write, so that
// unreadable data are never overwritten.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/RegistryLocations.h"
#include "regfile/RegistryTree.h"

namespace qel::platform {

class TRegHive {
 public:
  explicit TRegHive(TRegHiveFile file);

  // The object of the hive as the current environment places it (a changed
  // TOLVANE_REGISTRY_ROOT gives another object).
  [[nodiscard]] static std::shared_ptr<TRegHive> Get(TRegHiveId hive);

  [[nodiscard]] const TRegHiveFile& File() const noexcept { return fFile; }

  // Runs reader on the current content. ERROR_SUCCESS, or why the file
  // cannot be read (reader then does not run).
  std::uint32_t Read(const std::function<void(const TRegKeyNode&)>& reader);

  // Runs change on the current content while holding the file lock; when it
  // answers ERROR_SUCCESS and sets changed, the file is written. A change
  // that fails must leave the content as it was. ERROR_ACCESS_DENIED when
  // the user may not write the hive.
  std::uint32_t Modify(const std::function<std::uint32_t(TRegKeyNode& root, bool& changed)>& change);

  // Whether the user may write the hive: the file, when it exists, and its
  // folder (or the nearest folder above it that exists) are writable.
  [[nodiscard]] bool CanWrite() const;

 private:
  struct TSignature {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    std::timespec Modified{};
    bool operator==(const TSignature& other) const;
  };

  static TSignature SignatureOf(const struct stat& status);

  std::uint32_t Refresh(bool holdingFileLock);
  std::uint32_t Load(bool holdingFileLock, bool& retry);
  std::uint32_t KeepAside(const TSignature& bad, std::string_view reason, bool holdingFileLock, bool& retry);
  std::uint32_t WriteFile(const std::string& text);

  const TRegHiveFile fFile;
  std::mutex fLock;  // guards everything below
  TRegKeyNode fRoot;
  bool fLoaded = false;
  TSignature fSignature;
  std::uint32_t fWriteRefusal = 0;  // why writes are refused, 0 when they are not
};

}  // namespace qel::platform
