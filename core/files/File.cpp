// TFile for single files: opening, existence, attributes, time stamps,
// sizes, link counts, compression, whole-file reads and writes, handles.

#include "core/files/File.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <stdexcept>

#include "core/Exceptions.h"
#include "core/files/FileEntry.h"
#include "core/files/FileInternal.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/system/SysUtils.h"
#include "core/text/Placeholders.h"
#include "core/text/StringUtils.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/SecurityXattr.h"

namespace qel {

using namespace platform::winerror;
using namespace fileattr;

// --- Module state ------------------------------------------------------------------

namespace {

// Guards the three replaceable functions below. Code that needs one copies it under the lock and
// calls the copy after releasing it, so a callback may itself set a slot without a deadlock, and a
// slow one does not hold up other threads.
std::mutex gSlotsLock;
std::function<void(unsigned)> gRetrySleep;
std::function<bool()> gBackupPrivilegeRequester;
std::function<void(std::string_view)> gShellChangeNotifier;

// The next tick count at which the backup privilege may be requested again
// (shared with the native-API enumerator).
std::atomic<std::uint64_t> gNextBackupPrivilegeRequest{0};

// The executable's last-change time: 0 until read.
std::atomic<std::uint64_t> gExecutableFileTime{0};

// Stands in when no requester has been set; see TryRequestBackupPrivilege.
bool DefaultBackupPrivilegeRequest() {
  return platform::EnableCapability(platform::TCapability::DacReadSearch);
}

// Returns a copy, so the caller sleeps without holding the lock and is not affected if the slot is
// replaced meanwhile.
std::function<void(unsigned)> CurrentRetrySleep() {
  std::lock_guard lock(gSlotsLock);
  return gRetrySleep;
}

}  // namespace

namespace files_detail {

// File times count 100 ns ticks from 1601, time stamps count seconds and nanoseconds from 1970.
// One second and 250 ns become 10,000,002 ticks plus the distance between the two epochs; the last
// 50 ns are lost. A stamp that is not present gives an empty time.
TQelFileTime ToFileTime(const platform::TFileTimestamp& time) noexcept {
  if (!time.Present) return {};
  // Before 1601 there is no file time.
  const std::int64_t minimumSeconds = -static_cast<std::int64_t>(kUnixEpochTicks / 10'000'000);
  // Must come before the arithmetic: a sum below zero would wrap to a huge date in the unsigned
  // conversion.
  if (time.Seconds < minimumSeconds) return {};
  const std::int64_t ticks = time.Seconds * 10'000'000 + time.Nanoseconds / 100;
  const auto result = static_cast<std::uint64_t>(ticks + static_cast<std::int64_t>(kUnixEpochTicks));
  return TQelFileTime(result);
}

// The reverse of ToFileTime. An invalid time becomes a default timestamp, which is how
// SetTimeStamps passes on a time the caller left out.
platform::TFileTimestamp ToTimestamp(TQelFileTime time) noexcept {
  if (!time.IsValid()) return {};
  const auto ticks = static_cast<std::int64_t>(time.Date()) - static_cast<std::int64_t>(kUnixEpochTicks);
  std::int64_t seconds = ticks / 10'000'000;
  std::int64_t rest = ticks % 10'000'000;
  // Division in C++ rounds toward zero, but the nanoseconds must not be negative. One tick before
  // 1970 gives 0 seconds and a rest of -1, which becomes -1 second and 9,999,999 ticks, that is
  // 999,999,900 ns.
  if (rest < 0) {
    rest += 10'000'000;
    --seconds;
  }
  return platform::TFileTimestamp{seconds, static_cast<std::uint32_t>(rest * 100), true};
}

TFileTimes TimesOf(const platform::TFileStatus& status) noexcept {
  TFileTimes times;
  times.LastAccessTime = ToFileTime(status.AccessTime);
  times.LastWriteTime = ToFileTime(status.ModifyTime);
  times.CreationTime = ToFileTime(status.BirthTime);
  return times;
}

// Derives Windows-style attributes from a status already read and from the name alone, without
// touching the file system. GetEntryAttributes builds on it and adds what needs further queries.
std::uint32_t AttributesOf(std::string_view path, const platform::TFileStatus& status) noexcept {
  std::uint32_t attributes = 0;
  if (status.IsFolder()) attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (status.IsSymbolicLink()) attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  // Read-only when nobody may write (no write bit of owner, group or others),
  // as the write bits say it to everyone; a folder's write bits only say who
  // may add names, so a folder is never read-only.
  constexpr std::uint32_t kAnyWriteBit = 0222;
  if (status.IsRegular() && ((status.Permissions() & kAnyWriteBit) == 0 || status.Immutable))
    attributes |= FILE_ATTRIBUTE_READONLY;
  // A 1 MB file with 64 KB allocated counts as sparse. Compressed files are left out because they
  // too can occupy less than their size without having holes.
  if (status.IsRegular() && status.Size > 0 && status.AllocatedSize < status.Size && !status.Compressed)
    attributes |= FILE_ATTRIBUTE_SPARSE_FILE;
  if (status.Compressed) attributes |= FILE_ATTRIBUTE_COMPRESSED;
  std::string_view name = path;
  while (name.size() > 1 && name.ends_with('/')) name.remove_suffix(1);
  // Only the last part of the path decides: "/home/.git/" has lost its slash above and yields
  // ".git", which is hidden, while "/home/.git/config" is not.
  if (const auto slash = name.rfind('/'); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (name.starts_with('.') && name != "." && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // FILE_ATTRIBUTE_NORMAL is valid only by itself, so it is set when no other bit is.
  if (attributes == 0) attributes = FILE_ATTRIBUTE_NORMAL;
  return attributes;
}

// Waits 500 to 1499 ms. The random part keeps several waiting threads or processes from trying
// again at the same moment. Each thread has its own generator, so none of them needs a lock.
void RandomRetrySleep() {
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<unsigned> extra(0, 999);
  const unsigned milliseconds = 500 + extra(generator);
  if (auto sleep = CurrentRetrySleep())
    sleep(milliseconds);
  else
    platform::SleepMilliseconds(milliseconds);
}

// Returns the parent without a trailing slash: "/a/b/" gives "/a", "/b" gives "/", and a bare "b"
// gives an empty string, which callers have to treat as the current folder. The root is its own
// parent.
std::string FolderOf(std::string_view path) {
  while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
  const auto slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

// Only writes the message; the change of ownership itself is up to the caller.
void LogOwnershipTaken(std::string_view path, std::string_view reason) {
  TCommonMessageManager::WriteInformation(
      FormatPlaceholders("Taking ownership of \"{0}\" and granting its owner full access ({1}).", path, reason));
}

}  // namespace files_detail

using namespace files_detail;

// --- Data model ----------------------------------------------------------------------

TFileTimeColumn FileTimeColumnFromPropertyId(std::uint32_t propertyId) noexcept {
  // Any other property maps to Other, for which TFileTimes::GetTime returns an empty time instead
  // of failing.
  switch (propertyId) {
    case kLastAccessPropertyId: return TFileTimeColumn::LastAccess;
    case kLastChangePropertyId: return TFileTimeColumn::LastChange;
    case kCreationDatePropertyId: return TFileTimeColumn::CreationDate;
    default: return TFileTimeColumn::Other;
  }
}

TQelFileTime TFileTimes::GetTime(TFileTimeColumn column) const noexcept {
  switch (column) {
    case TFileTimeColumn::LastAccess: return LastAccessTime;
    case TFileTimeColumn::LastChange: return LastWriteTime;
    case TFileTimeColumn::CreationDate: return CreationTime;
    case TFileTimeColumn::Other: break;
  }
  return {};
}

// --- TFileHandle -----------------------------------------------------------------------

TFileHandle::TFileHandle(int handle, std::uint32_t errorCode) noexcept : fHandle(handle), fErrorCode(errorCode) {}

// Does not raise when the open fails: the error code is kept in the object, and CheckValid raises
// it later. Whoever skips that call has to test the handle for validity.
TFileHandle::TFileHandle(std::string_view path, bool noAccessTime) {
  fHandle = TFile::OpenForReading(path, noAccessTime, &fErrorCode);
}

TFileHandle::~TFileHandle() { Dispose(); }

// Asks for an open that leaves the last access time alone, so merely looking into a file does not
// change it.
std::shared_ptr<IHandle> TFileHandle::Construct(std::string_view path) { return New<TFileHandle>(path, true); }

std::shared_ptr<IHandle> TFileHandle::InvalidHandle() { return New<TFileHandle>(-1, 0u); }

// The error code stays as it was; only the descriptor is given up, and a second call finds nothing
// to close.
void TFileHandle::Dispose() {
  if (fHandle >= 0) {
    platform::CloseFile(fHandle);
    fHandle = -1;
  }
}

bool TFileHandle::CheckValid() const {
  if (IsValid()) return true;
  throw EOSError(fErrorCode);
}

// --- Opening -----------------------------------------------------------------------------

int TFile::OpenForAttributes(std::string_view path, std::uint32_t* errorCode) {
  // Opens the entry itself, a link included, and asks for no access to its content. Failure gives
  // -1 and the code in errorCode, if wanted; on success the caller owns the handle and must close
  // it.
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::PathOnly;
  options.FollowLinks = false;
  int handle = -1;
  const auto error = platform::OpenFile(path, options, handle);
  if (errorCode) *errorCode = error;
  return handle;
}

// Like OpenForAttributes, reports failure through -1 and errorCode instead of raising, and leaves
// closing the handle to the caller.
int TFile::OpenForReading(std::string_view path, bool noAccessTime, std::uint32_t* errorCode) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Read;
  options.NoAccessTime = noAccessTime;
  options.NonBlocking = true;
  int handle = -1;
  const auto error = platform::OpenFile(path, options, handle);
  if (errorCode) *errorCode = error;
  return handle;
}

namespace {

// Uses AttributesOf and not GetEntryAttributes, so the attributes here lack the word stored by
// ntfs-3g, and a link to a folder does not carry the folder bit.
TFileInformation InformationOf(std::string_view path, const platform::TFileStatus& status) {
  TFileInformation information;
  information.Attributes = AttributesOf(path, status);
  information.Size = status.Size;
  information.AllocatedSize = status.AllocatedSize;
  information.FileIndex = status.Inode;
  information.VolumeSerialNumber = status.Device;
  information.NumberOfLinks = status.LinkCount;
  information.OwnerId = status.OwnerId;
  information.GroupId = status.GroupId;
  information.Mode = status.Mode;
  information.Times = TimesOf(status);
  return information;
}

}  // namespace

TFileInformation TFile::GetFileInformation(std::string_view path) {
  // The entry itself (a link not followed), as OpenForAttributes would open it.
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, false, status)) throw EOSError(error, path);
  return InformationOf(path, status);
}

TFileInformation TFile::GetFileInformationByHandle(int handle) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(handle, status)) throw EOSError(error);
  // A handle brings no name with it, so the result can't include the hidden attribute, which
  // depends on a leading dot.
  return InformationOf({}, status);
}

