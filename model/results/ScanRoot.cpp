/*
 * Implements the behaviour that scan roots share: their life cycle, their observers, the search
 * for an object by path and the opening of enumerators for the root or its items. State bits are
 * changed atomically, and cancellation is seen through two tokens, one for disposal and one for
 * termination. Path search walks down from the root element one name at a time. Enumerators are
 * opened from a path text that the root's own enumerator helps to build, and the remote storage
 * service is taken from such an enumerator and then kept.
 */
#include "model/results/ScanRoot.h"

#include <string>
#include <utility>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Object.h"
#include "core/containers/Observable.h"
#include "core/logging/Debug.h"
#include "core/paths/Path.h"
#include "core/paths/PathComparer.h"
#include "core/paths/URL.h"
#include "core/text/MaskMatch.h"
#include "core/text/TextCompare.h"
#include "model/results/EnumeratorFactorySlot.h"
#include "model/results/HierarchicalComparer.h"
#include "model/results/HierarchicalObject.h"
#include "model/results/ScanRootOptions.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// Items of an enumerator that keeps its own database are opened by their id.
constexpr std::int64_t kEnumeratorFeatureDatabaseIds = 16;
constexpr TShellColumnId kEnumeratorDatabaseIdColumn{InternalColumnFmtid, 207};
constexpr std::uint32_t kRootReparsePointAttribute = 0x400;

TShellColumnId RootViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// A null item counts as no link, which is what makes an element without a parent count as below a
// plain folder.
bool IsReparsePointItem(const std::shared_ptr<IHierarchicalBase>& item) {
  return item && (item->GetAttributes().Bits() & kRootReparsePointAttribute) != 0;
}

// A link is entered only below another link: the parent of an element
// decides, and an element without parent counts as below a plain folder.
bool IsLinkBelowPlainFolder(const std::shared_ptr<IHierarchicalBase>& item) {
  const auto element = Supports<IHierarchicalElement>(item);
  if (!element) return false;
  const auto withParent = Supports<IHasParent<IHierarchicalObject>>(element);
  const auto parent = withParent ? withParent->GetParent() : nullptr;
  return !IsReparsePointItem(parent);
}

}  // namespace

// A new root waits for its scan and is taken to be accessible until something changes that state.
TBaseRoot::TBaseRoot(std::string pPath)
    : fDisposeToken(New<TDisposeToken>()),
      fPath(std::move(pPath)),
      fState(RootStateBit(rsScanPending) | RootStateBit(rsAccessible)),
      fObservers(New<TObservable<std::shared_ptr<IHierarchicalObject>>>()) {}

// The dispose token goes first, so IsCancellationRequested() answers true from here on, even
// before Terminate() cancels the other token. Observers are released before termination.
void TBaseRoot::Dispose() {
  fDisposeToken->Dispose();
  IncludeStatesInterlocked(fState, RootStateBit(rsDisposed));
  ExcludeStatesInterlocked(fState, RootStateBit(rsAutomaticUpdates));
  fObservers->Dispose();
  Terminate();
}

void TBaseRoot::Terminate() {
  // The token is made here when nobody asked for it yet, so that later
  // questions see the cancellation.
  fCancellationToken.Token()->Cancel();
  // An atomic OR, so bits that another thread changes at the same moment are not lost.
  fState.fetch_or(RootStateBit(rsTerminated));
}

bool TBaseRoot::IsCancellationRequested() const {
  if (!fDisposeToken || fDisposeToken->IsDisposed()) return true;
  return fCancellationToken.Token()->IsCancellationRequested();
}

std::shared_ptr<IStringEqualityComparer> TBaseRoot::GetStringComparer() const {
  return TConcurrentPathComparer::Instance();
}

std::string TBaseRoot::GetTypeName() const { return ShortTypeName(typeid(*this)); }

void TBaseRoot::Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>> pObserver) {
  fObservers->Subscribe(std::move(pObserver));
}

void TBaseRoot::Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalObject>>>& pObserver) {
  fObservers->Unsubscribe(pObserver);
}

void TBaseRoot::Notify(const std::shared_ptr<IHierarchicalObject>& pObject, TElementOperation pOperation) {
  fObservers->Notify(pObject, pOperation);
}

