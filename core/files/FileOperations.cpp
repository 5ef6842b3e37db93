// TFile's operations that change files: deleting, copying and moving single
// files, owners, numbered backups.

#include <fmt/format.h>

#include <charconv>
#include <exception>
#include <mutex>
#include <optional>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/files/FileInternal.h"
#include "core/files/FolderOperations.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/text/Placeholders.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;
using namespace fileattr;
using namespace files_detail;

namespace {

// The Windows code for an account name that maps to no account; SetOwner raises it for a name that
// is neither known nor a number.
constexpr std::uint32_t kErrorNoneMapped = 1332;

// --- Security transfer: the default carries group and permission bits -----------------

class TPermissionBitsSnapshot : public TInterfacedObject, public virtual IAccessControlSnapshot {
 public:
  // Plain values taken at one moment: the snapshot keeps no tie to the file it was read from, so
  // it can still be applied after that file has been moved.
  TPermissionBitsSnapshot(std::uint32_t groupId, std::uint32_t permissions)
      : fGroupId(groupId), fPermissions(permissions) {}
  std::uint32_t fGroupId;
  std::uint32_t fPermissions;
};

// The transfer used until SetFileSecurityTransfer installs another. The path versions and the
// descriptor versions share one Write; a handle of -1 tells it to work by path. The descriptor
// versions stay with the opened file even if its name is changed meanwhile.
class TPermissionBitsTransfer : public TInterfacedObject, public virtual IFileSecurityTransfer {
 public:
  std::shared_ptr<IAccessControlSnapshot> ReadAccessControlList(std::string_view path) override {
    platform::TFileStatus status;
    if (const auto error = platform::QueryFileStatus(path, true, status)) throw EOSError(error, path);
    return New<TPermissionBitsSnapshot>(status.GroupId, status.Permissions());
  }
  void WriteAccessControlList(std::string_view path, const IAccessControlSnapshot& list) override {
    Write(-1, path, list);
  }
  std::shared_ptr<IAccessControlSnapshot> ReadAccessControlListOf(int handle, std::string_view path) override {
    platform::TFileStatus status;
    if (const auto error = platform::QueryFileStatus(handle, status)) throw EOSError(error, path);
    return New<TPermissionBitsSnapshot>(status.GroupId, status.Permissions());
  }
  void WriteAccessControlListOf(int handle, std::string_view path, const IAccessControlSnapshot& list) override {
    Write(handle, path, list);
  }