// --- Existence, attributes and access ---------------------------------------------------

bool TFile::Exists(std::string_view path) {
  // Follows links: a link to a file exists, while a link whose target is gone does not. Folders
  // give false, and so does any error in reading the status.
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, true, status) == ERROR_SUCCESS && !status.IsFolder();
}

namespace {

// 0x8000 is the program's own marker for alternate streams and hard links,
// which listings set themselves; NTFS's own meaning of the bit is dropped.
constexpr std::uint32_t kNtfsWordStreamMarkerBit = 0x8000;

// The attribute word that the ntfs-3g driver keeps for the object (its
// "system.ntfs_attrib", four bytes little-endian); empty on any other file
// system. The attribute is read through links, so links are never asked.
std::optional<std::uint32_t> NtfsStoredAttributeWord(std::string_view path) {
  const platform::TExtendedAttribute attribute = platform::ReadExtendedAttribute(path, "system.ntfs_attrib");
  if (attribute.Error != ERROR_SUCCESS || attribute.Absent || attribute.Value.size() != 4) return std::nullopt;
  const auto& bytes = attribute.Value;
  // Each byte is widened to unsigned before the shift, so a high bit in the last one does not run
  // into the sign of an int. The bytes 20 80 00 00 (hex) make 0x8020, and dropping the marker
  // leaves 0x20.
  std::uint32_t word = bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
                       (std::uint32_t{bytes[3]} << 24);
  word &= ~kNtfsWordStreamMarkerBit;
  // An empty word is reported as FILE_ATTRIBUTE_NORMAL, the same way AttributesOf reports a file
  // without attributes.
  return word == 0 ? FILE_ATTRIBUTE_NORMAL : word;
}

}  // namespace