// Elements of the class THierarchicalObject are asked directly; others must offer the cache as an
// interface.
std::shared_ptr<IMetaDataCache> TBaseRoot::GetMetaDataCache() const {
  const auto element = GetRootElement();
  if (const auto object = std::dynamic_pointer_cast<THierarchicalObject>(element)) return object->GetMetaDataCache();
  return Supports<IMetaDataCache>(element);
}

std::shared_ptr<IMetaDataSupplier> TBaseRoot::GetMetaDataSupplier() const { return fMetaDataSupplier.Load(); }

std::string TBaseRoot::PathDelimiter() const {
  std::string delimiter = GetFormattedString(RootViewColumn(TViewType::vt_PathDelimiter));
  return delimiter.empty() ? std::string("/") : delimiter;
}

// Finds the object for a path below pStart, or below the root element when pStart is null. For a
// start "/data", the path "/data/docs/a" is cut to "docs/a"; the loop asks for "docs", then for
// "a", and stops when no name is left. A missing step ends the loop with nullptr.
std::shared_ptr<IHierarchicalObject> TBaseRoot::GetObjectForPath(const std::string& pPath, bool pCreate,
                                                                  THierarchicalObjectTypes pTypes,
                                                                  const std::shared_ptr<IHierarchicalElement>& pStart) {
  std::string workPath = pPath;
  TURL url;
  const bool isUrl = TURL::TryParse(pPath, url);
  if (isUrl) {
    // A URL lies below the root only with the root's scheme and a host
    // that the root's host (a mask) admits.
    TURL base;
    if (!TURL::TryParse(pStart ? pStart->GetFullPath() : GetPath(), base) ||
        !SameTextAscii(url.Protocol, base.Protocol) || !MatchesMask(url.Host, base.Host))
      return nullptr;
    workPath = url.AsUrl({TURLCompareOption::IgnoreCredentials});
  }

  const std::shared_ptr<IHierarchicalElement> start = pStart ? pStart : GetRootElement();
  if (!start) return nullptr;
  const std::string startPath = start->GetFullPath();
  if (GetStringComparer()->Equals(TPath::ExcludeTrailingPathDelimiter(startPath),
                                  TPath::ExcludeTrailingPathDelimiter(workPath)))
    return start;

  const std::string delimiter = PathDelimiter();
  std::string relative;
  if (TPath::IsSubPathOf(startPath, workPath, false)) {
    relative = workPath.substr(startPath.size());
    while (relative.starts_with(delimiter)) relative.erase(0, delimiter.size());
  } else if (TPath::IsSubPathOf(workPath, startPath, false)) {
    return nullptr;
  } else {
    // Neither path contains the other, so the text is taken as already relative to the start.
    relative = workPath;
  }
  // Decoding waits until the start path is cut off, because its length was applied to the text
  // before decoding. Other paths are left alone: a percent sign may be part of a file name.
  if (isUrl) relative = PercentDecode(relative);

  const THierarchicalObjectTypes collectionOnly{THierarchicalObjectType::htFileCollection};
  // When only a file collection is wanted, the folders on the way must exist already; pCreate then
  // applies just to the collection itself, further down.
  const bool createMembers = pCreate && pTypes != collectionOnly;
  std::string name = relative.substr(0, relative.find(delimiter));
  std::shared_ptr<IHierarchicalElement> current = start;
  std::shared_ptr<IHierarchicalElement> result;
  while (!name.empty() && current) {
    THierarchicalObjectTypes wanted = pTypes;
    // Folders are admitted as steps even if the caller wants only files, since a file in a
    // subfolder could not be reached otherwise. The type check at the end drops a folder that was
    // not asked for.
    if (current->GetPlainValue(RootViewColumn(TViewType::vt_Folders)) > 0)
      wanted.Include(THierarchicalObjectType::htFolder);
    // A name below a file names nothing.
    if (current->GetObjectType() == THierarchicalObjectType::htFile) return nullptr;
    result = current->GetSubFolder(name, createMembers, wanted);
    relative = relative.size() > name.size() + delimiter.size() ? relative.substr(name.size() + delimiter.size())
                                                                : std::string();
    name = relative.substr(0, relative.find(delimiter));
    current = result;
  }

  if (!result) return nullptr;
  if (pTypes == collectionOnly) {
    if (result->GetObjectType() != THierarchicalObjectType::htFileCollection)
      return result->GetSubFolder({}, pCreate, collectionOnly);
    return result;
  }
  return pTypes.Contains(result->GetObjectType()) ? result : nullptr;
}

