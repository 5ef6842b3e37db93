#pragma once
// TFile: where the program touches single files: existence and attributes, the three time stamps, sizes, link
// counts, whole-file text and byte reads and writes, deleting, copying,
// moving, owners, numbered backups, links, shortcuts and reparse points; and
// TFileHandle, the owning wrapper of an open file descriptor.
//
// Linux forms (see also the notes at each function):
// - Errors are EOSError with the program's error numbers (platform/OsError.h);
//   "sharing violations" are the transient errors that Linux has:
//   ETXTBSY (32) and EBUSY (170). Operations that retry them sleep 500 to
//   1499 ms through an injectable sleep (SetRetrySleep).
// - Handles are file descriptors; -1 is the invalid handle.
// - There are no alternate data streams, no delete-on-reboot, no settable
//   creation time and no DFS; those operations answer as they do on a volume
//   without the feature.
// - Owners are uid/gid; the owner "SID" is the Samba form S-1-22-1-<uid>
//   until the security layer (core/security) installs its own model.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/dates/FileTime.h"
#include "core/files/FileAttributes.h"
#include "core/files/FileReference.h"
#include "core/files/TextEncoding.h"

namespace qel {

using TBytes = std::vector<std::uint8_t>;

// --- data model ----------------------------------------------------------

// Which of the three time stamps a column shows. The column layer maps its
// column identities (the program's own property set, ids 10, 9 and 11) to
// these with FileTimeColumnFromPropertyId.
enum class TFileTimeColumn { LastAccess, LastChange, CreationDate, Other };

// The program's own property ids of the last-access, last-change and
// creation-date columns.
inline constexpr std::uint32_t kLastAccessPropertyId = 10;
inline constexpr std::uint32_t kLastChangePropertyId = 9;
inline constexpr std::uint32_t kCreationDatePropertyId = 11;
// The column of a property id of the program's own property set; Other for
// any other id.
[[nodiscard]] TFileTimeColumn FileTimeColumnFromPropertyId(std::uint32_t propertyId) noexcept;

// The three time stamps of a file system object; a time is unset when 0.
struct TFileTimes {
  TQelFileTime LastAccessTime;
  TQelFileTime LastWriteTime;
  TQelFileTime CreationTime;

  [[nodiscard]] static TFileTimes Empty() noexcept { return {}; }
  // At least one time is set.
  [[nodiscard]] bool HasValue() const noexcept {
    return LastAccessTime.IsValid() || LastWriteTime.IsValid() || CreationTime.IsValid();
  }
  // Picked by column: last access, last change (last write), creation; 0 for another.
  [[nodiscard]] TQelFileTime GetTime(TFileTimeColumn column) const noexcept;

  friend bool operator==(const TFileTimes&, const TFileTimes&) noexcept = default;
};

// Which time stamps SetTimesFromValue writes.
QEL_ENUM(TFileTimeKind, ftLastAccess, ftLastWrite, ftCreation);
using TFileTimeKinds = EnumSet<TFileTimeKind>;

// An owned open file (Qel.Interfaces' IHandle).
class IHandle : public virtual IDisposable {
 public:
  // The file descriptor; -1 when there is none.
  [[nodiscard]] virtual int GetHandle() const = 0;
  [[nodiscard]] virtual bool IsValid() const = 0;
  // True when valid; else raises EOSError with the error code of the open.
  virtual bool CheckValid() const = 0;
};

class TFileHandle : public TDisposableObject, public virtual IHandle {
 public:
  // Wraps (and owns) an open descriptor and the error code of the attempt.
  TFileHandle(int handle, std::uint32_t errorCode) noexcept;
  // Opens the path for reading (links followed, folders too); with
  // noAccessTime O_NOATIME where permitted.
  explicit TFileHandle(std::string_view path, bool noAccessTime = false);
  ~TFileHandle() override;
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;

  // A handle for reading that does not change the last-access time: opened
  // with O_NOATIME where permitted (owner or CAP_FOWNER). The descriptor is
  // read-only, so nothing written through it can change the write time.
  [[nodiscard]] static std::shared_ptr<IHandle> Construct(std::string_view path);
  // A handle holding -1 and error code 0.
  [[nodiscard]] static std::shared_ptr<IHandle> InvalidHandle();