std::uint32_t GetEntryAttributes(std::string_view path, const platform::TFileStatus& status) {
  return GetEntryAttributes(path, status, true);
}

// The stored NTFS word, where there is one, replaces the derived attributes completely. Passing
// false for folderMayKeepNtfsWord saves the extra attribute read for each entry of a folder known
// to have no such words; a mount root is still asked, since another file system begins there.
std::uint32_t GetEntryAttributes(std::string_view path, const platform::TFileStatus& status,
                                 bool folderMayKeepNtfsWord) {
  if (!status.IsSymbolicLink() && (folderMayKeepNtfsWord || status.MountRoot)) {
    if (const auto stored = NtfsStoredAttributeWord(path)) return *stored;
  }
  std::uint32_t attributes = AttributesOf(path, status);
  if (status.IsSymbolicLink()) {
    // A link to a folder is a folder that is a reparse point.
    platform::TFileStatus target;
    // A link whose target can't be read keeps the attributes of the link alone.
    if (platform::QueryFileStatus(path, true, target) == ERROR_SUCCESS && target.IsFolder()) {
      attributes |= FILE_ATTRIBUTE_DIRECTORY;
      attributes &= ~FILE_ATTRIBUTE_NORMAL;
    }
  }
  return attributes;
}

TQelFileTime FileTimeOfTimestamp(const platform::TFileTimestamp& time) noexcept { return ToFileTime(time); }

// Signals failure by INVALID_FILE_ATTRIBUTES, which has every bit set; callers must compare with
// it before testing single bits.
std::uint32_t TFile::GetAttributes(std::string_view path) {
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, false, status) != ERROR_SUCCESS) return INVALID_FILE_ATTRIBUTES;
  return GetEntryAttributes(path, status);
}

namespace {

// Carries over only the bits that differ. A change of the hidden or system bit is refused, since
// neither can be expressed by permissions; the read-only bit becomes a change of mode; differences
// in other bits are passed over without an error.
void WriteAttributes(std::string_view path, std::uint32_t current, std::uint32_t wanted) {
  const std::uint32_t changed = current ^ wanted;
  if (changed & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) throw EOSError(ERROR_NOT_SUPPORTED, path);
  if (!(changed & FILE_ATTRIBUTE_READONLY)) return;
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, true, status)) throw EOSError(error, path);
  std::uint32_t mode = status.Permissions();
  // Setting read-only removes the write bits of owner, group and others, as AttributesOf demands:
  // 0664 becomes 0444. Clearing it gives write access back to the owner alone, so 0444 becomes
  // 0644 and the group's earlier bit does not return.
  if (wanted & FILE_ATTRIBUTE_READONLY)
    mode &= ~std::uint32_t{0222};
  else
    mode |= 0200;
  if (const auto error = platform::ChangeMode(path, mode)) throw EOSError(error, path);
}

