#include "enumerators/NTApiEnumerator.h"

#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/files/FileEntry.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "core/security/Privilege.h"
#include "core/security/User.h"
#include "core/system/SysUtils.h"
#include "enumerators/FileSystemEnumerator.h"
#include "options/commandline/CommandLineParser.h"
#include "platform/OsError.h"

namespace qel {

namespace {

using namespace platform::winerror;

// How many sub-folders may hold their parent's open folder at a time: each
// keeps a descriptor open until it is listed, and a walk queues many folders,
// while the process shares its descriptor limit (often 1024) with all else.
// The first sub-folder of each listing draws on an allowance of its own: a
// walk that goes deep lists it right after its parent, so those loans end
// soon and are not used up by the folders waiting in a queue.
constexpr int kMaximumLentFolders = 64;
std::atomic<int> gLentFolders{0};
std::atomic<int> gLentToFirstSubFolders{0};

}  // namespace

// A parent's open folder lent to one sub-folder's enumerator, counted
// against its allowance while it lives.
class TLentFolderHandle {
 public:
  // Nothing when that allowance is used up.
  [[nodiscard]] static std::shared_ptr<TLentFolderHandle> Lend(std::shared_ptr<platform::TDirectoryHandle> folder,
                                                               bool firstSubFolder) {
    std::atomic<int>& lent = firstSubFolder ? gLentToFirstSubFolders : gLentFolders;
    if (lent.fetch_add(1, std::memory_order_relaxed) >= kMaximumLentFolders) {
      lent.fetch_sub(1, std::memory_order_relaxed);
      return nullptr;
    }
    return std::make_shared<TLentFolderHandle>(std::move(folder), lent);
  }
  TLentFolderHandle(std::shared_ptr<platform::TDirectoryHandle> folder, std::atomic<int>& lent) noexcept
      : fFolder(std::move(folder)), fLent(lent) {}
  ~TLentFolderHandle() { fLent.fetch_sub(1, std::memory_order_relaxed); }
  TLentFolderHandle(const TLentFolderHandle&) = delete;
  TLentFolderHandle& operator=(const TLentFolderHandle&) = delete;

  [[nodiscard]] int Get() const noexcept { return fFolder->Get(); }

 private:
  const std::shared_ptr<platform::TDirectoryHandle> fFolder;
  std::atomic<int>& fLent;
};

const THierarchicalEnumeratorOptions& DefaultEnumeratorOptions() {
  static const THierarchicalEnumeratorOptions options = [] {
    THierarchicalEnumeratorOptions result = THierarchicalEnumeratorOptions::Empty();
    bool legacy = false;
    if (TQelCommandLineParser::FindBooleanValueAfterSwitch("UseLegacyEnumerator", legacy) && legacy)
      result.Flags.Include(THierarchicalEnumeratorFlag::heoLegacy);
    return result;
  }();
  return options;
}

bool UseNTApiEnumerator(THierarchicalEnumeratorFlags flags) {
  return TQelCommandLineParser::FindSwitch("QEL_ForceNTEnumerator") ||
         !flags.Contains(THierarchicalEnumeratorFlag::heoLegacy);
}

TCustomNTApiEnumerator::TCustomNTApiEnumerator(std::string path, THierarchicalEnumeratorOptions options)
    : TBaseFileSystemEnumerator(std::move(path), std::move(options)) {}

TCustomNTApiEnumerator::TCustomNTApiEnumerator(const IHierarchicalEnumerator& parent,
                                               THierarchicalEnumeratorOptions options, std::int64_t clusterSize)
    : TBaseFileSystemEnumerator(parent.GetFullPath(), std::move(options)) {
  SetParentWasSymLink((parent.GetAttributes().Bits() & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) != 0);
  ContinueWalkOf(parent);
  fClusterSize = clusterSize;
  // A sub-folder that is no link and lies on its parent's device is on the
  // parent's file system: what that keeps is known already.
  if (const auto* lister = dynamic_cast<const TCustomNTApiEnumerator*>(&parent); lister && lister->fEntry) {
    const platform::TFileStatus& status = lister->fEntry->Status;
    if (status.IsFolder() && status.Inode != 0) {
      fFolderDevice = status.Device;
      if (lister->fFolderDevice == status.Device && !status.MountRoot) {
        fMayKeepNtfsWord = lister->fMayKeepNtfsWord;
        fMayKeepNtfsWordKnown = true;
      }
    }
  }
}

std::shared_ptr<IHierarchicalEnumerator> TCustomNTApiEnumerator::CreateForObject(
    const std::string& pathToObject, const THierarchicalEnumeratorOptions& options) {
  if (!UseNTApiEnumerator(options.Flags) || TURL::LooksLikeWebDavOrHTTP(pathToObject))
    return TCustomFileSystemEnumerator::CreateForObject(pathToObject, options);
  return CreateOnObject(pathToObject, options);
}

std::shared_ptr<IHierarchicalEnumerator> TCustomNTApiEnumerator::CreateForObject(const std::string& pathToObject) {
  return CreateForObject(pathToObject, DefaultEnumeratorOptions());
}

std::shared_ptr<TCustomNTApiEnumerator> TCustomNTApiEnumerator::CreateOnObject(
    const std::string& path, const THierarchicalEnumeratorOptions& options) {
  const std::string parent = path.empty() ? std::string() : TPath::GetParentFolder(path);
  if (IsRootPath(path) || (parent.empty() && TPath::IsRooted(path)) || TPath::IsShadowCopy(path)) {
    auto enumerator = New<TCustomNTApiEnumerator>(path, options);
    enumerator->DescribeObject();
    return enumerator;
  }
  auto enumerator = New<TCustomNTApiEnumerator>(parent.empty() ? std::string(".") : parent, options);
  enumerator->fForFile = TPath::ExtractFileName(path);
  bool found = false;
  try {
    found = enumerator->Next();
  } catch (const EOSError&) {
    // The parent cannot be listed: the object may still be reachable.
    enumerator->fPath = path;
    enumerator->fForFile.clear();
    enumerator->Close();
    enumerator->DescribeObject();
    return enumerator;
  }
  if (!found) throw EOSError(ERROR_FILE_NOT_FOUND, path);
  return enumerator;
}

std::shared_ptr<IHierarchicalEnumerator> TCustomNTApiEnumerator::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options) {
  if (TURL::LooksLikeWebDavOrHTTP(path) || !UseNTApiEnumerator(options.Flags)) return nullptr;
  return CreateForPathAs<TCustomNTApiEnumerator>(path, options);
}

