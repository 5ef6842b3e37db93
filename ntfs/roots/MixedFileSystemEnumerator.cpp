#include "ntfs/roots/MixedFileSystemEnumerator.h"

#include <chrono>
#include <thread>
#include <utility>

#include "core/paths/Path.h"
#include "core/paths/PathUtils.h"
#include "ntfs/MftEnumerator.h"
#include "ntfs/MftItemData.h"
#include "ntfs/roots/HierarchicalMftEnumerator.h"
#include "ntfs/roots/MftRootLookup.h"

namespace qel {

namespace {

// The root of the path's volume, with a trailing "/"; the path itself when
// the mount table does not know it (an image mapped as a volume).
std::string MixedEnumeratorDrivePath(const std::string& pPath) {
  std::string drive = TPath::GetDrive(pPath, false);
  return drive.empty() ? TPathUtils::IncludeTrailingPathDelimiter(pPath) : drive;
}

bool MixedEnumeratorRootFilling(TRootStates pState) {
  return HasState(pState, rsScanPending) || HasState(pState, rsScanning);
}

}  // namespace

TMixedFileSystemEnumerator::TMixedFileSystemEnumerator(const std::string& pPath,
                                                       THierarchicalEnumeratorOptions pOptions)
    : TCustomNTApiEnumerator(pPath, std::move(pOptions)),
      fIsRootLevel(true),
      fDrivePath(MixedEnumeratorDrivePath(pPath)),
      fRoot(LookupMftRoot(fDrivePath)) {}

TMixedFileSystemEnumerator::TMixedFileSystemEnumerator(const TMixedFileSystemEnumerator& pParent,
                                                       THierarchicalEnumeratorOptions pOptions,
                                                       std::shared_ptr<IHierarchicalMftRoot> pRoot)
    : TCustomNTApiEnumerator(pParent, std::move(pOptions), pParent.fClusterSize),
      fIsRootLevel(false),
      fDrivePath(pParent.fDrivePath),
      fRoot(std::move(pRoot)) {}

std::shared_ptr<IHierarchicalEnumerator> TMixedFileSystemEnumerator::CreateForPath(
    const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions) {
  if (!TBaseMftEnumerator::IsAllowed(pPath, pOptions)) return nullptr;
  return New<TMixedFileSystemEnumerator>(pPath, pOptions);
}

bool TMixedFileSystemEnumerator::Next() {
  if (!fIsRootLevel && fRoot) {
    if (HasState(fRoot->GetState(), rsScanPending)) fRoot->Scan();
    // The fill reads the same disk: the listing leaves it the most of it.
    if (MixedEnumeratorRootFilling(fRoot->GetState()))
      std::this_thread::sleep_for(std::chrono::milliseconds(kFillThrottleMs));
  }
  return TCustomNTApiEnumerator::Next();
}

void TMixedFileSystemEnumerator::Reset(THierarchicalEnumeratorFlags pFlags) {
  TCustomNTApiEnumerator::Reset(pFlags);
  // The registry owns the root and decides whether it is read again; a new
  // listing takes the root it holds now.
  fRoot = LookupMftRoot(fDrivePath);
}

std::shared_ptr<IHierarchicalEnumerator> TMixedFileSystemEnumerator::NativeChild() {
  return TCustomNTApiEnumerator::GetChildHierarchicalEnumerator();
}

std::shared_ptr<IHierarchicalEnumerator> TMixedFileSystemEnumerator::GetChildHierarchicalEnumerator() {
  if (!IsFolder() || GetObjectName().empty()) return nullptr;
  if (!fRoot) return NativeChild();
  const TRootStates state = fRoot->GetState();
  if (HasState(state, rsTerminated)) return NativeChild();
  const bool isReparsePoint = HasAnyMftAttribute(GetAttributes(), file_attribute::kReparsePoint);
  if (MixedEnumeratorRootFilling(state)) {
    if (isReparsePoint) return NativeChild();
    return New<TMixedFileSystemEnumerator>(*this, GetChildOptions(), fRoot);
  }
  // A fill that ended without completing leaves an index that would list
  // folders partly: nothing is listed below the top level then.
  if (!HasState(state, rsScanned)) return nullptr;
  if (isReparsePoint && HasOption(THierarchicalEnumeratorFlag::heoFollowLinks)) return NativeChild();
  const std::int64_t record = MftFolderRecordOfPath(*fRoot, GetItemPath());
  // A folder the index does not know (made after the fill, or the mount
  // point of another volume) is listed from the file system.
  if (record < 0) return NativeChild();
  return New<THierarchicalMftEnumerator>(*this, GetChildOptions(), fRoot, record, false);
}

void TMixedFileSystemEnumerator::Terminate() {
  if (const auto terminatable = Supports<ITerminatable>(fRoot)) terminatable->Terminate();
}

}  // namespace qel