 private:
  // Through the descriptor when there is one (not negative), else the path.
  static void Write(int handle, std::string_view path, const IAccessControlSnapshot& list) {
    // A snapshot made by another transfer holds data this class cannot read, so it is refused as
    // an invalid parameter. Reading and writing must therefore go through the same kind of
    // transfer.
    const auto* bits = dynamic_cast<const TPermissionBitsSnapshot*>(&list);
    if (bits == nullptr) throw EOSError(ERROR_INVALID_PARAMETER, path);
    // The present state is read first, so that a group or mode that already matches costs no
    // change and needs no right to make one.
    platform::TFileStatus status;
    const auto statusError =
        handle < 0 ? platform::QueryFileStatus(path, true, status) : platform::QueryFileStatus(handle, status);
    // In the group change below, a denial is passed over only if the capability cannot be enabled.
    // If it can, the process was entitled to the change and the denial is a real error.
    if (statusError) throw EOSError(statusError, path);
    // Without CAP_CHOWN a file goes only to its owner's own groups; for any
    // other group it keeps the one it was made with.
    if (status.GroupId != bits->fGroupId)
      if (const auto error = handle < 0 ? platform::ChangeOwner(path, -1, bits->fGroupId, true)
                                        : platform::ChangeOwner(handle, -1, bits->fGroupId))
        if (error != ERROR_ACCESS_DENIED || platform::EnableCapability(platform::TCapability::Chown))
          throw EOSError(error, path);
    if (status.Permissions() != bits->fPermissions)
      if (const auto error = handle < 0 ? platform::ChangeMode(path, bits->fPermissions)
                                        : platform::ChangeMode(handle, bits->fPermissions))
        throw EOSError(error, path);
  }
};

// Guards gTransfer, which GetFileSecurityTransfer creates on first use. Callers receive their own
// shared pointer, so a transfer in use stays alive when another one is installed.
std::mutex gTransferLock;
std::shared_ptr<IFileSecurityTransfer> gTransfer;

// --- Security errors -------------------------------------------------------------------------

[[noreturn]] void RaiseApplyError(EOSError& error, std::string_view text) {
  // The error code is carried over, so a handler can still tell a denial from a missing file
  // although the exception type has changed.
  throw EFileSecurityApplyError(Translate(text) + " " + GetOSErrorMessage(error), error.ErrorCode());
}

[[noreturn]] void RaiseReceiveError(EOSError& error, std::string_view text) {
  // In Move this type means that reading failed before anything was moved, whereas
  // EFileSecurityApplyError there means that the file already lies at its target.
  throw EFileSecurityRecieveError(Translate(text) + " " + GetOSErrorMessage(error), error.ErrorCode());
}

// The user id of an account name, or of a name that is a number.
std::optional<std::uint32_t> UserIdOfAccount(std::string_view accountName) {
  // The account database comes first, so an account whose name consists of digits wins over the
  // number.
  if (auto userId = platform::UserIdOf(accountName)) return userId;
  std::uint32_t number = 0;
  // The whole text must be a number that fits 32 bits: "1000" gives 1000, while "1000x", "-1",
  // "4294967296" and an empty name give no id.
  const auto [end, ec] = std::from_chars(accountName.data(), accountName.data() + accountName.size(), number);
  if (accountName.empty() || ec != std::errc() || end != accountName.data() + accountName.size()) return std::nullopt;
  return number;
}

// False also means that the account is unknown or the file cannot be queried. ApplyOwner then goes
// on to SetOwner if it has the capability, and the actual error is raised there.
bool IsOwnedBy(std::string_view path, std::string_view accountName) {
  const auto userId = UserIdOfAccount(accountName);
  platform::TFileStatus status;
  return userId && platform::QueryFileStatus(path, true, status) == ERROR_SUCCESS && status.OwnerId == *userId;
}

// Only a process that may give files away (CAP_CHOWN) sets another owner;
// any other keeps the target as its own, the way it made or moved it, and
// the access-control list and mode are still carried over.
void ApplyOwner(std::string_view target, const std::string& ownerName) {
  // A file that already has the right owner needs no capability, so this test comes before the one
  // for CAP_CHOWN.
  if (ownerName.empty() || IsOwnedBy(target, ownerName)) return;
  if (!platform::EnableCapability(platform::TCapability::Chown)) return;
  try {
    TFile::SetOwner(target, ownerName);
  } catch (EOSError& error) {
    RaiseApplyError(error, "File owner could not be set.");
  }
}

void ApplyAccessControlList(std::string_view target, const std::shared_ptr<IAccessControlSnapshot>& list) {
  // A transfer may return no list; then there is nothing to carry over.
  if (!list) return;
  try {
    GetFileSecurityTransfer()->WriteAccessControlList(target, *list);
  } catch (EOSError& error) {
    RaiseApplyError(error, "File access control list could not be set.");
  }
}

// --- Copy -----------------------------------------------------------------------------------

// The copy step's answer when the copy must be repeated with another target.
struct TCopyRedirect {
  // The complete path for the next attempt. It equals the first target when only its folder had to
  // be made.
  std::string Target;
  // The error that led to the redirect; Copy reports it if the second attempt is redirected too.
  std::uint32_t Cause = 0;
};

// A second attempt at a copy that was denied. If the privilege cannot be had, the answer is again
// access denied, so the caller reports the same error as before. The attempt runs without a
// progress callback but with the same finish step.
std::uint32_t BackupCopy(std::string_view source, std::string_view target, bool failIfExists,
                         const platform::TCopyFinish& finish) {
  if (!TFile::TryRequestBackupPrivilege()) return ERROR_ACCESS_DENIED;
  return platform::CopyFileData(source, target, failIfExists, {}, finish);
}

// Owner, access list and times of a copy whose content is written, set
// through its open descriptors; the source's status is the one taken when
// it was opened, before it was read.
void FinishCopy(const platform::TOpenCopy& copy, std::string_view source, std::string_view target,
                bool keepSecurity, bool keepTimes) {
  if (keepSecurity) {
    // Only a process that may give files away (CAP_CHOWN) sets another
    // owner; any other keeps the copy as its own.
    if (copy.SourceStatus.OwnerId != copy.TargetStatus.OwnerId &&
        platform::EnableCapability(platform::TCapability::Chown))
      if (const auto error = platform::ChangeOwner(copy.Target, copy.SourceStatus.OwnerId, -1)) {
        // The exception is built only to hand its code and message to RaiseApplyError; it is not
        // thrown itself.
        EOSError failure(error, target);
        RaiseApplyError(failure, "File owner could not be set.");
      }
    // The access list follows the owner because Linux can clear the set-user-ID and set-group-ID
    // bits when a file changes hands. The default transfer reads the target's status again and so
    // sees the mode as it is after that change.
    const auto transfer = GetFileSecurityTransfer();
    std::shared_ptr<IAccessControlSnapshot> list;
    try {
      list = transfer->ReadAccessControlListOf(copy.Source, source);
    } catch (EOSError& readError) {
      // A failure to read the source's list is reported as an apply error as well, because the
      // target has already been written by now.
      RaiseApplyError(readError, "File access control list could not be set.");
    }
    if (list) {
      try {
        transfer->WriteAccessControlListOf(copy.Target, target, *list);
      } catch (EOSError& error) {
        RaiseApplyError(error, "File access control list could not be set.");
      }
    }
  }
  if (keepTimes)
    if (const auto error =
            platform::SetFileTimes(copy.Target, copy.SourceStatus.AccessTime, copy.SourceStatus.ModifyTime))
      throw EOSError(error, target);
}

// One attempt at a copy, with three outcomes: no value means copied, a redirect asks the caller to
// call again with its Target, and an exception is final. If the target's folder is missing it is
// made, and the redirect names the same target. If the target is an existing folder, copying a/f
// to b redirects to b/f.
std::optional<TCopyRedirect> CopyStep(std::string_view source, std::string_view target, bool failIfExists,
                                      TPreservationFlags flags, const platform::TCopyProgressCallback& progress) {
  const std::string targetFolder = FolderOf(target);
  // The source's folder serves only as the model for folders that CreateFolderPath makes, so it is
  // left empty when nothing is to be preserved.
  const std::string sourceFolder = flags.Empty() ? std::string() : FolderOf(source);
  const bool keepSecurity = flags.Contains(TPreservationFlag::pfSecurity);
  const bool keepTimes = flags.Contains(TPreservationFlag::pfTimeStamps);

  TFileTimes folderTimes;
  // Taken before the copy, because a new entry changes the folder's modification time. After a
  // redirect the next step takes them again, by then from a folder that exists.
  if (keepTimes && !targetFolder.empty()) folderTimes = TFile::TryGetTimes(targetFolder);

  // What the descriptors' finish raised, raised again once they are closed.
  std::exception_ptr finishFailure;
  // Called by CopyFileData while both files are open. An exception is stored here instead of
  // passing through that function.
  const auto finish = [&](const platform::TOpenCopy& copy) {
    if (!keepSecurity && !keepTimes) return;
    try {
      FinishCopy(copy, source, target, keepSecurity, keepTimes);
    } catch (...) {
      finishFailure = std::current_exception();
    }
  };
  std::uint32_t error = platform::CopyFileData(source, target, failIfExists, progress, finish);
  if (error != ERROR_SUCCESS) {
    // "Not found" may refer to either side. If the source exists, it must be the target's folder
    // that is missing.
    if ((error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && TFile::Exists(source)) {
      try {
        CreateFolderPath(targetFolder, sourceFolder, flags);
      } catch (const EOSError&) {
        // The folder may have appeared in the meantime, for example made by another process; then
        // the failure to make it does not matter.
        if (!DirectoryExistsNT(targetFolder)) throw;
      }
      return TCopyRedirect{std::string(target), error};
    }
    // CopyFileW refuses a folder as target with access denied; Linux says "is a directory".
    if ((error == ERROR_ACCESS_DENIED || error == ERROR_DIRECTORY) && DirectoryExistsNT(target))
      return TCopyRedirect{TPath::Combine(target, TPath::ExtractFileName(source)), error};
    // Reached only when the target is no folder, so the denial concerns the files themselves. The
    // result replaces the error, and the checks below judge the second attempt.
    if (error == ERROR_ACCESS_DENIED) error = BackupCopy(source, target, failIfExists, finish);
    // A FIFO, socket or device: the copy never reads it, and says which one.
    platform::TFileStatus status;
    if (error == ERROR_NOT_SUPPORTED && platform::QueryFileStatus(source, true, status) == ERROR_SUCCESS &&
        !status.IsRegular() && !status.IsFolder())
      throw EOSError(FormatPlaceholders(Translate("\"{0}\" is a FIFO, socket or device: its content is not copied."),
                                        source),
                     error, {});
    // Only "file not found" is blamed on the source; other errors name the target.
    if (error != ERROR_SUCCESS) throw EOSError(error, error == ERROR_FILE_NOT_FOUND ? source : target);
  }
  // The content has been copied by now; what failed is the owner, the access list or the times.
  // Nothing here removes the target.
  if (finishFailure) std::rethrow_exception(finishFailure);
  // The result is ignored: the copy is complete, and a folder that keeps its new time is no reason
  // to report failure.
  if (folderTimes.HasValue()) (void)TFile::TrySetTimeStamps(targetFolder, folderTimes, 2);
  return std::nullopt;
}

// --- Move -----------------------------------------------------------------------------------

// A move between file systems as MoveFileW does it for files: copy, then
// delete the source; a failed deletion takes the copy back.
std::uint32_t MoveAcrossFileSystems(const std::string& source, const std::string& target, bool replace) {
  platform::TFileStatus status;
  // Asked without following links, so that a symbolic link is moved as a link and not as the file
  // it leads to.
  if (const auto error = platform::QueryFileStatus(source, false, status)) return error;
  // Folders are not copied here; the caller gets the same error the rename gave.
  if (status.IsFolder()) return ERROR_NOT_SAME_DEVICE;
  platform::TFileStatus existing;
  const bool targetExists = platform::QueryFileStatus(target, false, existing) == ERROR_SUCCESS;
  // Checked here because the copy below is told to overwrite; without it, a move that may not
  // replace would destroy the existing file.
  if (targetExists && !replace) return ERROR_ALREADY_EXISTS;
  if (status.IsSymbolicLink()) {
    std::string linkTarget;
    if (const auto error = platform::ReadSymbolicLink(source, linkTarget)) return error;
    // A link replacing a file is made under a new name beside it and renamed
    // over it, so that a link that cannot be made loses nothing.
    const std::string made = targetExists && !existing.IsFolder() ? platform::TemporaryNameBeside(target) : target;
    if (const auto error = platform::CreateSymbolicLink(made, linkTarget)) return error;
    // The names differ only when a temporary one was used; otherwise the link is already in place.
    if (made != target)
      if (const auto error = platform::RenamePath(made, target, true)) {
        (void)platform::DeleteFile(made);
        return error;
      }
  } else {
    // Until this succeeds the source is untouched, so an error leaves the original file where it
    // was.
    if (const auto error = platform::CopyFileData(source, target, false)) return error;
    // The owner where allowed; the times as they were.
    (void)platform::ChangeOwner(target, status.OwnerId, status.GroupId, true);
    (void)platform::SetFileTimes(target, status.AccessTime, status.ModifyTime, true);
  }
  // The source goes last, once the target is complete. Without the removal below, a source that
  // cannot be deleted would leave the file in both places.
  if (const auto error = platform::DeleteFile(source)) {
    (void)platform::DeleteFile(target);
    return error;
  }
  return ERROR_SUCCESS;
}

std::uint32_t MoveOnce(const std::string& source, const std::string& target, std::uint32_t flags) {
  // Refused before anything is touched, whatever other flags are set.
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) return ERROR_NOT_SUPPORTED;
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) != 0;
  // Flags of 0 allow copying to another file system. As soon as other flags are given,
  // MOVEFILE_COPY_ALLOWED must be among them: MOVEFILE_REPLACE_EXISTING alone ends with
  // ERROR_NOT_SAME_DEVICE there.
  const bool copyAllowed = flags == 0 || (flags & MOVEFILE_COPY_ALLOWED) != 0;
  // Renaming is tried first; the copy is only for the case where the two paths lie on different
  // file systems.
  std::uint32_t error = platform::RenamePath(source, target, replace);
  if (error == ERROR_NOT_SAME_DEVICE && copyAllowed) error = MoveAcrossFileSystems(source, target, replace);
  return error;
}

