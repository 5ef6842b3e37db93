/*
 * Holds a list of scan roots in the order they joined and finds, makes, groups and removes them. A
 * request for a path drops old roots if the list is full, searches the list, and only then builds
 * a root from the path's enumerator. Every later change to the list goes through Add or Remove,
 * which tell the observers. Loops over the roots run on a copy of the list, so no list lock is
 * held while a root is called. The grouping root is an entry of the same list and is told apart by
 * its rsVirtualRoot state.
 */
#include "model/results/RootCollection.h"

#include <algorithm>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Object.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/Observable.h"
#include "core/paths/Path.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "core/xml/GenericsHelpers.h"
#include "model/results/EnumeratorFactorySlot.h"
#include "model/results/ScanRootOptions.h"
#include "options/global/GlobalOptions.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// Tested without the colon, while the key below is cut with it: "dsmxml:/tmp/a.xml" gives the key
// "/tmp/a.xml".
constexpr std::string_view kImportedScanPrefix = "dsmxml";

// "/home/" becomes "/home", "/home//" becomes "/home/", and "/" stays as it is because nothing
// would be left of it.
std::string WithoutOneTrailingDelimiter(const std::string& path) {
  return path.size() > 1 && path.back() == '/' ? path.substr(0, path.size() - 1) : path;
}

// The key under which a path's root is kept: the whole network and the
// whole of S3 stand for every host.
std::string RootLookupKey(const std::string& path) {
  // A path that already ends in a star is left alone, so a key put through here again does not
  // change.
  if (TPath::IsNetworkRoot(path) && !path.ends_with('*')) return path + "*";
  if (SameTextAscii(path, "s3://")) return path + "*";
  return path;
}

}  // namespace

// A limit of 0 or less becomes 1. Add does not check the limit; old roots make room only in
// CreateRootIfNotExists. The virtual root is in the list too and counts towards it.
TDSMCustomRoots::TDSMCustomRoots(int pMaxCount)
    : fObservers(New<TObservable<std::shared_ptr<IHierarchicalRoot>>>()), fMaxCount(std::max(pMaxCount, 1)) {}

// The roots go straight into the list: no observer is told, duplicates stay, and none is put under
// a virtual root.
TDSMCustomRoots::TDSMCustomRoots(const std::vector<std::shared_ptr<IHierarchicalRoot>>& pRoots) : TDSMCustomRoots() {
  fList = pRoots;
}

// This cannot happen in the constructor, because weak_from_this gives an empty pointer until a
// shared_ptr owns the object.
void TDSMCustomRoots::AfterConstruction() {
  TDisposableObject::AfterConstruction();
  if (auto* options = TQelGlobalOptions::Instance()) {
    const std::lock_guard lock(fOptionsLock);
    fRegisteredOptions = options;
    // The handler holds only a weak pointer, so the options do not keep the collection alive, and
    // a change that comes after its end does nothing.
    fOptionsHandler = options->OnChange().Add([weak = weak_from_this()](TObject*, TUpdateLevel) {
      if (const auto self = weak.lock()) self->OptionsChanged();
    });
  }
  std::shared_ptr<IRootObserver> observer;
  if (TQelGlobalContainer::TryResolve<IRootObserver>(observer)) Subscribe(observer);
}

void TDSMCustomRoots::Dispose() {
  {
    const std::lock_guard lock(fOptionsLock);
    // The stored pointer is only compared, not followed, unless it is still the current options
    // object; the options may have been replaced or destroyed since.
    if (fRegisteredOptions != nullptr && TQelGlobalOptions::Instance() == fRegisteredOptions)
      fRegisteredOptions->OnChange().Remove(fOptionsHandler);
    fRegisteredOptions = nullptr;
  }
  // All roots are told to stop before the first one is removed, so none has to wait for its turn
  // in the loop below.
  const auto roots = Snapshot();
  for (const auto& root : roots)
    if (const auto terminatable = Supports<ITerminatable>(root)) terminatable->Terminate();
  // The exchange empties the field first, so the virtual root is disposed here once. Its list
  // entry goes with the others in the loop that follows.
  if (const auto virtualRoot = fVirtualRoot.Exchange(nullptr)) virtualRoot->Dispose();
  while (const auto oldest = First()) Remove(oldest);
  // The observers may hold the collection; letting them go breaks the cycle.
  fObservers->Dispose();
}

bool TDSMCustomRoots::UseVirtualRoot() const { return GroupScansFromOptions(); }