std::shared_ptr<IHierarchicalEnumerator> TNTApiEnumerator::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options) {
  if (TURL::LooksLikeWebDavOrHTTP(path) || !UseNTApiEnumerator(options.Flags)) return nullptr;
  return CreateForPathAs<TNTApiEnumerator>(path, options);
}

void TCustomNTApiEnumerator::Open() {
  if (HasOption(THierarchicalEnumeratorFlag::heoForceUserImpersonation)) Impersonate();
  if (!OpenInParent()) OpenByPath();
  fLentToFirstSubFolder = false;
  fReader = std::make_unique<platform::TDirectoryReader>(fHandle->Get());
  if (!fMayKeepNtfsWordKnown) fMayKeepNtfsWord = platform::MayKeepNtfsAttributeWord(fHandle->Get());
  fForFileRead = false;
}

bool TCustomNTApiEnumerator::OpenInParent() {
  if (!fParentFolder) return false;
  // Lent for the first opening only.
  const auto parent = std::move(fParentFolder);
  auto handle = std::make_shared<platform::TDirectoryHandle>();
  // Anything amiss (renamed meanwhile, no access) is left to the path,
  // which is opened and reported as before.
  if (handle->OpenAt(parent->Get(), fNameInParent) != ERROR_SUCCESS) return false;
  fHandle = std::move(handle);
  return true;
}

void TCustomNTApiEnumerator::OpenByPath() {
  std::string path = GetSearchPath();
  if (!IsRootPath(path) && !TPath::IsShadowCopy(path)) path = TPath::ExcludeTrailingPathDelimiter(path);
  auto handle = std::make_shared<platform::TDirectoryHandle>();
  std::uint32_t error = handle->Open(path);
  if (TSystem::IsAccessDeniedError(error)) {
    if (!HasOption(THierarchicalEnumeratorFlag::heoUseBackupPrivilege) && TPrivilege::GetBackupPrivilege())
      error = handle->Open(path);
    // A stored account for the path; without one the logon fails with 1326.
    if (error != ERROR_SUCCESS && !HasOption(THierarchicalEnumeratorFlag::heoForceUserImpersonation) &&
        TUser::LogOn(HasOption(THierarchicalEnumeratorFlag::heoUseBackupPrivilege), std::string_view(fPath)) == 0)
      error = handle->Open(path);
  }
  if (error != ERROR_SUCCESS) throw EOSError(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error, fPath);
  fHandle = std::move(handle);
}