// Builds the text by which an enumerator is opened; a null object stands for the root itself. With
// database ids in use, an item with id 12 becomes "{SQLiteID:12}" in place of its full path. The
// root enumerator's prefix goes in front, and an item without a path gives an empty text.
std::string TBaseRoot::EnumeratorPathOf(const std::shared_ptr<IHierarchicalBase>& pObject,
                                        const std::shared_ptr<IHierarchicalEnumerator>& pRootEnumerator) const {
  if (!pObject) {
    if (!pRootEnumerator) return GetFormattedString(RootViewColumn(TViewType::vt_FullPath));
    return pRootEnumerator->GetFormattedString(PathPrefixColumn) +
           pRootEnumerator->GetFormattedString(RootViewColumn(TViewType::vt_PathWithoutName));
  }
  std::string path;
  if (pRootEnumerator &&
      (pRootEnumerator->GetPlainValue(EnumeratorFeaturesColumn) & kEnumeratorFeatureDatabaseIds) != 0 &&
      pObject->GetPlainValue(kEnumeratorDatabaseIdColumn) > 0) {
    path = "{SQLiteID:" + std::to_string(pObject->GetPlainValue(kEnumeratorDatabaseIdColumn)) + "}";
  } else {
    path = pObject->GetFormattedString(RootViewColumn(TViewType::vt_FullPath));
    if (path.empty()) return {};
  }
  if (pRootEnumerator) path = pRootEnumerator->GetFormattedString(PathPrefixColumn) + path;
  return path;
}

std::shared_ptr<IHierarchicalEnumerator> TBaseRoot::GetItemEnumerator(
    THierarchicalEnumeratorFlags pFlags, const std::shared_ptr<IHierarchicalBase>& pObject) {
  // The caller's flags are added to those from the options, so a caller can switch a flag on but
  // not off.
  const THierarchicalEnumeratorFlags flags = RootEnumeratorFlagsFromOptions() | pFlags;
  const auto rootEnumerator = GetRootEnumerator();
  const auto options = THierarchicalEnumeratorOptions::Create(flags, rootEnumerator);

  // The root element is handled like a null object, so it is opened by the root's path and skips
  // the link check.
  const bool ofItem = pObject && !THierarchicalComparer::Equals(pObject, GetRootElement());
  const std::string path = EnumeratorPathOf(ofItem ? pObject : nullptr, rootEnumerator);
  if (path.empty()) return nullptr;
  if (ofItem && IsReparsePointItem(pObject) && !flags.Contains(THierarchicalEnumeratorFlag::heoFollowLinks) &&
      IsLinkBelowPlainFolder(pObject))
    return nullptr;
  try {
    // An unsupported path means there is no enumerator; other exceptions go on to the caller.
    return CreateEnumeratorForPath(path, options, true);
  } catch (const ENotSupportedException&) {
    return nullptr;
  }
}

std::shared_ptr<IRootOperations> TBaseRoot::GetRootOperations() {
  return ResolveRootOperations(shared_from_this());
}

// The service is made on first use and then shared. Two threads may both get this far, but
// SetIfEmpty() keeps the first service and the final Load() gives both the same one. A failed
// attempt stores nothing, so the next call tries again.
std::shared_ptr<IRemoteStorageService> TBaseRoot::GetRemoteStorageService() {
  if (auto service = fRemoteStorageService.Load()) return service;
  const auto enumerator = GetItemEnumerator({}, nullptr);
  const auto provider = Supports<IRemoteStorageServiceProvider>(enumerator);
  if (!provider) return nullptr;
  const auto service = provider->GetRemoteStorageService();
  if (!service) {
    TDebug::DebugLog("Could not retreive service from enumerator for protocol: \"" +
                     enumerator->GetFormattedString(RootViewColumn(TViewType::vt_ProtocolPrefix)) + "\"");
    return nullptr;
  }
  (void)fRemoteStorageService.SetIfEmpty(service);
  return fRemoteStorageService.Load();
}

}  // namespace qel