// The raising counterpart of TFile::GetAttributes: an unreadable entry must not be taken for one
// with all bits set when new attributes are computed from the old.
std::uint32_t ReadAttributesOrRaise(std::string_view path) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, false, status)) throw EOSError(error, path);
  return GetEntryAttributes(path, status);
}

}  // namespace

void TFile::AddAttributes(std::string_view path, std::uint32_t attributes) {
  const std::uint32_t current = ReadAttributesOrRaise(path);
  // Nothing is written when all requested bits are already set, so such a call succeeds even for
  // bits WriteAttributes would refuse.
  if ((current & attributes) == attributes) return;
  WriteAttributes(path, current, current | attributes);
}

void TFile::RemoveAttributes(std::string_view path, std::uint32_t attributes) {
  const std::uint32_t current = ReadAttributesOrRaise(path);
  // Likewise, removing bits of which none is set changes nothing and needs no right to change the
  // file.
  if ((current & attributes) == 0) return;
  WriteAttributes(path, current, current & ~attributes);
}

void TFile::ClearReadOnly(std::string_view path) { RemoveAttributes(path, FILE_ATTRIBUTE_READONLY); }

// Returns the plain error code, ERROR_SUCCESS when the entry is found. Links are not followed, so
// a link with a missing target is found.
std::uint32_t TFile::GetFindError(std::string_view path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, false, status);
}

// Really opens the file and closes it again, so the answer is the system's own and not a guess
// from the permission bits.
std::uint32_t TFile::CheckReadAccess(std::string_view path) {
  std::uint32_t error = 0;
  const int handle = OpenForReading(path, false, &error);
  platform::CloseFile(handle);
  return error;
}

// Tries to open the file for writing and takes a failure as "in use", whatever its cause, a lack
// of rights included. A missing file is the exception: it is not in use, but with forDeletion the
// answer is still true, because it can't be deleted. Folders give false at once.
bool TFile::IsInUse(std::string_view path, bool forDeletion) {
  if (DirectoryExistsNT(path)) return false;
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.NonBlocking = true;
  int handle = -1;
  std::uint32_t error = platform::OpenFile(path, options, handle);
  platform::CloseFile(handle);
  if (error == ERROR_SUCCESS && forDeletion) {
    // The right to delete a name lives with its folder.
    std::string folder = FolderOf(path);
    // A bare file name lies in the current folder, whose rights then decide.
    if (folder.empty()) folder = ".";
    error = platform::CheckAccess(folder, false, true, true);
  }
  if (error == ERROR_SUCCESS) return false;
  if (forDeletion) return true;
  return error != ERROR_FILE_NOT_FOUND;
}

bool TFile::HasExtension(std::string_view path, std::string_view extension) {
  return HasFileExtension(path, extension);
}

bool TFile::IsImageFileName(std::string_view path) {
  for (const char* extension : {".bmp", ".jpg", ".png", ".jpeg", ".gif"})
    if (HasFileExtension(path, extension)) return true;
  return false;
}

bool TFile::IsHtmlFileName(std::string_view path) {
  return HasFileExtension(path, ".html") || HasFileExtension(path, ".htm");
}

// --- Time stamps ----------------------------------------------------------------------------

TFileTimes TFile::GetTimes(std::string_view path) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, false, status)) throw EOSError(error, path);
  return TimesOf(status);
}

// The function is noexcept, so an exception of another kind, such as a failed allocation, must be
// caught as well or it would end the program.
TFileTimes TFile::TryGetTimes(std::string_view path) noexcept {
  try {
    return GetTimes(path);
  } catch (const EOSError&) {
    return TFileTimes::Empty();
  } catch (...) {
    return TFileTimes::Empty();
  }
}

TQelFileTime TFile::GetTime(std::string_view path, TFileTimeColumn column) { return GetTimes(path).GetTime(column); }

// retryCount is the number of tries after the first: 2 allows up to three calls of op, 0 just one.
// Only sharing violations are tried again; other errors return at once. The tries still left are
// appended as the last argument of the debug line, so with one line argument they are placeholder
// {1}.
std::uint32_t TFile::RetryOnSharingViolation(const std::function<std::uint32_t()>& op, int retryCount,
                                            std::string_view debugLine,
                                            const std::vector<std::string>& lineArguments) {
  for (;;) {
    const std::uint32_t error = op();
    if (error == ERROR_SUCCESS || !IsSharingViolation(error) || retryCount < 1) return error;
    std::vector<std::string> arguments = lineArguments;
    arguments.push_back(std::to_string(retryCount));
    TCommonMessageManager::WriteDebug(FormatPlaceholders(debugLine, arguments));
    RandomRetrySleep();
    --retryCount;
  }
}

