#include "enumerators/BaseFileSystemEnumerator.h"

#include <sys/stat.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "columns/InternalColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/logging/Debug.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "core/paths/URL.h"
#include "core/security/FileSecurity.h"
#include "core/security/Privilege.h"
#include "core/security/User.h"
#include "core/system/SysUtils.h"
#include "core/text/TextCompare.h"
#include "core/threading/Future.h"
#include "enumerators/FileSystemColumnValues.h"
#include "enumerators/VolumeInformation.h"
#include "model/Variant.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// A hung network mount must not hold the factory longer than this.
constexpr std::uint32_t kFileSystemEnumeratorFileTestTimeoutMs = 20'000;
// Errors of an unreachable cloud provider while a link is resolved.
constexpr std::uint32_t kFileSystemEnumeratorRpcNoEndpoint = 1707;
constexpr std::uint32_t kFileSystemEnumeratorRpcUnavailable = 1722;
constexpr std::uint32_t kFileSystemEnumeratorDirNotRoot = 144;

// The column helper's value in the form that enumerators answer.
TShellPropertyValue FileSystemEnumeratorPropertyValue(const TVariant& value) {
  switch (value.Kind()) {
    case TVariantKind::vkEmpty: return TShellPropertyValue::CreateEmpty();
    case TVariantKind::vkBoolean: return TShellPropertyValue::FromBoolean(*value.AsBoolean());
    case TVariantKind::vkInt32: return TShellPropertyValue::FromInt32(*value.AsInt32());
    case TVariantKind::vkInt64: return Int64ToPropertyValue(*value.AsInt64());
    case TVariantKind::vkUInt64: return TShellPropertyValue::FromUInt64(*value.AsUInt64());
    case TVariantKind::vkDouble:
    case TVariantKind::vkString: return TShellPropertyValue::FromString(value.ToString());
    case TVariantKind::vkNull:
    case TVariantKind::vkInterface: break;
  }
  return TShellPropertyValue::CreateNull();
}

bool FileSystemEnumeratorIsViewType(const TShellColumnId& column, TViewType viewType) {
  return column == TViewTypeHelper::ToMetaData(viewType);
}

// Whether the folder at destination is one of the folders on the path from
// "/" down to folder, each known by device and inode, so that every name
// that leads to it counts. Entering such a folder again repeats the walk
// without end, which `find -L` reports as a loop. What cannot be examined
// counts as not on the path: it cannot be entered either.
bool FileSystemEnumeratorFolderIsOnPath(std::string_view destination, std::string_view folder) {
  platform::TFileStatus target;
  if (platform::QueryFileStatus(destination, true, target) != platform::winerror::ERROR_SUCCESS) return false;
  const auto same = [&target](std::string_view path) {
    platform::TFileStatus status;
    return platform::QueryFileStatus(path, true, status) == platform::winerror::ERROR_SUCCESS &&
           status.Device == target.Device && status.Inode == target.Inode;
  };
  if (same("/")) return true;
  for (std::size_t end = 0; end != std::string_view::npos;) {
    end = folder.find('/', end + 1);
    const std::string_view prefix = folder.substr(0, end);
    if (prefix.size() > 1 && !prefix.ends_with('/') && same(prefix)) return true;
  }
  return false;
}

}  // namespace

std::uint32_t FileSystemEnumeratorListingWord(std::uint32_t systemWord) noexcept {
  std::uint32_t word = systemWord & ~kFsEnumStreamsOrLinks;
  if (word & kFsEnumRecallOnDataAccess) word |= fileattr::FILE_ATTRIBUTE_OFFLINE;
  return word;
}

platform::TFileStatus FileSystemEnumeratorStatusOfType(platform::TDirectoryEntryType type) noexcept {
  platform::TFileStatus status;
  status.Mode = type == platform::TDirectoryEntryType::Folder         ? S_IFDIR
                : type == platform::TDirectoryEntryType::SymbolicLink ? S_IFLNK
                                                                      : S_IFREG;
  status.LinkCount = 1;
  return status;
}

TBaseFileSystemEnumerator::TBaseFileSystemEnumerator(std::string path, THierarchicalEnumeratorOptions options)
    : TBaseVisualHierarchicalEnumerator(options), fPath(std::move(path)) {
  if (fPath.empty()) throw EInvalidArgumentValue("pPath", "", "no qualified path identifier");
  if (options.Flags.Contains(THierarchicalEnumeratorFlag::heoUseBackupPrivilege) && !options.RootEnumerator)
    (void)TPrivilege::GetBackupPrivilege();
}

