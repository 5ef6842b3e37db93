#include "enumerators/FileSystemEnumerator.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/Exceptions.h"
#include "core/files/FileEntry.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/security/Privilege.h"
#include "core/security/User.h"
#include "core/system/SysUtils.h"
#include "core/text/StringUtils.h"
#include "platform/OsError.h"

namespace qel {

namespace {

using namespace platform::winerror;

// Tries again after the backup privilege or a stored account made access possible.
std::uint32_t FindFileWithAccessRetries(const std::function<std::uint32_t()>& attempt, bool useBackupPrivilege,
                                        bool forceUserImpersonation, const std::string& path) {
  std::uint32_t error = attempt();
  if (!TSystem::IsAccessDeniedError(error)) return error;
  if (!useBackupPrivilege && TPrivilege::GetBackupPrivilege()) error = attempt();
  // Without a stored account the logon answers 1326 and the error stays.
  if (error != ERROR_SUCCESS && !forceUserImpersonation &&
      TUser::LogOn(useBackupPrivilege, std::string_view(path)) == ERROR_SUCCESS)
    error = attempt();
  return error;
}

}  // namespace

TCustomFileSystemEnumerator::TCustomFileSystemEnumerator(std::string path, THierarchicalEnumeratorOptions options)
    : TBaseFileSystemEnumerator(std::move(path), std::move(options)) {}

std::shared_ptr<TCustomFileSystemEnumerator> TCustomFileSystemEnumerator::CreateForChild(
    const IHierarchicalEnumerator& parent, const THierarchicalEnumeratorOptions& options) {
  auto child =
      New<TCustomFileSystemEnumerator>(TPathUtils::IncludeTrailingPathDelimiter(parent.GetFullPath()), options);
  child->SetParentWasSymLink((parent.GetAttributes().Bits() & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) != 0);
  child->ContinueWalkOf(parent);
  return child;
}

std::shared_ptr<IHierarchicalEnumerator> TCustomFileSystemEnumerator::CreateForObject(
    const std::string& pathToObject, const THierarchicalEnumeratorOptions& options) {
  return CreateForSingleObject(pathToObject, options);
}

std::string TCustomFileSystemEnumerator::SingleObjectSearchPath(const std::string& pathToObject) {
  return pathToObject.size() > 1 ? TPath::ExcludeTrailingPathDelimiter(pathToObject) : pathToObject;
}

void TCustomFileSystemEnumerator::PositionOnSingleObject(const std::string& pathToObject) {
  fSingleObjectOnly = true;
  if (!Next()) throw EOSError(ERROR_FILE_NOT_FOUND, pathToObject);
  const std::string object = SingleObjectSearchPath(pathToObject);
  const std::string folder = TPath::GetParentFolder(object);
  fPath = folder.empty() ? object : TPathUtils::IncludeTrailingPathDelimiter(folder);
  fFullPath = object;
}

std::shared_ptr<IHierarchicalEnumerator> TFileSystemEnumerator::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options) {
  return CreateForPathAs<TFileSystemEnumerator>(path, options);
}

std::string TCustomFileSystemEnumerator::GetSearchPath() {
  if (TPath::EndsWithPathDelimiter(fPath)) return fPath + "*";
  if (ContainsWildcard(fPath)) {
    // The mask filters the names; full paths are built from the folder.
    const std::string pattern = fPath;
    fMask.emplace(TPath::ExtractFileName(pattern));
    fPath = TPathUtils::IncludeTrailingPathDelimiter(TPath::ExtractFilePath(pattern));
    return pattern;
  }
  if (fSingleObjectOnly) return fPath;
  fPath = TPathUtils::IncludeTrailingPathDelimiter(fPath);
  return fPath + "*";
}

bool TCustomFileSystemEnumerator::OpenListing() {
  if (HasOption(THierarchicalEnumeratorFlag::heoForceUserImpersonation)) Impersonate();
  (void)GetSearchPath();
  const bool useBackupPrivilege = HasOption(THierarchicalEnumeratorFlag::heoUseBackupPrivilege);
  const bool forceImpersonation = HasOption(THierarchicalEnumeratorFlag::heoForceUserImpersonation);
  fListing = true;
  if (fSingleObjectOnly) {
    platform::TFileStatus status;
    const std::uint32_t error = FindFileWithAccessRetries(
        [&] { return platform::QueryFileStatus(fPath, false, status); }, useBackupPrivilege, forceImpersonation, fPath);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
    if (error != ERROR_SUCCESS) throw EOSError(error, fPath);
    TFindEntry entry;
    entry.Name = TPath::ExtractFileName(fPath);
    if (entry.Name.empty()) entry.Name = fPath;  // "/" keeps its own form
    entry.Status = status;
    entry.Attributes = FileSystemEnumeratorListingWord(GetEntryAttributes(fPath, status));
    fEntry = std::move(entry);
    return true;
  }
  const std::uint32_t error =
      FindFileWithAccessRetries([&] { return fStream.Open(fPath); }, useBackupPrivilege, forceImpersonation, fPath);
  // A missing folder is no empty match: the folder is what was not found.
  if (error == ERROR_FILE_NOT_FOUND) throw EOSError(ERROR_PATH_NOT_FOUND, fPath);
  if (error != ERROR_SUCCESS) throw EOSError(error, fPath);
  fMayKeepNtfsWord = platform::MayKeepNtfsAttributeWord(fStream.Handle());
  return ReadListedEntry();
}

