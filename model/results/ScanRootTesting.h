#pragma once
// For tests of roots and root collections: an enumerator whose answers the
// test sets, an enumerator factory installed for one scope that records what
// it was asked, and a root class that the service container can make, with
// a tree of fake result objects under it.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "model/ResultObjectsTesting.h"
#include "model/ScanRoots.h"
#include "model/results/EnumeratorFactorySlot.h"
#include "model/results/ScanRoot.h"

namespace qel::testing {

// One folder level of names under a path; its own columns (protocol
// prefix, path prefix, features) as the test sets them.
class TFakeRootEnumerator : public TInterfacedObject, public virtual IHierarchicalEnumerator {
 public:
  TFakeRootEnumerator(std::string path, std::string protocolPrefix, std::vector<std::string> names = {})
      : fPath(std::move(path)), fProtocolPrefix(std::move(protocolPrefix)), fNames(std::move(names)) {}

  std::string PathPrefix;
  std::int64_t Features = 0;

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix)) return fProtocolPrefix;
    if (column == TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)) return GetFullPath();
    if (column == PathPrefixColumn) return PathPrefix;
    return {};
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    return column == EnumeratorFeaturesColumn ? Features : 0;
  }
  [[nodiscard]] std::string GetFullPath() const override {
    return fIndex < 0 ? fPath : fNames.at(static_cast<std::size_t>(fIndex));
  }
  [[nodiscard]] TAttributes GetAttributes() const override { return {}; }
  [[nodiscard]] bool IsFolder() const override { return true; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return fProtocolPrefix; }
  bool Next() override {
    if (fIndex + 1 >= static_cast<int>(fNames.size())) return false;
    ++fIndex;
    return true;
  }
  void Reset(THierarchicalEnumeratorFlags) override { fIndex = -1; }
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override {
    return nullptr;
  }

 private:
  const std::string fPath;
  const std::string fProtocolPrefix;
  const std::vector<std::string> fNames;
  int fIndex = -1;
};

// An enumerator that hands out a storage service (which may be empty).
class TFakeServiceEnumerator final : public TFakeRootEnumerator, public virtual IRemoteStorageServiceProvider {
 public:
  TFakeServiceEnumerator(std::string path, std::shared_ptr<IRemoteStorageService> service)
      : TFakeRootEnumerator(std::move(path), "rootstest:"), fService(std::move(service)) {}

  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override { return fService; }

 private:
  const std::shared_ptr<IRemoteStorageService> fService;
};

// The enumerator factory of the roots for one scope. By default every path
// gets a TFakeRootEnumerator with the protocol prefix "rootstest:"; a test
// sets Answer to decide otherwise (empty result or ENotSupportedException:
// unsupported). Every call is recorded.
class TScopedRootEnumeratorFactory {
 public:
  struct TCall {
    std::string Path;
    THierarchicalEnumeratorFlags Flags;
    bool HandleWildcards = false;
  };
  using TAnswer = std::function<std::shared_ptr<IHierarchicalEnumerator>(const std::string& path)>;

  TScopedRootEnumeratorFactory() {
    SetHierarchicalEnumeratorFactory(
        [this](const std::string& path, const THierarchicalEnumeratorOptions& options, bool handleWildcards) {
          TAnswer answer;
          {
            const std::lock_guard lock(fLock);
            fCalls.push_back({path, options.Flags, handleWildcards});
            answer = Answer;
          }
          if (answer) return answer(path);
          return std::shared_ptr<IHierarchicalEnumerator>(New<TFakeRootEnumerator>(path, "rootstest:"));
        });
  }
  ~TScopedRootEnumeratorFactory() { SetHierarchicalEnumeratorFactory({}); }
  TScopedRootEnumeratorFactory(const TScopedRootEnumeratorFactory&) = delete;
  TScopedRootEnumeratorFactory& operator=(const TScopedRootEnumeratorFactory&) = delete;

  [[nodiscard]] std::vector<TCall> Calls() const {
    const std::lock_guard lock(fLock);
    return fCalls;
  }
  [[nodiscard]] std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& call : Calls()) paths.push_back(call.Path);
    return paths;
  }

  // Set before the factory is used from other threads.
  TAnswer Answer;

 private:
  mutable std::mutex fLock;
  std::vector<TCall> fCalls;
};

// A root whose element is a tree of fake result objects rooted at its path.
// The container makes it from (owner, enumerator, path); its construction
// takes ConstructionDelay, so that tests can make two callers meet.
class TTestScanRoot : public TBaseRoot, public virtual IRefreshable, public virtual IHasParent<IHierarchicalObject> {
 public:
  TTestScanRoot(std::shared_ptr<IScanRoots> owner, std::shared_ptr<IHierarchicalEnumerator> enumerator,
                std::string path)
      : TBaseRoot(std::move(path)), Enumerator(std::move(enumerator)) {
    SetOwner(owner);
    std::this_thread::sleep_for(ConstructionDelay());
  }
  explicit TTestScanRoot(std::string path) : TTestScanRoot(nullptr, nullptr, std::move(path)) {}

  static std::chrono::milliseconds& ConstructionDelay() {
    static std::chrono::milliseconds delay{0};
    return delay;
  }

  void AfterConstruction() override {
    TBaseRoot::AfterConstruction();
    const std::shared_ptr<IHierarchicalRoot> self = shared_from_this();
    fTop = New<TFakeResultObject>(THierarchicalObjectType::htFolder, GetPath(), self);
    fTop->FolderStates.Include(TFolderState::fsIsRoot);
    fTop->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_PathDelimiter), "/");
  }

  [[nodiscard]] const std::shared_ptr<TFakeResultObject>& Top() const { return fTop; }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return fTop; }
  // Counts the scan, sets the scan error on the top folder and leaves the
  // root scanned, as a real scan does: until then its items announce no
  // changes.
  void Scan() override {
    ++Scans;
    SetState((GetState() & ~RootStateBit(rsScanPending)) | RootStateBit(rsScanned));
    if (!ScanError.empty()) fTop->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Error), ScanError);
  }
  void Refresh(bool pForce) override { Refreshes.push_back(pForce); }
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> GetParent() const override { return Parent.lock(); }

  // Lets a test put an enumerator in place as the root's own.
  void UseRootEnumerator(std::shared_ptr<IHierarchicalEnumerator> enumerator) {
    SetRootEnumerator(std::move(enumerator));
  }
  void UseMetaDataSupplier(std::shared_ptr<IMetaDataSupplier> supplier) {
    SetMetaDataSupplier(std::move(supplier));
  }

  const std::shared_ptr<IHierarchicalEnumerator> Enumerator;
  std::atomic<int> Scans{0};
  std::string ScanError;
  std::vector<bool> Refreshes;
  std::weak_ptr<IHierarchicalObject> Parent;

 private:
  std::shared_ptr<TFakeResultObject> fTop;
};

// Makes a free-standing test root.
[[nodiscard]] inline std::shared_ptr<TTestScanRoot> MakeTestScanRoot(const std::string& path) {
  return New<TTestScanRoot>(path);
}

}  // namespace qel::testing