bool TCustomNTApiEnumerator::ReadEntry(TNTApiEntry& entry) {
  for (;;) {
    platform::TDirectoryEntry& listed = fListed;
    if (!fForFile.empty()) {
      // Only the entry of that name, asked directly instead of searched for.
      if (fForFileRead) return false;
      fForFileRead = true;
      listed.Name = fForFile;
      listed.Type = platform::TDirectoryEntryType::Unknown;
    } else if (fReader->Next(listed) != ERROR_SUCCESS) {
      return false;
    }
    const std::uint32_t error = platform::QueryFileStatusAt(fHandle->Get(), listed.Name, entry.Status);
    // Gone since it was listed, or (with a name filter) not there.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) continue;
    if (error != ERROR_SUCCESS) entry.Status = FileSystemEnumeratorStatusOfType(listed.Type);
    entry.Name.assign(listed.Name);
    entry.AllocationSize = static_cast<std::int64_t>(entry.Status.AllocatedSize);
    return true;
  }
}

bool TCustomNTApiEnumerator::Next() {
  if (fDescribedObject) {
    // The described object itself is listed now (a file cannot be: EOSError 3).
    fDescribedObject = false;
    fEntry.reset();
  }
  if (!fHandle) Open();
  // The entry before is overwritten, so that its buffers serve the next.
  if (!fEntry) fEntry.emplace(TNTApiEntry{});
  if (!ReadEntry(*fEntry)) {
    Close();
    return false;
  }
  const TNTApiEntry& entry = *fEntry;
  // Only a link, a mount point or a file system that may keep the NTFS
  // word needs the file itself asked; otherwise the status and the name
  // tell the attributes, and no path is made for the entry.
  const bool asksTheFile = entry.Status.IsSymbolicLink() || entry.Status.MountRoot || fMayKeepNtfsWord;
  const std::uint32_t systemWord =
      asksTheFile ? GetEntryAttributes(IncludeTrailingPathDelimiter(fPath) + entry.Name, entry.Status, fMayKeepNtfsWord)
                  : GetEntryAttributes(entry.Name, entry.Status, false);
  MakeCurrent(systemWord);
  return true;
}

void TCustomNTApiEnumerator::MakeCurrent(std::uint32_t systemWord) {
  ForgetCurrentItem();
  fNumberOfHardLinks = -1;
  fAttributes = FileSystemEnumeratorListingWord(systemWord);
  fCheckedForCompressedFileSize = false;
}

void TCustomNTApiEnumerator::DescribeObject() {
  platform::TFileStatus status;
  if (const std::uint32_t error = platform::QueryFileStatus(fPath, false, status); error != ERROR_SUCCESS)
    throw EOSError(TSystem::IsAccessDeniedError(error) ? error : ERROR_FILE_NOT_FOUND, fPath);
  TNTApiEntry& entry = fEntry.emplace(TNTApiEntry{});
  entry.Name = TPath::ExtractFileName(fPath);
  if (entry.Name.empty()) entry.Name = fPath;  // "/" keeps its own form
  entry.Status = status;
  entry.AllocationSize = static_cast<std::int64_t>(status.AllocatedSize);
  MakeCurrent(GetEntryAttributes(fPath, status));
  fFullPath =
      TPath::EndsWithPathDelimiter(fPath) && fPath.size() > 1 ? TPath::ExcludeTrailingPathDelimiter(fPath) : fPath;
  fDescribedObject = true;
}

void TCustomNTApiEnumerator::Close() {
  fHandle.reset();
  fParentFolder.reset();
  fReader.reset();
  fEntry.reset();
  fDescribedObject = false;
  fForFileRead = false;
  ForgetCurrentItem();
  fNumberOfHardLinks = -1;
}

void TCustomNTApiEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  Close();
  fMayKeepNtfsWordKnown = false;
  TBaseFileSystemEnumerator::Reset(flags);
}