std::shared_ptr<IHierarchicalRoot> TDSMCustomRoots::CreateRootIfNotExists(const std::string& pPath, bool pJoin) {
  if (pPath.empty())
    throw EInvalidArgumentValue("pPath", "",
                                "The path given to " + ShortTypeName(typeid(*this)) +
                                    ".CreateRootIfNotExists() must not be empty");
  // Look-up and creation form one step: a second caller for the same new
  // path waits here and then finds the first caller's root.
  const std::lock_guard lock(fCreateLock);
  // Counting and fetching take the list lock separately, and Remove does not need the creation
  // lock. The list can therefore become empty in between, and the break covers that.
  while (GetCount() >= fMaxCount) {
    const auto oldest = First();
    if (!oldest) break;
    Remove(oldest);
  }

  std::string key;
  if (pPath.starts_with(kImportedScanPrefix)) {
    // An imported scan is its own root, however often the file is opened.
    key = RemovePrefix(pPath, "dsmxml:");
  } else {
    key = RootLookupKey(pPath);
    // Only roots in the list are found. A root made without pJoin is not in it, so asking again
    // for its path makes another.
    if (auto existing = GetRootForPath(key)) return existing;
  }
  // Without pJoin the root gets no owner and the caller's pointer is what the collection leaves
  // behind.
  auto root = CreateRoot(key, pJoin ? std::static_pointer_cast<IScanRoots>(shared_from_this()) : nullptr);
  if (pJoin) Add(root);
  return root;
}

// The first root in list order that matches wins. For each root the text comparisons come first,
// and its own look-up runs only when they fail.
std::shared_ptr<IHierarchicalRoot> TDSMCustomRoots::GetRootForPath(const std::string& pPath) {
  if (pPath.empty()) return nullptr;
  const std::string path = WithoutOneTrailingDelimiter(pPath);
  const auto fullPathColumn = TViewTypeHelper::ToMetaData(TViewType::vt_FullPath);
  for (const auto& root : Snapshot()) {
    if (HasState(root->GetState(), rsVirtualRoot)) continue;
    if (path == WithoutOneTrailingDelimiter(root->GetFormattedString(fullPathColumn)) ||
        path == WithoutOneTrailingDelimiter(root->GetPath()))
      return root;
    // Other spellings of the root path (URL forms) reach the root folder.
    const auto element = std::dynamic_pointer_cast<IHierarchicalElement>(
        root->GetObjectForPath(pPath, false, {THierarchicalObjectType::htFolder}, nullptr));
    // Finding a folder is not enough. A root of /home may also find /home/docs, but that folder is
    // not its root folder, so the search goes on.
    if (element && element->GetFolderState().Contains(TFolderState::fsIsRoot)) return root;
  }
  return nullptr;
}

// Leaves the list alone; adding the result is up to the caller. The enumerator is made first
// because its protocol prefix is the name under which the root class is registered.
std::shared_ptr<IHierarchicalRoot> TDSMCustomRoots::CreateRoot(const std::string& pPath,
                                                               const std::shared_ptr<IScanRoots>& pOwner) const {
  const auto options = THierarchicalEnumeratorOptions::Create(RootEnumeratorFlagsFromOptions(), nullptr);
  const auto enumerator = CreateEnumeratorForPath(pPath, options, false);
  if (!enumerator) throw ENotSupportedException(UnsupportedPathMessage(pPath));
  const std::string prefix = enumerator->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix));
  try {
    return TQelGlobalContainer::Resolve<IHierarchicalRoot>(prefix, pOwner, enumerator, pPath);
  } catch (const EResolveException&) {
    // A missing root class looks to callers like a missing enumerator. The original exception is
    // kept inside, and it has to be fetched while this handler is still active.
    ENotSupportedException unsupported(UnsupportedPathMessage(pPath));
    unsupported.SetInnerException(std::current_exception());
    throw unsupported;
  }
}

// The copied pointers keep the roots alive for the caller, even if another thread removes them
// from the list meanwhile. The copy can be out of date at once.
std::vector<std::shared_ptr<IHierarchicalRoot>> TDSMCustomRoots::Snapshot() const {
  const std::shared_lock lock(fListLock);
  return fList;
}

std::shared_ptr<IEnumerator<std::shared_ptr<IHierarchicalRoot>>> TDSMCustomRoots::GetEnumerator() {
  return New<TDeletionSafeEnumerator<std::shared_ptr<IHierarchicalRoot>>>(Snapshot());
}