bool TCustomFileSystemEnumerator::ReadListedEntry() {
  platform::TDirectoryEntry listed;
  while (fStream.Next(listed) == ERROR_SUCCESS) {
    if (listed.Name == "." || listed.Name == "..") continue;
    if (fMask && !fMask->Matches(listed.Name)) continue;
    TFindEntry entry;
    const std::uint32_t error = platform::QueryFileStatusAt(fStream.Handle(), listed.Name, entry.Status);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) continue;  // gone since listed
    if (error != ERROR_SUCCESS) entry.Status = FileSystemEnumeratorStatusOfType(listed.Type);
    entry.Name = std::move(listed.Name);
    entry.Attributes =
        FileSystemEnumeratorListingWord(GetEntryAttributes(fPath + entry.Name, entry.Status, fMayKeepNtfsWord));
    fEntry = std::move(entry);
    return true;
  }
  return false;
}

bool TCustomFileSystemEnumerator::Next() {
  ForgetCurrentItem();
  const bool found = fListing ? (!fSingleObjectOnly && ReadListedEntry()) : OpenListing();
  if (!found) {
    Reset(THierarchicalEnumeratorFlags{THierarchicalEnumeratorFlag::heoDefault});
    return false;
  }
  return true;
}

void TCustomFileSystemEnumerator::Close() {
  fStream.Close();
  fListing = false;
  fEntry.reset();
}

void TCustomFileSystemEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  Close();
  TBaseFileSystemEnumerator::Reset(flags);
}

const TCustomFileSystemEnumerator::TFindEntry& TCustomFileSystemEnumerator::Current() const {
  if (!fEntry) throw EInvalidOperation("This enumerator does not have a current object. Did you call Next()?");
  return *fEntry;
}

std::string TCustomFileSystemEnumerator::GetItemPath() const {
  if (fFullPath.empty()) fFullPath = fSingleObjectOnly ? fPath : fPath + Current().Name;
  return fFullPath;
}

std::shared_ptr<IHierarchicalEnumerator> TCustomFileSystemEnumerator::GetChildHierarchicalEnumerator() {
  if (!fEntry || !IsFolder() || !ShouldFollowLink()) return nullptr;
  return CreateForChild(*this, GetChildOptions());
}

std::shared_ptr<IHierarchicalEnumerator> TCustomFileSystemEnumerator::GetLinkTargetEnumerator() {
  try {
    return CreateForSingleObject<TFileSystemEnumerator>(fPath, GetChildOptions());
  } catch (const EOSError&) {
    return nullptr;
  }
}

std::string TCustomFileSystemEnumerator::GetObjectName() const { return Current().Name; }

TAttributes TCustomFileSystemEnumerator::GetAttributes() const {
  if (HasOption(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS)) (void)CheckStreamsAndHardLinks();
  return TAttributes::FromBits(Current().Attributes);
}

bool TCustomFileSystemEnumerator::IsFolder() const {
  return (Current().Attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::int64_t TCustomFileSystemEnumerator::GetSize() const {
  return IsFolder() ? 0 : static_cast<std::int64_t>(Current().Status.Size);
}

std::int64_t TCustomFileSystemEnumerator::GetAllocated() const {
  if (IsFolder()) return 0;
  // The entry's status holds what it takes on disk: no second call is needed,
  // and the compressed and sparse states are already in its attribute word.
  std::int64_t allocated = static_cast<std::int64_t>(Current().Status.AllocatedSize);
  if (HasOption(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS) && CheckStreamsAndHardLinks()) {
    // Each link shows its share, so that a folder's sum counts the data once.
    allocated = RoundUpToClusters(allocated + fADSSize);
    return fNumberOfHardLinks > 1 ? allocated / fNumberOfHardLinks : allocated;
  }
  return RoundUpToClusters(allocated);
}

TQelFileTime TCustomFileSystemEnumerator::GetCreationDate() const {
  return FileTimeOfTimestamp(Current().Status.BirthTime);
}

TQelFileTime TCustomFileSystemEnumerator::GetLastAccessDate() const {
  return FileTimeOfTimestamp(Current().Status.AccessTime);
}

TQelFileTime TCustomFileSystemEnumerator::GetLastChangeDate() const {
  return FileTimeOfTimestamp(Current().Status.ModifyTime);
}

bool TCustomFileSystemEnumerator::HasHandle() const { return fListing; }

bool TCustomFileSystemEnumerator::CheckStreamsAndHardLinks() const {
  const bool marked = TBaseFileSystemEnumerator::CheckStreamsAndHardLinks();
  if (marked && fEntry) fEntry->Attributes |= kFsEnumStreamsOrLinks;
  return marked;
}

void TCustomFileSystemEnumerator::SetAttributes(TAttributes attributes) {
  if (fEntry) fEntry->Attributes = attributes.Bits();
}

std::shared_ptr<IHierarchicalEnumerator> TCustomFileSystemEnumerator::Clone() {
  return New<TCustomFileSystemEnumerator>(fPath, GetChildOptions());
}

}  // namespace qel
