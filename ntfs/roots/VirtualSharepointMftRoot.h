#pragma once
// The index root of a SharePoint target. It holds no index: it is ready at
// once and never scanned, and searches on it run as SharePoint searches
// through its search enumerator.

#include <memory>
#include <mutex>
#include <string>

#include "core/Interfaces.h"
#include "model/HierarchicalEnumerator.h"
#include "model/ScanRoots.h"
#include "model/results/ScanRoot.h"
#include "ntfs/roots/MftRootInterfaces.h"
#include "ntfs/roots/SharePointSearch.h"

namespace qel {

class TVirtualSharepointMftRoot : public TBaseRoot,
                                  public virtual IProgressive,
                                  public virtual IHasSearchEnumerator,
                                  public virtual IRefreshable {
 public:
  // Takes the owner's refresh event when it has one and lists its root with
  // the enumerator given; rsScanned from the start.
  TVirtualSharepointMftRoot(const std::shared_ptr<IScanRoots>& pOwner,
                            const std::shared_ptr<IHierarchicalEnumerator>& pRootEnumerator, const std::string& pPath);

  // "sharepoint:" and "/" for the prefix and delimiter columns.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pColumn) const override;
  // For no item, the root's own enumerator.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetItemEnumerator(
      THierarchicalEnumeratorFlags pFlags, const std::shared_ptr<IHierarchicalBase>& pObject) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override;
  void Scan() override {}
  // The root enumerator's service when it is a SharePoint search service,
  // else one made for the path; kept for the root's life.
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override;
  [[nodiscard]] int GetProgress() override { return 100; }
  // Tells the owner, when it gave an event.
  void Refresh(bool pForce) override;
  // A search for every name below the path.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetSearchEnumerator(const std::string& pPath) override;

 private:
  TNotifyEvent fWorkDoneEvent;
  std::mutex fServiceLock;
  std::shared_ptr<IRemoteStorageService> fService;
};

}  // namespace qel