// Sets the access and write times, with the whole attempt repeated on a sharing violation. A
// missing file is created, with its folders, only if createMissing is set; otherwise its absence
// ends in EOSError.
void TFile::SetTimeStamps(std::string_view path, const TFileTimes& times, bool createMissing, int retryCount) {
  const platform::TFileTimestamp access = ToTimestamp(times.LastAccessTime);
  const platform::TFileTimestamp modification = ToTimestamp(times.LastWriteTime);
  // The creation time cannot be written on Linux file systems; it stays as
  // it is, as on a file system without that stamp.
  const auto attempt = [&]() -> std::uint32_t {
    // Stays inside the attempt because the file may appear or vanish during the wait between two
    // tries.
    platform::TFileStatus status;
    if (!createMissing || platform::QueryFileStatus(path, true, status) == ERROR_SUCCESS)
      return platform::SetFileTimes(path, access, modification, true);
    if (const std::string folder = FolderOf(path); !folder.empty()) CreateFolderPath(folder);
    platform::TOpenOptions options;
    options.Access = platform::TOpenAccess::Write;
    // OpenAlways keeps the content if another process creates the file between the check above and
    // this open; CreateAlways would empty it.
    options.Disposition = platform::TOpenDisposition::OpenAlways;
    options.NonBlocking = true;
    int handle = -1;
    std::uint32_t error = platform::OpenFile(path, options, handle);
    if (error == ERROR_SUCCESS) error = platform::SetFileTimes(handle, access, modification);
    platform::CloseFile(handle);
    return error;
  };
  const std::string pathText(path);
  const std::uint32_t error = RetryOnSharingViolation(
      attempt, retryCount,
      "ERROR_SHARING_VIOLATION for file \"{0}\" while trying to set time stamps. Start a retry with random sleep "
      "(retry count {1})",
      {pathText});
  if (error != ERROR_SUCCESS) throw EOSError(error, path);
}

// Turns only EOSError into false; exceptions of other kinds still reach the caller.
bool TFile::TrySetTimeStamps(std::string_view path, const TFileTimes& times, int retryCount) {
  try {
    SetTimeStamps(path, times, false, retryCount);
    return true;
  } catch (const EOSError&) {
    return false;
  }
}

// Times not named in which stay empty, and SetTimeStamps passes them on as timestamps that are not
// present. No retries are made.
void TFile::SetTimesFromValue(std::string_view path, TQelFileTime time, TFileTimeKinds which, bool createMissing) {
  TFileTimes times;
  if (which.Contains(TFileTimeKind::ftLastAccess)) times.LastAccessTime = time;
  if (which.Contains(TFileTimeKind::ftLastWrite)) times.LastWriteTime = time;
  if (which.Contains(TFileTimeKind::ftCreation)) times.CreationTime = time;
  SetTimeStamps(path, times, createMissing, 0);
}

// Creates the file if it is missing. The notifier is called last, after the new times are in
// place, and only if SetTimesFromValue did not raise.
void TFile::Touch(std::string_view path, bool lastAccessOnly) {
  const TQelFileTime now = TQelFileTime::Now();
  TFileTimeKinds which{TFileTimeKind::ftLastAccess};
  if (!lastAccessOnly) which.Include(TFileTimeKind::ftLastWrite);
  SetTimesFromValue(path, now, which, true);
  std::function<void(std::string_view)> notifier;
  {
    std::lock_guard lock(gSlotsLock);
    notifier = gShellChangeNotifier;
  }
  if (notifier) notifier(path);
}

// The time is read once and then served from the cache. Two threads may both find 0 and read it,
// but they store the same kind of value, and no other data depends on it, so relaxed order is
// enough. A failure is not cached: the next call tries again.
TQelFileTime TFile::GetExecutableFileTime() {
  if (const auto cached = gExecutableFileTime.load(std::memory_order_relaxed)) return TQelFileTime(cached);
  try {
    const TQelFileTime time = GetTimes(TSystem::GetExecutingFile()).LastWriteTime;
    gExecutableFileTime.store(time.Date(), std::memory_order_relaxed);
    return time;
  } catch (const EOSError&) {
    return {};
  }
}

// --- Sizes and identities ---------------------------------------------------------------------

std::int64_t TFile::GetSizeByNtApi(std::string_view path, bool raiseOnError) {
  // Looks at the entry itself, so a link gives 0, whereas GetSize follows it and returns the size
  // of its target.
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, false, status)) {
    if (raiseOnError) throw EOSError(error, path);
    return kUnknownSize;
  }
  if (!status.IsRegular()) return 0;
  return static_cast<std::int64_t>(status.Size);
}

std::int64_t TFile::GetSize(std::string_view path) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, true, status)) throw EOSError(error, path);
  if (status.IsFolder()) return 0;
  return static_cast<std::int64_t>(status.Size);
}

std::int64_t TFile::GetSizeOnDisk(std::string_view path, std::uint32_t attributes) {
  // INVALID_FILE_ATTRIBUTES contains the folder bit too, so it must be ruled out before the bit is
  // tested. A caller that already knows the entry is a folder saves the status query.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return 0;
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, true, status) == ERROR_SUCCESS) {
    if (status.IsFolder()) return 0;
    return static_cast<std::int64_t>(status.AllocatedSize);
  }
  return kUnknownSize;
}