  void Dispose() override;
  [[nodiscard]] int GetHandle() const override { return fHandle; }
  [[nodiscard]] bool IsValid() const override { return fHandle >= 0; }
  bool CheckValid() const override;
  [[nodiscard]] std::uint32_t ErrorCode() const noexcept { return fErrorCode; }

 private:
  int fHandle = -1;
  std::uint32_t fErrorCode = 0;
};

// What a file's status says (a part of BY_HANDLE_FILE_INFORMATION in Linux terms).
struct TFileInformation {
  std::uint32_t Attributes = fileattr::INVALID_FILE_ATTRIBUTES;
  std::uint64_t Size = 0;
  std::uint64_t AllocatedSize = 0;  // blocks * 512
  std::uint64_t FileIndex = 0;      // inode number
  std::uint64_t VolumeSerialNumber = 0;  // device number
  std::uint32_t NumberOfLinks = 0;
  std::uint32_t OwnerId = 0;
  std::uint32_t GroupId = 0;
  std::uint32_t Mode = 0;  // permission bits and type
  TFileTimes Times;
};

// --- data model ----------------------------------------------------------

// Preservation flags: bit 0 security (owner and access-control list), bit 1 time stamps.
QEL_ENUM(TPreservationFlag, pfSecurity, pfTimeStamps);
using TPreservationFlags = EnumSet<TPreservationFlag>;

// The kind of link.
QEL_ENUM(TLinkType, ltHardLink, ltSymbolicLink, ltShortCut, ltAuto, ltNone);

// MoveFileEx flags that the move honours.
inline constexpr std::uint32_t MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr std::uint32_t MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr std::uint32_t MOVEFILE_DELAY_UNTIL_REBOOT = 0x4;  // not on Linux: error 50
inline constexpr std::uint32_t MOVEFILE_WRITE_THROUGH = 0x8;

struct TFileMoveOptions {
  TPreservationFlags Preserve;
  // The link left at the old place; after the move the type actually made.
  TLinkType LinkType = TLinkType::ltNone;
  bool RemoveEmptySourceFolder = false;  // only with LinkType ltNone
  bool CreateTargetFolder = true;
  // Opt-in, since it takes a folder away from its owner: on access denied
  // take ownership of the target folder and give its owner rwx, then try
  // once more; logged when used.
  bool TakeOwnershipOnAccessDenied = false;
  int RemovedFolderCount = 0;  // output
  // MoveFileEx flags; 0 is a plain move (copy and delete across file systems,
  // an existing target is an error).
  std::uint32_t MoveFlags = 0;

  [[nodiscard]] static TFileMoveOptions Create(bool keepSecurity, bool keepTimeStamps, TLinkType linkType,
                                               bool removeEmptySourceFolder, bool createTargetFolder,
                                               bool takeOwnership, std::uint32_t moveFlags);
  // Create(false, false, ltNone, false, true, false, 0): ownership is never
  // taken unless asked.
  [[nodiscard]] static TFileMoveOptions Default();
};

// An optional log of file operations, handed in by the caller
// (Qel.Interfaces).
class IQelFileOperationLogFile : public virtual IInterface {
 public:
  virtual void Log(int entryKind, std::string_view action, std::string_view source, std::string_view target,
                   std::string_view result) = 0;
};

// How Delete treats access denied.
struct TDeleteOptions {
  // Clear the read-only bit, then (when TakeOwnership) take ownership.
  bool Force = false;
  // Opt-in, since it takes the file away from its owner: with Force, on
  // access denied take ownership of the file and of its folder (chown to the
  // current user, owner rwx); logged.
  bool TakeOwnership = false;
  // Remove the folder and its parents while they become empty.
  bool RemoveEmptyFolder = false;
};

// The access-control list half of "keep security", as the security layer
// reads and writes it. core/security installs its model (POSIX ACLs); the
// default carries the group and the permission bits (chmod/chown of the group).
class IAccessControlSnapshot : public virtual IInterface {};
class IFileSecurityTransfer : public virtual IInterface {
 public:
  // Raises EOSError when the list cannot be read.
  [[nodiscard]] virtual std::shared_ptr<IAccessControlSnapshot> ReadAccessControlList(std::string_view path) = 0;
  // Raises EOSError when the list cannot be written.
  virtual void WriteAccessControlList(std::string_view path, const IAccessControlSnapshot& list) = 0;
  // The same through a descriptor open on the path (a copy's open ends),
  // which spares the path lookups; transfers without them use the path.
  [[nodiscard]] virtual std::shared_ptr<IAccessControlSnapshot> ReadAccessControlListOf(int handle,
                                                                                        std::string_view path) {
    (void)handle;
    return ReadAccessControlList(path);
  }
  virtual void WriteAccessControlListOf(int handle, std::string_view path, const IAccessControlSnapshot& list) {
    (void)handle;
    WriteAccessControlList(path, list);
  }
};
// Installs the security layer's transfer; nullptr brings the default back.
void SetFileSecurityTransfer(std::shared_ptr<IFileSecurityTransfer> transfer);
[[nodiscard]] std::shared_ptr<IFileSecurityTransfer> GetFileSecurityTransfer();

// --- data model ----------------------------------------------------------

struct TLinkResolutionResult {
  std::string Destination;     // empty when there is none
  std::uint32_t ErrorCode = 0;  // why there is none (the "thread's last error")
  friend bool operator==(const TLinkResolutionResult&, const TLinkResolutionResult&) = default;
};

inline constexpr std::uint32_t IO_REPARSE_TAG_MOUNT_POINT = 0xA0000003;
inline constexpr std::uint32_t IO_REPARSE_TAG_SYMLINK = 0xA000000C;
inline constexpr std::uint32_t IO_REPARSE_TAG_DEDUP = 0x80000013;

// --- TFile -------------------------------------------------------------------------

class TFile {
 public:
  TFile() = delete;