// Wraps MoveOnce in the retries for sharing violations. Within each attempt, a target that is a
// reparse point and may be replaced is deleted first and the move repeated at once; only a
// violation that remains is left to RetryOnSharingViolation.
std::uint32_t MoveStep(const std::string& source, const std::string& target, std::uint32_t flags, int retryCount) {
  const auto attempt = [&]() -> std::uint32_t {
    std::uint32_t error = MoveOnce(source, target, flags);
    if (TFile::IsSharingViolation(error) && (flags & MOVEFILE_REPLACE_EXISTING) && TPathUtils::IsReparsePoint(target) &&
        TFile::TryDelete(target, false) == ERROR_SUCCESS)
      error = MoveOnce(source, target, flags);
    return error;
  };
  return TFile::RetryOnSharingViolation(
      attempt, retryCount,
      "ERROR_SHARING_VIOLATION for file \"{0}\" while trying to move to \"{1}\". Start a retry with random sleep "
      "(retry count {2})",
      {source, target});
}

}  // namespace

void SetFileSecurityTransfer(std::shared_ptr<IFileSecurityTransfer> transfer) {
  std::lock_guard lock(gTransferLock);
  // A null pointer brings the default back, because the next GetFileSecurityTransfer makes a new
  // one.
  gTransfer = std::move(transfer);
}