std::int64_t TFile::GetSizeOnDisk(std::string_view path, bool fallBackToNtApi) {
  // The status read there tells folders apart by itself; asking for the
  // attributes first would only read it once more.
  const std::int64_t size = GetSizeOnDisk(path, INVALID_FILE_ATTRIBUTES);
  // The fallback does not follow links and returns the length, not the allocated space. A link
  // with a missing target is unknown to the first query and gives 0 here.
  if (size == kUnknownSize && fallBackToNtApi) return GetSizeByNtApi(path, false);
  return size;
}

// defaultValue answers for whatever is not a readable file: a missing entry, a broken link or a
// folder. A sparse file of 1 MB with no space allocated counts as empty, although its length is
// not 0; other files go by length.
bool TFile::IsEmpty(std::string_view path, bool defaultValue) {
  platform::TFileStatus entry;
  if (platform::QueryFileStatus(path, false, entry) != ERROR_SUCCESS) return defaultValue;
  // The file behind a link, as Exists sees it.
  platform::TFileStatus file = entry;
  if (entry.IsSymbolicLink() && platform::QueryFileStatus(path, true, file) != ERROR_SUCCESS) return defaultValue;
  if (file.IsFolder()) return defaultValue;
  // Only a file that is no link is sparse: what it holds on disk decides.
  if (AttributesOf(path, entry) & FILE_ATTRIBUTE_SPARSE_FILE) return entry.AllocatedSize == 0;
  return file.Size == 0;
}

// Uses the inode number as the reference number, except for the root. When access is denied, it
// asks for the backup privilege and tries once more; other errors, and any error of the second
// try, go to the caller.
std::int64_t TFile::GetFileReferenceNumber(std::string_view path) {
  // Record 5, sequence 5: the root folder of an NTFS volume.
  if (IsRootPath(path)) return 0x5000000000005;
  try {
    return static_cast<std::int64_t>(GetFileInformation(path).FileIndex);
  } catch (const EOSError& error) {
    if (!TSystem::IsAccessDeniedError(error.ErrorCode())) throw;
  }
  // The result is not examined: false may only mean that another caller asked within the last 500
  // ms and already got the privilege. The second try decides.
  TryRequestBackupPrivilege();
  return static_cast<std::int64_t>(GetFileInformation(path).FileIndex);
}

std::int64_t TFile::GetRecordNumber(std::string_view path) {
  return FileReferenceToRecordNumber(GetFileReferenceNumber(path));
}

bool TFile::TryRequestBackupPrivilege() {
  const std::uint64_t now = TSystem::TickCount();
  std::uint64_t next = gNextBackupPrivilegeRequest.load();
  // A request at tick 10,000 moves the limit to 10,500; calls before that return false without
  // asking.
  if (now < next) return false;
  // One request per 500 ms, whoever asks.
  if (!gNextBackupPrivilegeRequest.compare_exchange_strong(next, now + 500)) return false;
  std::function<bool()> requester;
  {
    std::lock_guard lock(gSlotsLock);
    requester = gBackupPrivilegeRequester;
  }
  return requester ? requester() : DefaultBackupPrivilegeRequest();
}

// --- Hard links and streams ------------------------------------------------------------------

namespace {

// A folder has no hard links: its link count counts the ".." entries of its
// sub-folders, which would mark every folder with sub-folders as linked.
std::uint32_t HardLinkCountOfStatus(const platform::TFileStatus& status) noexcept {
  return status.IsFolder() ? 1 : status.LinkCount;
}

}  // namespace

std::uint32_t TFile::GetHardLinkCount(std::string_view path, std::uint32_t defaultValue) {
  // The registry switch FileInfoCacheLifetime of the SMB client has no
  // counterpart; the count is read directly, from the entry itself.
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, false, status) != ERROR_SUCCESS) return defaultValue;
  return HardLinkCountOfStatus(status);
}

std::uint32_t TFile::GetHardLinkCountFromHandle(int handle, std::uint32_t defaultValue) {
  platform::TFileStatus status;
  if (platform::QueryFileStatus(handle, status) != ERROR_SUCCESS) return defaultValue;
  return HardLinkCountOfStatus(status);
}

std::int64_t TFile::GetAlternateStreamsSize(std::string_view) { return 0; }

// The size argument is not written, so the caller must give it a starting value. An unreadable
// entry counts as having one link.
std::uint32_t TFile::GetStreamsSizeAndLinkCount(std::string_view path, std::int64_t&, bool& hasAlternateStreams) {
  hasAlternateStreams = false;
  return GetHardLinkCount(path, 1);
}

bool TFile::GetFileStreamInformation(int, std::int64_t, std::int64_t&, std::int64_t&) { return false; }

// --- Compression -------------------------------------------------------------------------------

int TFile::GetCompressionState(std::string_view path) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, false, status)) throw EOSError(error, path);
  return status.Compressed ? 5 : 6;
}