  // --- Opening (public for the enumerators) ---

  // O_PATH descriptor of the object itself (folders too, links not
  // followed); -1 on failure, error in errorCode.
  [[nodiscard]] static int OpenForAttributes(std::string_view path, std::uint32_t* errorCode = nullptr);
  // Read-only descriptor (folders too, links followed); with noAccessTime
  // O_NOATIME where permitted. -1 on failure, error in errorCode.
  [[nodiscard]] static int OpenForReading(std::string_view path, bool noAccessTime = false,
                                          std::uint32_t* errorCode = nullptr);
  // The status of the object itself (not followed); raises EOSError.
  [[nodiscard]] static TFileInformation GetFileInformation(std::string_view path);
  // The status of an open descriptor; raises EOSError.
  [[nodiscard]] static TFileInformation GetFileInformationByHandle(int handle);

  // --- Existence, attributes and access ---

  // Exists and is no folder (links followed).
  [[nodiscard]] static bool Exists(std::string_view path);
  // The Windows attribute word of the object itself (links not followed):
  // DIRECTORY; READONLY for a file without any write bit (owner, group, other) or
  // with the immutable flag; HIDDEN for a name beginning with "."; REPARSE_POINT
  // for a symbolic link; SPARSE_FILE for a regular file with fewer blocks
  // than its size; COMPRESSED when the file system says so; NORMAL when
  // nothing else applies. INVALID_FILE_ATTRIBUTES when unknown. On an
  // ntfs-3g mount the word NTFS keeps is taken instead (but for links), less
  // 0x8000, the program's own marker for streams and hard links.
  [[nodiscard]] static std::uint32_t GetAttributes(std::string_view path);
  // Only READONLY can be written on Linux (chmod: all write bits off, or the
  // owner's write bit on). HIDDEN and SYSTEM raise EOSError 50 (not
  // supported) when they would change; other bits are ignored as Windows
  // ignores bits it cannot set.
  static void AddAttributes(std::string_view path, std::uint32_t attributes);
  static void RemoveAttributes(std::string_view path, std::uint32_t attributes);
  static void ClearReadOnly(std::string_view path);
  // 0 when the name is found (not followed), else the error code.
  [[nodiscard]] static std::uint32_t GetFindError(std::string_view path);
  // 0 when the file can be opened for reading, else the error code.
  [[nodiscard]] static std::uint32_t CheckReadAccess(std::string_view path);
  // False for a folder. Otherwise: the file can be opened for writing (and,
  // for deletion, its folder is writable): False; else True for deletion,
  // and True unless the file is missing otherwise. (Linux has no sharing
  // violations: a file is "in use" only when it is a running program
  // (ETXTBSY) or cannot be written.)
  [[nodiscard]] static bool IsInUse(std::string_view path, bool forDeletion);
  [[nodiscard]] static bool HasExtension(std::string_view path, std::string_view extension);
  [[nodiscard]] static bool IsImageFileName(std::string_view path);
  [[nodiscard]] static bool IsHtmlFileName(std::string_view path);