std::shared_ptr<IFileSecurityTransfer> GetFileSecurityTransfer() {
  std::lock_guard lock(gTransferLock);
  // Made under the lock, so that two threads asking first at the same time get the same object.
  if (!gTransfer) gTransfer = New<TPermissionBitsTransfer>();
  return gTransfer;
}

// --- TFileMoveOptions ---------------------------------------------------------------------------

TFileMoveOptions TFileMoveOptions::Create(bool keepSecurity, bool keepTimeStamps, TLinkType linkType,
                                          bool removeEmptySourceFolder, bool createTargetFolder, bool takeOwnership,
                                          std::uint32_t moveFlags) {
  TFileMoveOptions options;
  if (keepSecurity) options.Preserve.Include(TPreservationFlag::pfSecurity);
  if (keepTimeStamps) options.Preserve.Include(TPreservationFlag::pfTimeStamps);
  options.LinkType = linkType;
  options.RemoveEmptySourceFolder = removeEmptySourceFolder;
  options.CreateTargetFolder = createTargetFolder;
  options.TakeOwnershipOnAccessDenied = takeOwnership;
  // A result, not a setting: Move resets it and counts the removed source folders in it.
  options.RemovedFolderCount = 0;
  options.MoveFlags = moveFlags;
  return options;
}