// A read-only file is made writable for the change and set back afterwards. Whether it is
// read-only comes from the caller's attributes, not from the disk, so with INVALID_FILE_ATTRIBUTES
// this step is left out. On success attributes is updated to match, and after a failure it keeps
// its old value.
void TFile::SetCompression(std::string_view path, bool uncompress, std::uint32_t& attributes) {
  const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
  if (readOnly) RemoveAttributes(path, FILE_ATTRIBUTE_READONLY);
  std::uint32_t error = 0;
  try {
    error = platform::SetCompressionFlag(path, !uncompress);
  } catch (...) {
    if (readOnly) AddAttributes(path, FILE_ATTRIBUTE_READONLY);
    throw;
  }
  // Comes before the error is raised, so a refused change does not leave the file writable.
  if (readOnly) AddAttributes(path, FILE_ATTRIBUTE_READONLY);
  if (error != ERROR_SUCCESS) throw EOSError(error, path);
  if (uncompress)
    attributes &= ~FILE_ATTRIBUTE_COMPRESSED;
  else
    attributes |= FILE_ATTRIBUTE_COMPRESSED;
}

// --- Whole files -----------------------------------------------------------------------------------

namespace {

// Accepts CR, LF and CR LF as line ends, even mixed. "a\r\nb\n\nc" gives "a", "b", "" and "c"; a
// line end at the very end of the text adds no empty line after it.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a pair, which would otherwise count as a second, empty line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// Does not close the handle, not even when it raises; that is left to the callers. Running out of
// memory or string length becomes an EStreamError that names the file and carries the first
// exception inside.
std::string ReadWholeFile(int handle, std::string_view path) {
  std::string data;
  try {
    if (const auto error = platform::ReadToEnd(handle, data)) throw EOSError(error, path);
  } catch (const std::bad_alloc&) {
    EStreamError error(Format("File size is too large. %s", {path}));
    error.SetInnerException(std::current_exception());
    throw error;
  } catch (const std::length_error&) {
    EStreamError error(Format("File size is too large. %s", {path}));
    error.SetInnerException(std::current_exception());
    throw error;
  }
  return data;
}

}  // namespace

// Reads the file in one go, decodes it by its preamble, then cuts out the wanted lines. skipCount
// lines are dropped first and at most lineCount of the rest are kept; -1 keeps them all. Of five
// lines, a skip of 1 and a count of 2 give the second and third. The path may be in quotes.
std::string TFile::ReadAllText(std::string_view path, bool keepLastAccessTime, int lineCount, int skipCount) {
  const std::string fileName = UnquoteString(path);
  TQelFileTime lastAccess;
  if (keepLastAccessTime) {
    try {
      // Has to happen before the file is opened and read, which may move the time. If it fails,
      // the text is still read and there is simply nothing to put back.
      lastAccess = GetTime(fileName, TFileTimeColumn::LastAccess);
    } catch (const EOSError&) {
    }
  }
  std::uint32_t error = 0;
  const int handle = OpenForReading(fileName, keepLastAccessTime, &error);
  if (handle < 0) throw EOSError(error, fileName);
  // The answer is about the latest open, so it must be fetched before anything else opens a file.
  const bool accessTimeFrozen = keepLastAccessTime && platform::LastOpenHadNoAccessTime();
  std::string bytes;
  try {
    bytes = ReadWholeFile(handle, fileName);
  } catch (...) {
    platform::CloseFile(handle);
    throw;
  }
  platform::CloseFile(handle);

  std::size_t preambleLength = 0;
  const auto encoding = TTextEncoding::FromPreamble(bytes, preambleLength);
  const std::string_view body = std::string_view(bytes).substr(preambleLength);
  // Without a preamble the bytes are read as ANSI text. The preamble itself is cut off above and
  // does not appear in the result.
  std::string text = encoding ? encoding->GetString(body) : TTextEncoding::Ansi().GetString(body);
  text = TrimRightText(text, "\r\n");

  // With the neutral values -1 and 0 the text keeps its own line ends; on this path the lines are
  // joined again with CR LF, whatever stood between them before.
  if (lineCount != -1 || skipCount != 0) {
    std::vector<std::string> lines = SplitLines(text);
    // The skip is limited to the number of lines, so a larger one leaves an empty text and does
    // not move the iterator past the end.
    const std::size_t skip = skipCount > 0 ? std::min<std::size_t>(static_cast<std::size_t>(skipCount), lines.size()) : 0;
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(skip));
    if (lineCount >= 0 && static_cast<std::size_t>(lineCount) < lines.size())
      lines.resize(static_cast<std::size_t>(lineCount));
    text.clear();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += "\r\n";
      text += lines[i];
    }
  }

  // Needed only when the open could not keep the access time from changing. A failure here is
  // ignored, since the text has been read.
  if (lastAccess.IsValid() && !accessTimeFrozen) {
    try {
      SetTimesFromValue(fileName, lastAccess, {TFileTimeKind::ftLastAccess}, false);
    } catch (const EOSError&) {
    }
  }
  return text;
}

