#pragma once
// The collection of scan roots of one owner: it makes the right root class
// for a path (through the service container, by the protocol prefix of the
// path's enumerator), keeps each path's root once, finds the root of a path,
// drops the oldest root when full, groups its roots under an optional virtual
// root, refreshes and disposes them together, and scans paths and drives.
//
// Observers of the collection (IObservable) hear of every root that joins
// (tvoAdd) or leaves (tvoRemove), on the changing thread after the list's
// lock is released. Looking a path up and making its root happen under one
// lock, so that two threads asking for the same new path get one root.

#include <climits>
#include <cstddef>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/containers/Enumerable.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/threading/AtomicInterface.h"
#include "model/ResultObjects.h"
#include "model/ScanRoots.h"

namespace qel {

class TQelGlobalOptions;

class TDSMCustomRoots : public TDisposableObject,
                        public virtual IScanRoots,
                        public virtual IRefreshable,
                        public virtual IObservable<std::shared_ptr<IHierarchicalRoot>>,
                        public std::enable_shared_from_this<TDSMCustomRoots> {
 public:
  // pMaxCount (at least 1): the most roots the collection holds.
  explicit TDSMCustomRoots(int pMaxCount = INT_MAX);
  explicit TDSMCustomRoots(const std::vector<std::shared_ptr<IHierarchicalRoot>>& pRoots);

  // Follows the options' change event (regrouping) and subscribes the
  // registered IRootObserver, when there is one.
  void AfterConstruction() override;
  // Leaves the options' change event, terminates every root, disposes the
  // virtual root and removes the roots oldest first.
  void Dispose() override;

  // The options' GroupScans.
  [[nodiscard]] virtual bool UseVirtualRoot() const;
  // Removes the oldest roots while the collection is full, then finds the
  // path's root or makes one (joining the collection with pJoin). A path
  // beginning with "dsmxml" (an imported scan) always makes a new root for
  // the path without "dsmxml:"; the whole network ("smb://", "\\") is
  // looked up with "*" appended, and so is "s3://". EInvalidArgumentValue
  // for an empty path, ENotSupportedException for an unsupported one.
  std::shared_ptr<IHierarchicalRoot> CreateRootIfNotExists(const std::string& pPath, bool pJoin) override;
  // The first root (virtual roots skipped) whose full path or path equals
  // the path (one trailing delimiter ignored, exactly), or whose own walk
  // finds the path as its root folder.
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRootForPath(const std::string& pPath) override;
  // The root for the path: "IHierarchicalRoot" + the protocol prefix of the
  // path's enumerator, made with (owner, enumerator, path).
  // ENotSupportedException "This path type is not supported: {0}" when no
  // enumerator or no root class serves the path.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalRoot> CreateRoot(const std::string& pPath,
                                                                      const std::shared_ptr<IScanRoots>& pOwner) const;

  [[nodiscard]] std::shared_ptr<IEnumerator<std::shared_ptr<IHierarchicalRoot>>> GetEnumerator() override;
  // Marks the root rsDisposed without rsAutomaticUpdates (through its
  // SetState) and takes it out; the root object is not disposed.
  void Remove(const std::shared_ptr<IHierarchicalRoot>& pRoot) override;
  [[nodiscard]] int GetCount() const override;
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> First() const override;

  // Refreshes every root that can be (virtual roots skipped).
  void Refresh(bool pForce) override;
  // The grouping root, made on first use through the service container
  // (IVirtualRoot, with this collection as argument) and added; empty when
  // no class is registered.
  [[nodiscard]] std::shared_ptr<IVirtualRoot> VirtualRoot();
  // Refreshes the folders of the trash cans (the home trash and the trash of
  // each mounted block device) where a root holds them.
  void UpdateRecycleFolders();

  void Subscribe(std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>> pObserver) override;
  void Unsubscribe(const std::shared_ptr<IObserver<std::shared_ptr<IHierarchicalRoot>>>& pObserver) override;
  void Notify(const std::shared_ptr<IHierarchicalRoot>& pRoot, TElementOperation pOperation) override;

  // Roots that wait for or run a scan, disposed ones not counted; 0 for none.
  [[nodiscard]] static int ActiveScans(const std::shared_ptr<IScanRoots>& pRoots);
  // Each path (virtual roots skipped) in double quotes, each followed by the
  // separator; empty for none.
  [[nodiscard]] static std::string GetScannedPaths(
      const std::shared_ptr<IEnumerable<std::shared_ptr<IHierarchicalRoot>>>& pRoots, const std::string& pSeperator);
  // The root of the path (variables expanded), joined to pRoots and scanned,
  // on the global pool with pRunInitializationAsync. The drive list scans
  // every drive and gives nothing. An unsupported path is shown in one error
  // dialog and gives nothing; a root whose scan failed is disposed.
  static std::shared_ptr<IHierarchicalRoot> Scan(const std::string& pPath, const std::shared_ptr<IScanRoots>& pRoots,
                                                 bool pRunInitializationAsync);
  // Scans every volume that the drive list names; nothing without drive list.
  static void ScanAllDrives(const std::shared_ptr<IScanRoots>& pRoots, bool pRunInitializationAsync);
  [[nodiscard]] static std::vector<std::shared_ptr<IHierarchicalRoot>> GetRootsWithPath(IScanRoots& pRoots,
                                                                                        const std::string& pPath);

 protected:
  // Appends the root, and adds it to the virtual root while scans are grouped.
  void Add(const std::shared_ptr<IHierarchicalRoot>& pRoot);
  [[nodiscard]] std::vector<std::shared_ptr<IHierarchicalRoot>> Snapshot() const;

 private:
  void OptionsChanged();

  mutable std::shared_mutex fListLock;
  std::vector<std::shared_ptr<IHierarchicalRoot>> fList;
  const std::shared_ptr<IObservable<std::shared_ptr<IHierarchicalRoot>>> fObservers;
  // Serialises look-up and creation in CreateRootIfNotExists; recursive, so
  // that a root class that asks its collection while it is made cannot lock
  // itself out.
  std::recursive_mutex fCreateLock;
  TAtomicInterface<IHierarchicalRoot> fVirtualRoot;
  const int fMaxCount;
  std::mutex fOptionsLock;
  TQelGlobalOptions* fRegisteredOptions = nullptr;
  std::size_t fOptionsHandler = 0;
};

}  // namespace qel