TFileMoveOptions TFileMoveOptions::Default() {
  // Makes the target folder if needed, preserves nothing, leaves no link and does not replace an
  // existing target. Move flags of 0 still permit a move to another file system.
  return Create(false, false, TLinkType::ltNone, false, true, false, 0);
}

// --- Delete -----------------------------------------------------------------------------------

void TFile::Delete(std::string_view path, const TDeleteOptions& options, int& removedFolderCount) {
  // Tries the plain deletion first and, when forced, removes one obstacle after the other. The
  // variable holds the latest error throughout: each step runs only while it still says access
  // denied, and whatever is left at the end is thrown.
  std::uint32_t error = platform::DeleteFile(path);
  // A missing file is an error even when forced, and no folder is removed for it.
  if (error == ERROR_FILE_NOT_FOUND) throw EOSError(ERROR_FILE_NOT_FOUND, path);
  if (options.Force && error == ERROR_ACCESS_DENIED) {
    const std::uint32_t attributes = GetAttributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
      try {
        ClearReadOnly(path);
        // Calls the overload without force, so the recursion ends after one level.
        Delete(path, false);
        error = ERROR_SUCCESS;
      } catch (const EOSError& retryError) {
        // The newer error replaces the old one. If it is access denied again, the ownership step
        // below still gets its turn.
        error = retryError.ErrorCode();
      }
    }
    // On Linux the right to delete a name lives with its folder: ownership
    // is taken of the file and of its folder, and only when asked.
    if (error == ERROR_ACCESS_DENIED && options.TakeOwnership) {
      try {
        LogOwnershipTaken(path, "forced deletion");
        TakeOwnership(path);
        // A bare file name has no folder part, and then only the file itself changes hands.
        if (const std::string folder = FolderOf(path); !folder.empty()) {
          LogOwnershipTaken(folder, "forced deletion");
          TakeOwnership(folder);
        }
        Delete(path, false);
        error = ERROR_SUCCESS;
      } catch (const EOSError& retryError) {
        error = retryError.ErrorCode();
      }
    }
  }
  // Delete-on-reboot does not exist here (DeleteOnReboot answers False), so
  // a forced deletion never ends with 3010.
  if (options.Force && error != ERROR_SUCCESS && DeleteOnReboot(path)) error = 3010;
  if (error != ERROR_SUCCESS) throw EOSError(error, path);
  if (options.RemoveEmptyFolder) {
    // Reached only after a successful deletion. The count goes to the caller's variable, and a
    // folder that cannot be removed does not make the deletion fail.
    if (const std::string folder = FolderOf(path); !folder.empty())
      (void)TryRemoveFolder(folder, true, removedFolderCount);
  }
}