// Unlike ReadAllText, takes the path as it stands, without removing quotes, and makes no effort to
// keep the access time.
TBytes TFile::ReadAllBytes(std::string_view path) {
  std::uint32_t error = 0;
  const int handle = OpenForReading(path, false, &error);
  if (handle < 0) throw EOSError(error, path);
  std::string data;
  try {
    data = ReadWholeFile(handle, path);
  } catch (...) {
    platform::CloseFile(handle);
    throw;
  }
  platform::CloseFile(handle);
  return TBytes(data.begin(), data.end());
}

void TFile::WriteAllText(std::string_view path, std::string_view text, bool append) {
  WriteAllText(path, text, append, TTextEncoding::UTF8());
}

void TFile::WriteAllText(std::string_view path, std::string_view text, bool append,
                         const std::optional<TTextEncoding>& encoding) {
  // Appending nothing leaves everything as it is, a missing file included.
  if (append && text.empty()) return;
  if (const std::string folder = FolderOf(path); !folder.empty() && !DirectoryExistsNT(folder))
    CreateFolderPath(folder);

  platform::TOpenOptions options;
  options.NonBlocking = true;
  // Appending to a missing file is treated as writing a new one. An existing file is opened for
  // reading as well, because its first bytes may have to tell the encoding.
  const bool appendToExisting = append && Exists(path);
  if (appendToExisting) {
    options.Access = platform::TOpenAccess::ReadWrite;
    options.Disposition = platform::TOpenDisposition::OpenExisting;
  } else {
    options.Access = platform::TOpenAccess::Write;
    options.Disposition = platform::TOpenDisposition::CreateAlways;
  }
  int handle = -1;
  if (const auto error = platform::OpenFile(path, options, handle)) throw EOSError(error, path);

  // Every failed step from here to the write goes through this, so the handle is closed before the
  // exception leaves.
  const auto fail = [&](std::uint32_t error) {
    platform::CloseFile(handle);
    throw EOSError(error, path);
  };
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(handle, status)) fail(error);
  std::optional<TTextEncoding> used = encoding;
  // Without an encoding from the caller, the added text follows the preamble of the existing file;
  // if it has none, used stays empty and ANSI is written. An encoding that was given is used
  // without comparing it with the file's.
  if (append && !used && status.Size > 0) {
    // Four bytes hold the longest Unicode byte order mark, that of UTF-32.
    char start[4] = {};
    std::size_t read = 0;
    if (const auto error = platform::ReadBytes(handle, start, sizeof start, read)) fail(error);
    std::size_t preambleLength = 0;
    used = TTextEncoding::FromPreamble(std::string_view(start, read), preambleLength);
  }
  // Reading the preamble has moved the position to a few bytes after the start, so writing without
  // this step would overwrite the text there.
  if (append) {
    std::uint64_t position = 0;
    if (const auto error = platform::SeekFile(handle, 0, 2, position)) fail(error);
  }
  std::string bytes;
  // The preamble belongs only at the very start: it is written to a new or empty file, also when
  // appending, but not between old and new text.
  if (status.Size == 0 && used) bytes = used->Preamble();
  bytes += used ? used->GetBytes(text) : TTextEncoding::Ansi().GetBytes(text);
  if (const auto error = platform::WriteBytes(handle, bytes.data(), bytes.size())) fail(error);
  platform::CloseFile(handle);
}

// Replaces the whole content, creating the file and its folder when needed. Empty bytes leave an
// empty file.
void TFile::WriteAllBytes(std::string_view path, std::string_view bytes) {
  if (const std::string folder = FolderOf(path); !folder.empty() && !DirectoryExistsNT(folder))
    CreateFolderPath(folder);
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.Disposition = platform::TOpenDisposition::CreateAlways;
  options.NonBlocking = true;
  int handle = -1;
  if (const auto error = platform::OpenFile(path, options, handle)) throw EOSError(error, path);
  const auto error = platform::WriteBytes(handle, bytes.data(), bytes.size());
  // The write's error is held back until the handle is closed, then raised.
  platform::CloseFile(handle);
  if (error != ERROR_SUCCESS) throw EOSError(error, path);
}

// --- Slots -------------------------------------------------------------------------------------------

void TFile::SetRetrySleep(std::function<void(unsigned)> sleep) {
  std::lock_guard lock(gSlotsLock);
  gRetrySleep = std::move(sleep);
}

// An empty function brings back DefaultBackupPrivilegeRequest. The limit of one request per 500 ms
// applies to a replacement as well.
void TFile::SetBackupPrivilegeRequester(std::function<bool()> requester) {
  std::lock_guard lock(gSlotsLock);
  gBackupPrivilegeRequester = std::move(requester);
}

// With an empty function, Touch tells nobody.
void TFile::SetShellChangeNotifier(std::function<void(std::string_view)> notifier) {
  std::lock_guard lock(gSlotsLock);
  gShellChangeNotifier = std::move(notifier);
}

// Makes the next privilege request possible at once and has the executable's time read anew. The
// three functions set above stay in place.
void TFile::ResetModuleState() {
  gNextBackupPrivilegeRequest.store(0);
  gExecutableFileTime.store(0);
}

}  // namespace qel