  // --- Time stamps ---

  // The three times of the object itself (not followed; a link's own times).
  // The creation time is the birth time where the file system keeps one
  // (statx), else unset. Raises EOSError when the object does not exist.
  [[nodiscard]] static TFileTimes GetTimes(std::string_view path);
  [[nodiscard]] static TFileTimes TryGetTimes(std::string_view path) noexcept;
  [[nodiscard]] static TQelFileTime GetTime(std::string_view path, TFileTimeColumn column);
  // Writes the set times (links followed). The creation time cannot be
  // written on Linux: it is left unchanged, as by a file system without
  // that stamp. With createMissing a missing file is created (with its
  // folders). Transient errors (32, 170) are retried retryCount times.
  static void SetTimeStamps(std::string_view path, const TFileTimes& times, bool createMissing, int retryCount);
  [[nodiscard]] static bool TrySetTimeStamps(std::string_view path, const TFileTimes& times, int retryCount);
  static void SetTimesFromValue(std::string_view path, TQelFileTime time, TFileTimeKinds which, bool createMissing);
  // The current time as last-access time (and last-write time unless
  // lastAccessOnly); a missing file is created with its folders. Then the
  // shell's notifier (SetShellChangeNotifier) hears of the path.
  static void Touch(std::string_view path, bool lastAccessOnly);
  // The last-change time of the running program's file, read once; unset on error.
  [[nodiscard]] static TQelFileTime GetExecutableFileTime();

  // --- Sizes and identities ---

  // The size of the object itself: the file's length; 0 for a folder and a
  // symbolic link (they have no data stream). When the object cannot be
  // examined: raises EOSError when asked, else kUnknownSize.
  [[nodiscard]] static std::int64_t GetSizeByNtApi(std::string_view path, bool raiseOnError);
  // The size in bytes of the file (links followed); raises EOSError.
  [[nodiscard]] static std::int64_t GetSize(std::string_view path);
  // The allocated size (blocks * 512, links followed); 0 for a folder;
  // kUnknownSize when unknown. attributes is the attribute word.
  [[nodiscard]] static std::int64_t GetSizeOnDisk(std::string_view path, std::uint32_t attributes);
  [[nodiscard]] static std::int64_t GetSizeOnDisk(std::string_view path, bool fallBackToNtApi);
  [[nodiscard]] static bool IsEmpty(std::string_view path, bool defaultValue);
  // The inode number of the object (on an NTFS mount its MFT record number);
  // "/" and share roots give 0x5000000000005 without any access. On access
  // denied the backup privilege (CAP_DAC_READ_SEARCH) is requested once.
  [[nodiscard]] static std::int64_t GetFileReferenceNumber(std::string_view path);
  // The shared function of FileReference.h (the NTFS index in ntfs/ uses
  // it too, so the two always agree).
  [[nodiscard]] static constexpr std::int64_t FileReferenceToRecordNumber(std::int64_t reference) noexcept {
    return qel::FileReferenceToRecordNumber(reference);
  }
  [[nodiscard]] static std::int64_t GetRecordNumber(std::string_view path);

  static constexpr std::int64_t kUnknownSize = INT64_MIN;

  // --- Hard links and streams ---

  [[nodiscard]] static std::uint32_t GetHardLinkCount(std::string_view path, std::uint32_t defaultValue);
  [[nodiscard]] static std::uint32_t GetHardLinkCountFromHandle(int handle, std::uint32_t defaultValue);
  // No alternate data streams on Linux: 0.
  [[nodiscard]] static std::int64_t GetAlternateStreamsSize(std::string_view path);
  // The link count (1 when the object cannot be opened); no streams, the
  // sum stays as it is.
  [[nodiscard]] static std::uint32_t GetStreamsSizeAndLinkCount(std::string_view path, std::int64_t& streamsSizeSum,
                                                                bool& hasAlternateStreams);
  // No streams: False, the sums stay.
  static bool GetFileStreamInformation(int handle, std::int64_t threshold, std::int64_t& sizeSum,
                                       std::int64_t& allocationSum);

  // --- Compression ---