void TFile::Delete(std::string_view path, bool force) {
  // This overload has no way to return the count, so it is dropped; options other than Force keep
  // their defaults.
  int removed = 0;
  TDeleteOptions options;
  options.Force = force;
  Delete(path, options, removed);
}

std::uint32_t TFile::TryDelete(std::string_view path, bool force) noexcept {
  try {
    Delete(path, force);
    return ERROR_SUCCESS;
  } catch (const EOSError& error) {
    return error.ErrorCode();
  } catch (...) {
    // Stands in for exceptions that carry no system code, since nothing may leave a noexcept
    // function.
    return ERROR_INVALID_FUNCTION;
  }
}

bool TFile::DeleteOnReboot(std::string_view) noexcept { return false; }

// --- Copy ------------------------------------------------------------------------------------------

void TFile::Copy(std::string_view source, std::string_view target, bool failIfExists, bool keepSecurity,
                 bool keepTimeStamps, const std::function<bool(std::uint64_t copied)>& progress) {
  if (source.empty() || target.empty())
    throw EArgumentException("The parameters pFromFile and pToFile may not be empty.");
  TPreservationFlags flags;
  if (keepSecurity) flags.Include(TPreservationFlag::pfSecurity);
  if (keepTimeStamps) flags.Include(TPreservationFlag::pfTimeStamps);
  // At most two attempts are made. Copying a/f to an existing folder b is redirected to b/f, and
  // the second attempt copies there. If b/f is a folder too, the second redirect names b/f/f, and
  // the exception below reports that path.
  const auto first = CopyStep(source, target, failIfExists, flags, progress);
  if (!first) return;
  const auto second = CopyStep(source, first->Target, failIfExists, flags, progress);
  if (!second) return;
  // The retry was redirected as well, so nothing was copied: say so rather
  // than return as if the file had been copied.
  throw EOSError(FormatPlaceholders(Translate("The file \"{0}\" was not copied to \"{1}\"."), source, second->Target),
                 second->Cause, {});
}

// --- Move ------------------------------------------------------------------------------------------

void TFile::Move(std::string_view source, std::string_view target) {
  // A local variable is needed because Move writes its results into the options.
  TFileMoveOptions options = TFileMoveOptions::Default();
  Move(source, target, options);
}

