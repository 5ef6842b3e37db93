#pragma once
// The file-system calls under core/files (TFile, temporary files, folder
// operations): status, opening, reading and writing whole files, time
// stamps, deleting, renaming, copying, links, owners and permission bits,
// capabilities and the user database. Every function answers the program's
// error number (platform/OsError.h), 0 on success, and never raises.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qel::platform {

struct TFileTimestamp {
  std::int64_t Seconds = 0;  // since 1970-01-01 00:00 UTC
  std::uint32_t Nanoseconds = 0;
  bool Present = false;
  friend bool operator==(const TFileTimestamp&, const TFileTimestamp&) = default;
};

struct TFileStatus {
  std::uint32_t Mode = 0;  // type and permission bits (st_mode)
  std::uint32_t LinkCount = 0;
  std::uint32_t OwnerId = 0;
  std::uint32_t GroupId = 0;
  std::uint64_t Size = 0;
  std::uint64_t AllocatedSize = 0;  // blocks * 512
  std::uint64_t Inode = 0;
  std::uint64_t Device = 0;
  TFileTimestamp AccessTime;
  TFileTimestamp ModifyTime;
  TFileTimestamp ChangeTime;
  TFileTimestamp BirthTime;  // Present only where the file system keeps it
  bool Compressed = false;
  bool Immutable = false;
  bool MountRoot = false;

  [[nodiscard]] bool IsFolder() const noexcept;
  [[nodiscard]] bool IsSymbolicLink() const noexcept;
  [[nodiscard]] bool IsRegular() const noexcept;
  [[nodiscard]] bool OwnerCanWrite() const noexcept;
  [[nodiscard]] std::uint32_t Permissions() const noexcept { return Mode & 07777; }
};

// Whether the file system of the open folder can keep the NTFS attribute word
// of its entries ("system.ntfs_attrib"): the NTFS drivers can, and so can any
// FUSE file system, ntfs-3g among them. True when that cannot be told, so
// that a caller never loses the word by asking too little.
[[nodiscard]] bool MayKeepNtfsAttributeWord(int folderHandle) noexcept;

// statx of the path (followLinks: the link's target, else the link itself).
[[nodiscard]] std::uint32_t QueryFileStatus(std::string_view path, bool followLinks, TFileStatus& status);
// statx of an open descriptor (also an O_PATH one).
[[nodiscard]] std::uint32_t QueryFileStatus(int handle, TFileStatus& status);
// statx of a name inside an open folder, never following a link (the link
// itself is described): one call per entry while a folder is listed.
[[nodiscard]] std::uint32_t QueryFileStatusAt(int folderHandle, std::string_view name, TFileStatus& status);

enum class TOpenAccess { PathOnly, Read, Write, ReadWrite };
enum class TOpenDisposition {
  OpenExisting,  // fails when missing
  CreateNew,     // fails when present (O_EXCL)
  CreateAlways,  // creates or truncates
  OpenAlways,    // creates when missing, keeps content
};

struct TOpenOptions {
  TOpenAccess Access = TOpenAccess::Read;
  TOpenDisposition Disposition = TOpenDisposition::OpenExisting;
  bool FollowLinks = true;
  // O_NOATIME, dropped again when the kernel refuses it (not the owner).
  bool NoAccessTime = false;
  // O_NONBLOCK (opening a FIFO must not wait).
  bool NonBlocking = false;
  std::uint32_t CreateMode = 0666;  // for a created file (umask applies)
};

// Opens the path; handle -1 on failure.
[[nodiscard]] std::uint32_t OpenFile(std::string_view path, const TOpenOptions& options, int& handle);
// Whether the last OpenFile of this thread with NoAccessTime kept O_NOATIME.
[[nodiscard]] bool LastOpenHadNoAccessTime() noexcept;
void CloseFile(int handle) noexcept;