void TDSMCustomRoots::Add(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  {
    const std::unique_lock lock(fListLock);
    fList.push_back(pRoot);
  }
  Notify(pRoot, TElementOperation::tvoAdd);
  // Making the virtual root calls Add for it as well; the state check keeps it from being added to
  // itself.
  if (UseVirtualRoot() && !HasState(pRoot->GetState(), rsVirtualRoot))
    if (const auto virtualRoot = VirtualRoot()) virtualRoot->Add(pRoot);
}

// Can be called for a root that is not in the list or was removed before: the state is still set,
// but observers hear nothing. Of duplicate entries one call takes out the first.
void TDSMCustomRoots::Remove(const std::shared_ptr<IHierarchicalRoot>& pRoot) {
  if (!pRoot) return;
  pRoot->SetState((pRoot->GetState() & ~RootStateBit(rsAutomaticUpdates)) | RootStateBit(rsDisposed));
  // Forgetting the virtual root here lets VirtualRoot make a new one at the next need.
  if (TGenerics::IsSameObject(fVirtualRoot.Load(), pRoot)) fVirtualRoot.Store(nullptr);
  bool removed = false;
  {
    const std::unique_lock lock(fListLock);
    const auto found = std::find_if(fList.begin(), fList.end(), [&](const auto& root) {
      return TGenerics::IsSameObject(root, pRoot);
    });
    if (found != fList.end()) {
      fList.erase(found);
      removed = true;
    }
  }
  if (removed) Notify(pRoot, TElementOperation::tvoRemove);
}

int TDSMCustomRoots::GetCount() const {
  const std::shared_lock lock(fListLock);
  return static_cast<int>(fList.size());
}

// Add appends at the end, so the front is the root that joined first, which is what the removal
// loops rely on.
std::shared_ptr<IHierarchicalRoot> TDSMCustomRoots::First() const {
  const std::shared_lock lock(fListLock);
  return fList.empty() ? nullptr : fList.front();
}

void TDSMCustomRoots::Refresh(bool pForce) {
  for (const auto& root : Snapshot()) {
    if (HasState(root->GetState(), rsVirtualRoot)) continue;
    if (const auto refreshable = Supports<IRefreshable>(root)) refreshable->Refresh(pForce);
  }
}

std::shared_ptr<IVirtualRoot> TDSMCustomRoots::VirtualRoot() {
  if (!fVirtualRoot.Load()) {
    std::shared_ptr<IVirtualRoot> made;
    const std::shared_ptr<IScanRoots> self = shared_from_this();
    if (!TQelGlobalContainer::TryResolve<IVirtualRoot>(made, {}, self)) return nullptr;
    const auto asRoot = Supports<IHierarchicalRoot>(made);
    if (!asRoot) throw EInvalidOperation("The registered virtual root is no IHierarchicalRoot");
    // Two threads may each make a virtual root, but only the one that gets stored is added. Both
    // callers then return the stored one.
    if (fVirtualRoot.SetIfEmpty(asRoot)) Add(asRoot);
  }
  return Supports<IVirtualRoot>(fVirtualRoot.Load());
}

// Acts only when the option and the presence of a virtual root disagree, so unrelated option
// changes cost little.
void TDSMCustomRoots::OptionsChanged() {
  const bool grouped = UseVirtualRoot();
  if (grouped == (fVirtualRoot.Load() != nullptr)) return;
  for (const auto& root : Snapshot()) {
    const auto withParent = Supports<IHasParent<IHierarchicalObject>>(root);
    if (!withParent) continue;
    const auto parent = withParent->GetParent();
    if (grouped) {
      const TRootStates state = root->GetState();
      // Roots that already have a parent are left where they are, and the virtual root must not
      // become its own child.
      if (HasState(state, rsDisposed) || HasState(state, rsVirtualRoot) || parent) continue;
      if (const auto virtualRoot = VirtualRoot()) virtualRoot->Add(root);
    } else if (const auto group = Supports<IVirtualRoot>(parent)) {
      group->Remove(root);
    }
  }
}

void TDSMCustomRoots::Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>> pObserver) {
  fObservers->Subscribe(std::move(pObserver));
}

void TDSMCustomRoots::Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>>& pObserver) {
  fObservers->Unsubscribe(pObserver);
}

void TDSMCustomRoots::Notify(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) {
  fObservers->Notify(pRoot, pOperation);
}

}  // namespace qel