  // 5 (file-system compression) when the file system marks the file
  // compressed, else 6; raises EOSError when the object cannot be examined.
  [[nodiscard]] static int GetCompressionState(std::string_view path);
  // Sets or clears the file system's compression flag (FS_COMPR_FL, e.g.
  // btrfs); a read-only file is made writable for the change and read-only
  // again afterwards. Raises EOSError (1 where the file system has no
  // compression). On success COMPRESSED is set or cleared in attributes.
  static void SetCompression(std::string_view path, bool uncompress, std::uint32_t& attributes);

  // --- Whole files ---

  // The file's text, decoded by the encoding its byte-order mark names (none:
  // the ANSI code page, Windows-1252), all trailing CR LF removed, then lines
  // skipped and cut (joined with CR LF). With keepLastAccessTime the access
  // time stays as it was.
  [[nodiscard]] static std::string ReadAllText(std::string_view path, bool keepLastAccessTime = false,
                                               int lineCount = -1, int skipCount = 0);
  // Raises EOSError (2 for a missing file).
  [[nodiscard]] static TBytes ReadAllBytes(std::string_view path);
  // UTF-8 with byte-order mark.
  static void WriteAllText(std::string_view path, std::string_view text, bool append = false);
  // With nullopt an existing file keeps the encoding of its byte-order mark
  // (the ANSI code page without one) when appended to; a new file is written
  // in the ANSI code page (Windows-1252).
  static void WriteAllText(std::string_view path, std::string_view text, bool append,
                           const std::optional<TTextEncoding>& encoding);
  // Writes the bytes, replacing the file (its folder is created).
  static void WriteAllBytes(std::string_view path, std::string_view bytes);

  // --- deletion, copying, moving, owners, backups ---

  // Raises EOSError (2 for a missing file, also with force).
  static void Delete(std::string_view path, const TDeleteOptions& options, int& removedFolderCount);
  static void Delete(std::string_view path, bool force = false);
  // The error code of Delete (path, force), 0 when deleted.
  [[nodiscard]] static std::uint32_t TryDelete(std::string_view path, bool force) noexcept;
  // No delete-on-reboot on Linux: False (error 50).
  [[nodiscard]] static bool DeleteOnReboot(std::string_view path) noexcept;
  // Copies content, permission bits and modification time. Onto an existing
  // folder: into it under the source's name. Into a missing folder: the
  // folder is made (with the source folder's properties by the flags).
  // Raises EArgumentException for an empty source or target; raises
  // EOSError when a second redirection would be needed (nothing copied).
  // A progress callback is told the bytes copied so far as the content goes
  // (in chunks); when it answers false the copy stops, the partly written
  // target is removed and EOSError 1223 (cancelled) is raised.
  static void Copy(std::string_view source, std::string_view target, bool failIfExists = false,
                   bool keepSecurity = false, bool keepTimeStamps = false,
                   const std::function<bool(std::uint64_t copied)>& progress = {});
  static void Move(std::string_view source, std::string_view target, TFileMoveOptions& options);
  static void Move(std::string_view source, std::string_view target);

  // 0 and the owner's SID text "S-1-22-1-<uid>" (Samba's form), or an error code.
  [[nodiscard]] static std::uint32_t GetOwnerSid(std::string_view path, std::string& ownerSid);
  // The SID text; empty when none was read.
  [[nodiscard]] static std::string GetOwnerSidString(std::string_view path);
  // The owner's account name (the uid in decimal when it has no name);
  // raises EOSError.
  [[nodiscard]] static std::string GetOwnerName(std::string_view path);
  // Empty for the network root and a bare server; "Error: <message>" on EOSError.
  [[nodiscard]] static std::string GetOwnerNameOrError(std::string_view path);
  // chown to the account (a user name, or a uid in decimal); raises EOSError
  // (1332 for an unknown account).
  static void SetOwner(std::string_view path, std::string_view accountName);
  // chown to the current (real) user and owner rwx; raises EOSError.
  static void TakeOwnership(std::string_view path);
  [[nodiscard]] static bool TryTakeOwnership(std::string_view path) noexcept;
  // Copies the file to backup 0 after shifting the older ones; answers the
  // backup's name. Raises EOSError 2 for a missing file and
  // EInvalidArgumentValue for a count below 1.
  static std::string CreateBackup(std::string_view path, int count,
                                  const std::shared_ptr<IQelFileOperationLogFile>& log,
                                  std::string_view backupExtension = "bak");
  // The name of backup number n ("/d/Settings.xml", n 0 gives "/d/Settings.bak0.xml").
  [[nodiscard]] static std::string GetBackupFileName(std::string_view path, int number,
                                                     std::string_view backupExtension = "bak");