std::optional<std::string> TBaseFileSystemEnumerator::ListablePath(const std::string& path) {
  const std::string listable = StartsTextAscii(path, "file:") ? TURL::StripProtocol(path) : path;
  if (TPath::IsShadowCopy(listable)) return listable;
  // Names may hold "*", "?" and the other characters that IsPath refuses:
  // an absolute path to an existing folder is listable whatever it holds.
  if (!TPath::IsPath(TPathUtils::IncludeTrailingPathDelimiter(listable)) &&
      !(listable.starts_with('/') && DirectoryExistsNT(listable)))
    return std::nullopt;
  if (TPath::EndsWithPathDelimiter(listable)) return listable;
  const auto fileTest = TFuture<bool>::CreateAndQueue([listable] { return TFile::Exists(listable); });
  bool isFile = false;
  // Not told in time (a hung mount): taken for a folder, whose listing then reports the problem.
  if (fileTest->TryGetValue(kFileSystemEnumeratorFileTestTimeoutMs, isFile) != TTaskStatus::Completed) isFile = false;
  if (isFile) return std::nullopt;
  return listable;
}

bool TBaseFileSystemEnumerator::FollowLink(std::string_view linkSourcePath, std::string_view linkDestinationPath,
                                           std::string_view rootPath) {
  if (linkDestinationPath.empty()) return false;
  // Back into or above the scanned tree: a cycle.
  if (TPath::ArePathsRelated(rootPath, linkDestinationPath)) return false;
  const std::string parentFolder = TPath::GetParentFolder(linkSourcePath);
  const std::string parentTarget = TFile::ResolveLinkTarget(parentFolder, false).Destination;
  if (!parentTarget.empty() && TPath::ArePathsRelated(linkDestinationPath, parentTarget)) return false;
  // A folder that the walk has already entered on its way here, under
  // whatever name: a cycle through links outside the scanned tree.
  return !FileSystemEnumeratorFolderIsOnPath(linkDestinationPath, parentFolder);
}

bool TWalkedFolders::Enter(std::uint64_t device, std::uint64_t inode) {
  const std::scoped_lock lock(fLock);
  return fEntered.emplace(device, inode).second;
}

void TBaseFileSystemEnumerator::ContinueWalkOf(const IHierarchicalEnumerator& parent) {
  if (const auto* walking = dynamic_cast<const TBaseFileSystemEnumerator*>(&parent))
    fWalkedFolders = walking->WalkedFolders();
}

std::shared_ptr<TWalkedFolders> TBaseFileSystemEnumerator::WalkedFolders() const {
  if (!fWalkedFolders) {
    // The first enumerator of a walk: its own folder counts as entered, so
    // that a link back to it under another name is not entered again.
    fWalkedFolders = std::make_shared<TWalkedFolders>();
    platform::TFileStatus status;
    if (platform::QueryFileStatus(fPath, true, status) == platform::winerror::ERROR_SUCCESS && status.Inode != 0)
      (void)fWalkedFolders->Enter(status.Device, status.Inode);
  }
  return fWalkedFolders;
}

bool TBaseFileSystemEnumerator::EnterFolderOnce() {
  // A folder that is no link is the object that the listing described: its
  // device and inode are known without walking its path again.
  if (const platform::TFileStatus* listed = ListedStatus();
      listed != nullptr && listed->IsFolder() && listed->Inode != 0)
    return WalkedFolders()->Enter(listed->Device, listed->Inode);
  platform::TFileStatus status;
  // What cannot be examined is left to the listing, which reports it.
  if (platform::QueryFileStatus(GetItemPath(), true, status) != platform::winerror::ERROR_SUCCESS) return true;
  // A file system without inode numbers cannot tell its folders apart.
  if (status.Inode == 0) return true;
  return WalkedFolders()->Enter(status.Device, status.Inode);
}

bool TBaseFileSystemEnumerator::ShouldFollowLink() {
  // Without this, links that fan out to the same folders (two links per
  // level, no loop) list every folder once per path: 2^levels copies.
  return LinkRulesAllowFollowing() && EnterFolderOnce();
}