void TFile::Move(std::string_view source, std::string_view target, TFileMoveOptions& options) {
  if (source.empty() || target.empty())
    throw EArgumentException("The parameters pFileName and pNewFileName may not be empty.");
  const std::string from(source);
  const std::string to(target);
  // Options may be used for several moves; the count belongs to this one only.
  options.RemovedFolderCount = 0;
  const bool keepSecurity = options.Preserve.Contains(TPreservationFlag::pfSecurity);
  const bool keepTimes = options.Preserve.Contains(TPreservationFlag::pfTimeStamps);
  const std::string sourceFolder = options.Preserve.Empty() ? std::string() : FolderOf(from);
  TFileTimes folderTimes;
  // Must be read now: after the move the old name is gone, or is a link to the new place.
  const TFileTimes sourceTimes = keepTimes ? TryGetTimes(from) : TFileTimes::Empty();

  std::shared_ptr<IAccessControlSnapshot> list;
  std::string ownerName;
  if (keepSecurity) {
    try {
      // Owner and access list are read before anything changes, so an error here leaves the file
      // unmoved.
      list = GetFileSecurityTransfer()->ReadAccessControlList(from);
    } catch (EOSError& error) {
      RaiseReceiveError(error, "File access control list could not be queried.");
    }
    try {
      ownerName = GetOwnerName(from);
    } catch (EOSError& error) {
      RaiseReceiveError(error, "File owner could not be queried.");
    }
  }

  const std::string targetFolder = FolderOf(to);
  // Comes before the folder's times are read, so that a folder made just now has times to restore
  // as well.
  if (options.CreateTargetFolder && !targetFolder.empty()) CreateFolderPath(targetFolder, sourceFolder, options.Preserve);
  if (keepTimes && !targetFolder.empty()) folderTimes = TryGetTimes(targetFolder);

  // Moves the file itself. The last argument is the retry count for sharing violations; other
  // errors come back in the result.
  std::uint32_t error = MoveStep(from, to, options.MoveFlags, 4);
  // Ownership is taken of the target's folder only, and the move is then repeated once. If the
  // denial came from the source's side, the second error is reported.
  if (options.TakeOwnershipOnAccessDenied && error == ERROR_ACCESS_DENIED && !targetFolder.empty()) {
    LogOwnershipTaken(targetFolder, "move");
    TakeOwnership(targetFolder);
    error = MoveStep(from, to, options.MoveFlags, 4);
  }
  if (error != ERROR_SUCCESS) throw EOSError(error, from);

  if (options.LinkType != TLinkType::ltNone) {
    // The link takes the file's old name and leads to the new one. The chosen kind is written back
    // into the options, so ltAuto is replaced by what was made. The old folder now holds the link,
    // hence no attempt to remove it in this case.
    CreateLink(from, to, options.LinkType, keepTimes);
  } else if (options.RemoveEmptySourceFolder) {
    if (const std::string folder = FolderOf(from); !folder.empty())
      (void)TryRemoveFolder(folder, true, options.RemovedFolderCount);
  }

  // Used on both ways out, so the times return even when the owner or access list cannot be set. A
  // failure on the file's own times is raised; one on the folder's is ignored.
  const auto restoreTimes = [&] {
    if (sourceTimes.HasValue()) SetTimeStamps(to, sourceTimes, false, 4);
    if (folderTimes.HasValue()) (void)TrySetTimeStamps(targetFolder, folderTimes, 4);
  };
  if (keepSecurity) {
    try {
      // The owner goes first: changing it can clear mode bits, which the access list then puts
      // back.
      ApplyOwner(to, ownerName);
      ApplyAccessControlList(to, list);
    } catch (...) {
      restoreTimes();
      throw;
    }
  }
  restoreTimes();
}

// --- Owners -----------------------------------------------------------------------------------------

std::uint32_t TFile::GetOwnerSid(std::string_view path, std::string& ownerSid) {
  // Cleared first, so that the caller does not keep an old value when an error is returned. User
  // id 1000 gives "S-1-22-1-1000".
  ownerSid.clear();
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, true, status)) return error;
  // Samba's form of a Unix user's SID until the security layer maps owners.
  ownerSid = "S-1-22-1-" + std::to_string(status.OwnerId);
  return ERROR_SUCCESS;
}

std::string TFile::GetOwnerSidString(std::string_view path) {
  std::string sid;
  // An empty string is the only sign of failure here; callers that need the error code use
  // GetOwnerSid.
  if (GetOwnerSid(path, sid) != ERROR_SUCCESS) return {};
  return sid;
}

std::string TFile::GetOwnerName(std::string_view path) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, true, status)) throw EOSError(error, path);
  if (auto name = platform::UserNameOf(status.OwnerId)) return *name;
  // An id without an account is given as a number. SetOwner accepts that form, so Move can carry
  // over even an owner this system does not know.
  return std::to_string(status.OwnerId);
}