// Reads from the current position to the end into data (replacing it).
[[nodiscard]] std::uint32_t ReadToEnd(int handle, std::string& data);
// Up to count bytes at the current position; read is 0 at the end.
[[nodiscard]] std::uint32_t ReadBytes(int handle, void* buffer, std::size_t count, std::size_t& read);
// One read: what is there now, up to count bytes, so a pipe or terminal may
// give fewer before its end; read is 0 at the end.
[[nodiscard]] std::uint32_t ReadSome(int handle, void* buffer, std::size_t count, std::size_t& read);
// All bytes at the current position.
[[nodiscard]] std::uint32_t WriteBytes(int handle, const void* buffer, std::size_t count);
// origin 0 start, 1 current, 2 end; a target before the start gives
// ERROR_NEGATIVE_SEEK.
[[nodiscard]] std::uint32_t SeekFile(int handle, std::int64_t offset, int origin, std::uint64_t& newPosition);
[[nodiscard]] std::uint32_t TruncateFile(int handle, std::uint64_t size);
[[nodiscard]] std::uint32_t SyncFile(int handle);
// An open-file-description lock of a region (count 0: to the end).
[[nodiscard]] std::uint32_t LockRegion(int handle, std::uint64_t offset, std::uint64_t count, bool exclusive);
[[nodiscard]] std::uint32_t UnlockRegion(int handle, std::uint64_t offset, std::uint64_t count);

// Sets access and modification times; an absent one stays unchanged.
[[nodiscard]] std::uint32_t SetFileTimes(std::string_view path, const TFileTimestamp& access,
                                         const TFileTimestamp& modification, bool followLinks);
[[nodiscard]] std::uint32_t SetFileTimes(int handle, const TFileTimestamp& access,
                                         const TFileTimestamp& modification);
// The current time.
[[nodiscard]] TFileTimestamp CurrentTimestamp() noexcept;

// unlink; a folder gives ERROR_ACCESS_DENIED as DeleteFileW does.
[[nodiscard]] std::uint32_t DeleteFile(std::string_view path);
// rmdir.
[[nodiscard]] std::uint32_t RemoveFolder(std::string_view path);
// Deletes a folder with everything in it, never following links.
[[nodiscard]] std::uint32_t DeleteTree(std::string_view path);
// mkdir of one folder.
[[nodiscard]] std::uint32_t CreateFolder(std::string_view path, std::uint32_t mode);

// Renames; without replaceExisting an existing target gives
// ERROR_ALREADY_EXISTS. Across file systems: ERROR_NOT_SAME_DEVICE.
[[nodiscard]] std::uint32_t RenamePath(std::string_view source, std::string_view target, bool replaceExisting);

// Copies a file's content, permission bits and modification time (links of
// the source followed), as CopyFileW does. A folder as source gives
// ERROR_DIRECTORY; a FIFO, socket or device ERROR_NOT_SUPPORTED, and none
// is ever opened for its content; a folder as target (or a link to one)
// ERROR_DIRECTORY; the file onto itself ERROR_SHARING_VIOLATION; with
// failIfExists an existing target ERROR_FILE_EXISTS. A taken target is
// replaced only once the copy is complete: the content goes to a new name
// beside it, which is renamed over it, so a copy that fails leaves the old
// file as it was; a link there is replaced itself, never written through.
// A partly written copy is removed.
// With a progress callback the content goes in chunks of 1 MiB, and the
// callback is told the bytes copied so far after each; when it answers
// false the copy stops with ERROR_CANCELLED (and the target is removed).
using TCopyProgressCallback = std::function<bool(std::uint64_t copied)>;
[[nodiscard]] std::uint32_t CopyFileData(std::string_view source, std::string_view target, bool failIfExists,
                                         const TCopyProgressCallback& progress = {});
// The open ends of a copy whose content is written, with the status of both
// as they were opened (the source's before it was read).
struct TOpenCopy {
  int Source = -1;
  int Target = -1;
  TFileStatus SourceStatus;
  TFileStatus TargetStatus;
};
// CopyFileData that then hands both descriptors to finish before closing
// them, so that owner, access list and times go on through the descriptors
// instead of the paths. finish must not throw; what it sets is its own
// business and never removes the copied target.
using TCopyFinish = std::function<void(const TOpenCopy& copy)>;
[[nodiscard]] std::uint32_t CopyFileData(std::string_view source, std::string_view target, bool failIfExists,
                                         const TCopyProgressCallback& progress, const TCopyFinish& finish);