bool TBaseFileSystemEnumerator::LinkRulesAllowFollowing() {
  const std::uint32_t attributes = GetAttributes().Bits();
  if ((attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;

  const std::string itemPath = GetItemPath();
  std::string target;
  std::uint32_t error = 0;
  const auto resolve = [&] {
    try {
      const TLinkResolutionResult result = TFile::ResolveLinkTarget(itemPath, false);
      target = result.Destination;
      error = result.ErrorCode;
    } catch (const std::exception&) {
      target.clear();
      error = 1;
    }
  };
  resolve();
  if (TSystem::IsAccessDeniedError(error) && !HasOption(THierarchicalEnumeratorFlag::heoUseBackupPrivilege) &&
      TPrivilege::GetBackupPrivilege())
    resolve();
  if ((TSystem::IsAccessDeniedError(error) || error == kFileSystemEnumeratorDirNotRoot) &&
      TFile::IsCloudReparseTag(TFile::GetReparseTag(itemPath)))
    error = 0;

  if (target.empty()) {
    const bool cloudUnreachable =
        (error == kFileSystemEnumeratorRpcNoEndpoint || error == kFileSystemEnumeratorRpcUnavailable) &&
        AnyParentIsReparseTagCloud();
    if (error == 0 || cloudUnreachable) {
      // A placeholder, not a link: listed as the folder it shows.
      SetAttributes(TAttributes::FromBits(attributes & ~fileattr::FILE_ATTRIBUTE_REPARSE_POINT));
      return true;
    }
    if (TSystem::IsAccessDeniedError(error)) return false;
    const bool followLinks = HasOption(THierarchicalEnumeratorFlag::heoFollowLinks);
    TDebug::DebugLog("Link destination for " + itemPath + " could not be resolved with ErrorCode " +
                     std::to_string(error) + ". Basing decision on settings (" + (followLinks ? "True" : "False") +
                     ") and parent (" + (ParentWasSymLink() ? "True" : "False") + ")");
    return LinkSettingsAllowFollowing();
  }
  if (!LinkSettingsAllowFollowing()) return false;
  if (!TPath::IsRooted(target)) target = IncludeTrailingPathDelimiter(GetEnumeratedPath()) + target;
  return FollowLink(itemPath, target, RootPath());
}

bool TBaseFileSystemEnumerator::LinkSettingsAllowFollowing() {
  if (HasOption(THierarchicalEnumeratorFlag::heoFollowLinks)) return true;
  if (!HasOption(THierarchicalEnumeratorFlag::heoDontFollowLinksIfParentIsLink) && ParentWasSymLink()) return true;
  // Only in the scan's top folder, where the user chose a folder of links.
  return !HasOption(THierarchicalEnumeratorFlag::heoDontFollowLinksIfAllSiblingsAreLinks) && ListsTopFolder() &&
         AllSiblingsAreLinks();
}

bool TBaseFileSystemEnumerator::ListsTopFolder() const {
  return IsRootEnumeratorSelf() || GetEnumeratedPath() == RootPath();
}

std::string TBaseFileSystemEnumerator::RootPath() const {
  const auto root = GetRootEnumerator();
  if (!root) return GetEnumeratedPath();
  return root->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_PathWithoutName));
}

bool TBaseFileSystemEnumerator::ParentWasSymLink() const {
  if (!fParentWasSymLink) fParentWasSymLink = TPathUtils::IsReparsePoint(fPath);
  return *fParentWasSymLink;
}

bool TBaseFileSystemEnumerator::AllSiblingsAreLinks() {
  if (!fAllSiblingsAreLinks) {
    bool allLinks = true;
    const auto walk = Clone();
    while (allLinks && walk->Next()) {
      const std::uint32_t attributes = walk->GetAttributes().Bits();
      if ((attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY) && !(attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT))
        allLinks = false;
    }
    fAllSiblingsAreLinks = allLinks;
  }
  return *fAllSiblingsAreLinks;
}

bool TBaseFileSystemEnumerator::AnyParentIsReparseTagCloud() const {
  if (!fAnyParentIsReparseTagCloud) fAnyParentIsReparseTagCloud = TFile::IsInCloudFolder(GetEnumeratedPath());
  return *fAnyParentIsReparseTagCloud;
}