  // The next allowed time for backup-privilege requests has passed: the
  // privilege is requested (SetBackupPrivilegeRequester) and true when
  // granted; false when it was requested less than 500 ms ago.
  static bool TryRequestBackupPrivilege();

  // --- links, shortcuts and reparse points ---

  static void CreateLink(std::string_view linkPath, std::string_view targetPath, TLinkType& linkType,
                         bool copyTimeStamps);
  static void CreateHardLink(std::string_view linkPath, std::string_view existingTarget);
  static void CreateSymbolicLink(std::string_view linkPath, std::string_view targetPath, bool targetIsFolder);
  // A freedesktop .desktop file (Type=Link to the target, or Type=Application
  // when there are arguments); showCommand has no counterpart. A name ending
  // in ".pif" gets a copy of the target instead.
  static void CreateShortcut(std::string_view shortcutPath, std::string_view target, std::string_view arguments,
                             int showCommand, std::string_view description, std::string_view iconLocation);
  // Unchanged when ending (ignoring case) in ".desktop", ".lnk", ".url" or
  // ".pif"; ".pif" appended to ".com"; else ".desktop" appended.
  [[nodiscard]] static std::string EnsureShortcutExtension(std::string_view path);
  // For a ".desktop" file of an application: its Exec line runs through
  // pkexec. Other files are left alone.
  static void SetShortcutRunAsAdministrator(std::string_view path);
  // The target of a shortcut file: a Windows .lnk (parsed from its bytes) or
  // a .desktop file; empty when the file is neither or has no target.
  [[nodiscard]] static std::string GetShortcutTarget(std::string_view path);

  // IO_REPARSE_TAG_SYMLINK for a symbolic link; on an NTFS mount the tag of
  // the NTFS reparse data where the driver exposes it; else 0.
  [[nodiscard]] static std::uint32_t GetReparseTag(std::string_view path);
  [[nodiscard]] static constexpr bool IsCloudReparseTag(std::uint32_t tag) noexcept {
    return (tag & 0x9000001Au) == 0x9000001Au && (tag & 0x6FFF0FE5u) == 0;
  }
  [[nodiscard]] static constexpr bool IsMicrosoftReparseTag(std::uint32_t tag) noexcept {
    return (tag & 0x80000000u) != 0;
  }
  [[nodiscard]] static bool IsInCloudFolder(std::string_view path);
  // The target of a link (a relative link target made absolute against the
  // link's folder). ErrorCode tells why there is none.
  [[nodiscard]] static TLinkResolutionResult ResolveReparsePoint(std::string_view path, bool tryShortcut,
                                                                 bool withParents);
  [[nodiscard]] static TLinkResolutionResult ResolveLinkTarget(std::string_view path, bool tryShortcut);
  // No DFS on Linux: empty, error 1168.
  [[nodiscard]] static TLinkResolutionResult GetDfsTarget(std::string_view path);
  [[nodiscard]] static std::shared_ptr<ISimpleDictionary<std::string, TLinkResolutionResult>>
  GetLinkResolutionCache();

  // --- Slots and test seams ---

  // The sleep between retries of transient errors (milliseconds); empty
  // restores the real sleep.
  static void SetRetrySleep(std::function<void(unsigned milliseconds)> sleep);
  // Requests the backup privilege; the default raises CAP_DAC_READ_SEARCH
  // from the permitted into the effective set. Empty restores the default.
  static void SetBackupPrivilegeRequester(std::function<bool()> requester);
  // Tells the shell layer that a file was created or touched (SHChangeNotify).
  static void SetShellChangeNotifier(std::function<void(std::string_view path)> notifier);
  // Runs op and retries it while it answers a transient error (32 or 170),
  // at most retryCount times, with the debug line (formatted with the
  // message arguments and the remaining retry count as last argument) and
  // the retry sleep before each retry. Answers op's last result.
  static std::uint32_t RetryOnSharingViolation(const std::function<std::uint32_t()>& op, int retryCount,
                                               std::string_view debugLine,
                                               const std::vector<std::string>& lineArguments);
  [[nodiscard]] static constexpr bool IsSharingViolation(std::uint32_t code) noexcept {
    return code == 32 || code == 170;
  }
  // Forgets the cached executable time and backup-privilege time (tests).
  static void ResetModuleState();
};

}  // namespace qel