std::shared_ptr<IHierarchicalEnumerator> TCustomNTApiEnumerator::GetChildHierarchicalEnumerator() {
  if (!fEntry || !IsFolder() || !ShouldFollowLink() || GetObjectName().empty()) return nullptr;
  const bool isLink = (fAttributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  auto child = New<TCustomNTApiEnumerator>(*this, GetChildOptions(), isLink ? 0 : fClusterSize);
  // A sub-folder that is no link opens relative to this open folder, so
  // that the kernel does not walk its whole path again.
  if (!isLink && fHandle && fEntry->Status.IsFolder()) {
    child->fParentFolder = TLentFolderHandle::Lend(fHandle, !std::exchange(fLentToFirstSubFolder, true));
    if (child->fParentFolder) child->fNameInParent = fEntry->Name;
  }
  return child;
}

const platform::TFileStatus* TCustomNTApiEnumerator::ListedStatus() const { return fEntry ? &fEntry->Status : nullptr; }

std::string TCustomNTApiEnumerator::GetObjectName() const { return fEntry ? fEntry->Name : std::string(); }

TAttributes TCustomNTApiEnumerator::GetAttributes() const {
  if (fEntry && HasOption(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS)) (void)CheckStreamsAndHardLinks();
  CheckCompressedFileSize();
  return TAttributes::FromBits(fAttributes);
}

bool TCustomNTApiEnumerator::IsFolder() const { return (fAttributes & fileattr::FILE_ATTRIBUTE_DIRECTORY) != 0; }

std::int64_t TCustomNTApiEnumerator::GetSize() const {
  if (!fEntry || IsFolder()) return 0;
  return static_cast<std::int64_t>(fEntry->Status.Size);
}

void TCustomNTApiEnumerator::CheckCompressedFileSize() const {
  if (!fEntry || fCheckedForCompressedFileSize) return;
  fCheckedForCompressedFileSize = true;
  // A link is left alone: the size on disk would be its target's.
  if (fAttributes &
      (fileattr::FILE_ATTRIBUTE_DIRECTORY | fileattr::FILE_ATTRIBUTE_OFFLINE | fileattr::FILE_ATTRIBUTE_REPARSE_POINT))
    return;
  if (fEntry->AllocationSize >= 1 || fEntry->Status.Size == 0) return;
  fEntry->AllocationSize = TFile::GetSizeOnDisk(GetItemPath(), fAttributes);
  if (fEntry->AllocationSize > 0) fAttributes |= fileattr::FILE_ATTRIBUTE_COMPRESSED;
}

std::int64_t TCustomNTApiEnumerator::GetAllocated() const {
  if (!fEntry || IsFolder()) return 0;
  CheckCompressedFileSize();
  std::int64_t allocated = fEntry->AllocationSize;
  if (allocated > 0 && allocated < GetClusterSize()) allocated = 0;
  if (HasOption(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS) && CheckStreamsAndHardLinks()) {
    allocated += fADSSize;
    if (fNumberOfHardLinks > 1) allocated /= fNumberOfHardLinks;
  }
  return allocated;
}

TQelFileTime TCustomNTApiEnumerator::GetCreationDate() const {
  if (!fEntry) {
    if (IsDestroying() && TDebug::IsDebugLogActive())
      throw EInvalidOperation("GetCreationDate called on an already released enumerator.");
    return {};
  }
  return FileTimeOfTimestamp(fEntry->Status.BirthTime);
}

TQelFileTime TCustomNTApiEnumerator::GetLastAccessDate() const {
  return fEntry ? FileTimeOfTimestamp(fEntry->Status.AccessTime) : TQelFileTime();
}

TQelFileTime TCustomNTApiEnumerator::GetLastChangeDate() const {
  return fEntry ? FileTimeOfTimestamp(fEntry->Status.ModifyTime) : TQelFileTime();
}

TQelFileTime TCustomNTApiEnumerator::GetLastModifyDate() const {
  return fEntry ? FileTimeOfTimestamp(fEntry->Status.ChangeTime) : TQelFileTime();
}

bool TCustomNTApiEnumerator::HasHandle() const { return fHandle != nullptr || fDescribedObject; }

bool TCustomNTApiEnumerator::CheckStreamsAndHardLinks() const {
  if (fADSSize == kStreamsNotRead || fNumberOfHardLinks < 0) {
    fADSSize = 0;
    std::uint32_t error = 0;
    const int handle = TFile::OpenForAttributes(GetItemPath(), &error);
    if (handle < 0) {
      fNumberOfHardLinks = 1;
      return false;
    }
    std::int64_t streamSizes = 0;
    std::int64_t streamAllocations = 0;
    const bool hasStreams = TFile::GetFileStreamInformation(handle, GetClusterSize(), streamSizes, streamAllocations);
    fADSSize += streamAllocations;
    fNumberOfHardLinks = TFile::GetHardLinkCountFromHandle(handle, 1);
    platform::CloseFile(handle);
    if (hasStreams || fNumberOfHardLinks > 1) fAttributes |= kFsEnumStreamsOrLinks;
  }
  return fADSSize > 0 || fNumberOfHardLinks > 1;
}

void TCustomNTApiEnumerator::SetAttributes(TAttributes attributes) { fAttributes = attributes.Bits(); }

std::shared_ptr<IHierarchicalEnumerator> TCustomNTApiEnumerator::Clone() {
  return New<TCustomNTApiEnumerator>(fPath, GetChildOptions());
}

}  // namespace qel