std::string TBaseFileSystemEnumerator::GetSearchPath() { return IncludeTrailingPathDelimiter(fPath); }

bool TBaseFileSystemEnumerator::CheckStreamsAndHardLinks() const {
  if (fADSSize == kStreamsNotRead) {
    fADSSize = 0;
    bool hasStreams = false;
    fNumberOfHardLinks = TFile::GetStreamsSizeAndLinkCount(GetItemPath(), fADSSize, hasStreams);
  }
  return fADSSize > 0 || fNumberOfHardLinks > 1;
}

std::string TBaseFileSystemEnumerator::GetItemPath() const {
  if (fFullPath.empty()) fFullPath = IncludeTrailingPathDelimiter(fPath) + GetObjectName();
  return fFullPath;
}

std::string TBaseFileSystemEnumerator::GetFullPath() const {
  const std::string path = GetItemPath();
  return IsFolder() ? IncludeTrailingPathDelimiter(path) : path;
}

TShellPropertyValue TBaseFileSystemEnumerator::GetMetaData(const TShellColumnId& metaData) const {
  TShellPropertyValue value = TBaseVisualHierarchicalEnumerator::GetMetaData(metaData);
  if (!value.IsNull()) return value;
  return FileSystemEnumeratorPropertyValue(GetFileSystemColumnValue(GetItemPath(), metaData));
}

std::string TBaseFileSystemEnumerator::GetFormattedString(const TShellColumnId& viewType) const {
  if (viewType == PathPrefixColumn) return {};
  if (!TMetaDataHelper::IsViewType(viewType)) return GetFileSystemFormattedValue(GetItemPath(), viewType);
  if (FileSystemEnumeratorIsViewType(viewType, TViewType::vt_OwnerSID)) return TFile::GetOwnerSidString(GetItemPath());
  if (FileSystemEnumeratorIsViewType(viewType, TViewType::vt_OfficeAuthor))
    return GetFileSystemFormattedValue(GetItemPath(), viewType);
  return TBaseVisualHierarchicalEnumerator::GetFormattedString(viewType);
}

std::int64_t TBaseFileSystemEnumerator::GetPlainValue(const TShellColumnId& viewType) const {
  if (FileSystemEnumeratorIsViewType(viewType, TViewType::vt_Hardlinks)) {
    if (!HasOption(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS)) return 1;
    (void)CheckStreamsAndHardLinks();
    return fNumberOfHardLinks;
  }
  return TBaseVisualHierarchicalEnumerator::GetPlainValue(viewType);
}

TMetaDataArray TBaseFileSystemEnumerator::AdditionalMetaData() const {
  TMetaDataArray columns = TBaseVisualHierarchicalEnumerator::AdditionalMetaData();
  if (HasOption(THierarchicalEnumeratorFlag::heoTrackHardLinksAndADS) && HasHandle())
    columns.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_Hardlinks));
  return columns;
}

std::string TBaseFileSystemEnumerator::GetOwner() const { return TFile::GetOwnerNameOrError(GetItemPath()); }

int TBaseFileSystemEnumerator::GetImageIndex() const {
  if (IsFolder()) return TQelSystemImageList::GetIndexFromPath(GetItemPath(), TQelImageListSize::si_Small);
  return TBaseVisualHierarchicalEnumerator::GetImageIndex();
}

std::shared_ptr<TObjectWithSecurity> TBaseFileSystemEnumerator::GetSecurityObject() {
  return std::make_shared<TFileSecurity>(HasHandle() ? GetItemPath() : fPath);
}

std::int64_t TBaseFileSystemEnumerator::GetClusterSize() const {
  if (fClusterSize == 0) fClusterSize = TVolumeInformationCache::GetDriveInformation(fPath)->ClusterSize();
  return fClusterSize;
}

std::int64_t TBaseFileSystemEnumerator::RoundUpToClusters(std::int64_t size) const {
  const std::int64_t cluster = GetClusterSize();
  if (cluster <= 0 || size % cluster == 0) return size;
  return cluster * (size / cluster + 1);
}

void TBaseFileSystemEnumerator::Impersonate() const {
  const std::uint32_t error =
      TUser::LogOn(HasOption(THierarchicalEnumeratorFlag::heoUseBackupPrivilege), std::string_view(fPath));
  if (error != 0) throw EOSError(error, fPath);
}

}  // namespace qel