std::string TFile::GetOwnerNameOrError(std::string_view path) {
  // A server or network root is not asked for an owner; the answer is empty rather than an error
  // text.
  if (TPath::IsNetworkRoot(path) || IsUncServer(path)) return {};
  try {
    return GetOwnerName(path);
  } catch (const EOSError& error) {
    std::string text = platform::SystemErrorText(error.ErrorCode());
    // Used when the system has no text for the code: 5 would become "Error Code 0x00000005".
    if (text.empty()) text = fmt::format("Error Code 0x{:08X}", error.ErrorCode());
    return FormatPlaceholders("{0}: {1}", Translate("Error"), text);
  }
}

void TFile::SetOwner(std::string_view path, std::string_view accountName) {
  const std::optional<std::uint32_t> userId = UserIdOfAccount(accountName);
  if (!userId) throw EOSError(kErrorNoneMapped, accountName);
  // The -1 leaves the group as it is.
  if (const auto error = platform::ChangeOwner(path, *userId, -1, true)) throw EOSError(error, path);
}

void TFile::TakeOwnership(std::string_view path) {
  if (const auto error = platform::ChangeOwner(path, platform::CurrentUserId(), -1, true))
    throw EOSError(error, path);
  // The mode is read after the change of owner, which may have altered it.
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, true, status)) throw EOSError(error, path);
  // The new owner needs read, write and execute, the last to enter a folder. Missing bits are
  // added and the others kept: 0640 becomes 0740, while 0755 stays as it is.
  if ((status.Permissions() & 0700) != 0700)
    if (const auto error = platform::ChangeMode(path, status.Permissions() | 0700)) throw EOSError(error, path);
}

bool TFile::TryTakeOwnership(std::string_view path) noexcept {
  try {
    TakeOwnership(path);
    return true;
  } catch (...) {
    return false;
  }
}

// --- Backups ------------------------------------------------------------------------------------------

std::string TFile::GetBackupFileName(std::string_view path, int number, std::string_view backupExtension) {
  // The number goes before the file's own extension, so that a backup keeps its type. With the
  // extension ".txt", "/a/x.txt" and number 0 give "/a/x.bak0.txt", whether the backup extension
  // is passed as "bak" or ".bak".
  const std::string extension = TPath::ExtractFileExtension(path, 0);
  const std::string base(path.substr(0, path.size() - extension.size()));
  std::string backup(backupExtension);
  if (!backup.starts_with('.')) backup.insert(0, ".");
  return base + backup + std::to_string(number) + extension;
}

// Keeps up to count backups, where 0 is the newest and the highest number the oldest. With three
// kept and 0, 1 and 2 present, 2 is deleted, 1 becomes 2, 0 becomes 1, and the file is copied to
// 0. The original stays in place.
std::string TFile::CreateBackup(std::string_view path, int count,
                                const std::shared_ptr<IQelFileOperationLogFile>& log,
                                std::string_view backupExtension) {
  if (count < 1) throw EInvalidArgumentValue("pCount", std::to_string(count), "at least one backup is kept");
  if (!Exists(path)) throw EOSError(ERROR_FILE_NOT_FOUND, path);
  (void)TryDelete(GetBackupFileName(path, count - 1, backupExtension), true);
  // Finds the lowest unused number. Only the backups below it need to move: if 0 exists and 1 does
  // not, only 0 is renamed, and anything after the gap stays.
  int free = 0;
  while (free < count && Exists(GetBackupFileName(path, free, backupExtension))) ++free;
  if (count > 1 && free > 0) {
    // Runs from the highest number down, so each target name has just been vacated. Upwards, the
    // first move would run into the next backup. A failed move raises an exception before the new
    // backup is made.
    for (int n = free; n >= 1; --n) {
      const std::string older = GetBackupFileName(path, n - 1, backupExtension);
      const std::string newer = GetBackupFileName(path, n, backupExtension);
      Move(older, newer);
      if (log) log->Log(1, Translate("Rename old backup"), older, newer, Translate("Success."));
    }
  }
  const std::string backup = GetBackupFileName(path, 0, backupExtension);
  // Number 0 is free by now, so the copy is told to fail if a file is there, rather than overwrite
  // one that has appeared meanwhile. Owner, permissions and times are not carried over.
  Copy(path, backup, true, false, false);
  if (log) log->Log(1, Translate("Back up existing"), path, backup, Translate("Success."));
  return backup;
}

}  // namespace qel