// Makes at the target a FIFO, socket or device node like the one at the
// source (a link there is not followed), with its permission bits and
// times: what a copy of such a file is, since its content is no file's
// content. ERROR_INVALID_PARAMETER for any other source; an existing target
// ERROR_FILE_EXISTS, unless replaceExisting, when the node is made under a
// new name and renamed over it. Devices need the right to make them
// (ERROR_ACCESS_DENIED otherwise).
[[nodiscard]] std::uint32_t CopySpecialFile(std::string_view source, std::string_view target, bool replaceExisting);
// A random hidden name in the folder of the path (".tolvane-copy-" and 16
// hex digits), for what is made first and then renamed over the path; the
// caller creates it exclusively and draws another when it is taken.
[[nodiscard]] std::string TemporaryNameBeside(std::string_view path);

[[nodiscard]] std::uint32_t CreateHardLink(std::string_view linkPath, std::string_view existingTarget);
[[nodiscard]] std::uint32_t CreateSymbolicLink(std::string_view linkPath, std::string_view target);
[[nodiscard]] std::uint32_t ReadSymbolicLink(std::string_view path, std::string& target);
// realpath: the absolute path of an existing object with every link followed
// and "." and ".." removed.
[[nodiscard]] std::uint32_t RealPath(std::string_view path, std::string& resolved);

// chown; -1 leaves the id unchanged.
[[nodiscard]] std::uint32_t ChangeOwner(std::string_view path, std::int64_t ownerId, std::int64_t groupId,
                                        bool followLinks);
[[nodiscard]] std::uint32_t ChangeMode(std::string_view path, std::uint32_t mode);
// fchown and fchmod of an open file; a negative id stays unchanged.
[[nodiscard]] std::uint32_t ChangeOwner(int handle, std::int64_t ownerId, std::int64_t groupId);
[[nodiscard]] std::uint32_t ChangeMode(int handle, std::uint32_t mode);
// access() with the effective ids.
[[nodiscard]] std::uint32_t CheckAccess(std::string_view path, bool read, bool write, bool execute);

// The compression flag (FS_COMPR_FL) through FS_IOC_SETFLAGS; ERROR_INVALID_FUNCTION
// where the file system has none.
[[nodiscard]] std::uint32_t SetCompressionFlag(std::string_view path, bool compress);

// The raw NTFS reparse data that the ntfs-3g driver exposes as the extended
// attribute "system.ntfs_reparse_data"; ERROR_NOT_A_REPARSE_POINT when there is none.
[[nodiscard]] std::uint32_t ReadNtfsReparseData(std::string_view path, std::string& data);

enum class TCapability { DacReadSearch, DacOverride, FileOwner, Chown, SysBoot, SysPtrace };
// Raises the capability from the permitted into the effective set; true
// when it is effective afterwards.
[[nodiscard]] bool EnableCapability(TCapability capability) noexcept;

[[nodiscard]] std::uint32_t CurrentUserId() noexcept;       // real uid
[[nodiscard]] std::uint32_t EffectiveUserId() noexcept;     // effective uid
[[nodiscard]] std::optional<std::string> UserNameOf(std::uint32_t userId);
[[nodiscard]] std::optional<std::uint32_t> UserIdOf(std::string_view userName);

// $TMPDIR when it names a folder, else /tmp; without trailing "/".
[[nodiscard]] std::string TemporaryFolder();
// $XDG_RUNTIME_DIR when it names a folder of this user, else empty.
[[nodiscard]] std::string RuntimeFolder();
// Creates a folder that only this user can enter (0700), or accepts an
// existing one that is a real folder owned by the effective user (its mode
// is narrowed to 0700). ERROR_ACCESS_DENIED for anything else of that name.
[[nodiscard]] std::uint32_t CreatePrivateFolder(std::string_view path);

void SleepMilliseconds(unsigned milliseconds) noexcept;

}  // namespace qel::platform
