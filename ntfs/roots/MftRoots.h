#pragma once
// The process-wide collection of index roots: one root per indexed volume or
// scan target, made when a search path first needs one. It decides which
// kind of index a path gets (a volume read from its master file table, or a
// virtual index filled by enumeration), finds a root by the network form of
// its path, and hands every root it makes the refresh event, which tells the
// search engine that a root has news.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/Core.h"
#include "model/ScanRoots.h"
#include "model/results/RootCollection.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

class TMftRoots : public TDSMCustomRoots, public virtual IRefreshEvent, public virtual IProgressive {
 public:
  // How long IsMFTRoot waits for a volume that does not answer.
  static constexpr std::uint32_t kMftRootTestTimeoutMs = 2000;

  TMftRoots() = default;

  // The one registry of the program, made on first use.
  [[nodiscard]] static std::shared_ptr<TMftRoots> Instance();
  // Disposes the registry; the next Instance makes a new one.
  static void ReleaseInstance();

  // A regular file that holds an NTFS volume image gets a TNtfsImageMftRoot
  // read from the image's table, its entries named below the file's path.
  // A volume root whose source this process may read and whose table can be
  // opened gets a TFileChangeMftRoot read from the table; any other path
  // (a folder below a volume root, a bind mount, a network path) a
  // TVirtualMftRoot; anything else the root class registered for its
  // protocol prefix.
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> CreateRoot(const std::string& pPath,
                                                              const std::shared_ptr<IScanRoots>& pOwner) const override;
  // The root whose path names the same place as pPath: both in their
  // network form (a path on a mounted share as its URL), compared exactly
  // but for one trailing "/". A path below a root's path finds nothing.
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRootForPath(const std::string& pPath) override;
  // The volume of the path is a fixed or removable NTFS volume shown whole
  // (no bind mount of one of its folders). False when the volume has not
  // answered within kMftRootTestTimeoutMs.
  [[nodiscard]] static bool IsMFTRoot(const std::string& pPath);
  // Some root of pRoots is read from a master file table.
  [[nodiscard]] static bool IsMFTRootIncluded(const std::shared_ptr<IScanRoots>& pRoots);

  // Forgets the refresh event, then disposes the roots.
  void Dispose() override;

  // Handed to the roots made from now on; those made before keep theirs.
  void SetRefreshEvent(TNotifyEvent pEvent) override;
  [[nodiscard]] TNotifyEvent GetRefreshEvent() const override;

  // The paths of the roots, in the collection's order.
  [[nodiscard]] std::vector<std::string> ToStrings() const;
  // The progress of the least advanced root; -1 without roots or while one
  // of them cannot tell.
  [[nodiscard]] int GetProgress() override;

  // Installs the lookup through which the index enumerators find a volume's
  // index: the registry's root for the volume root, when it is read from
  // the volume's table and keeps the sub-folders of every folder.
  static void InstallMftRootLookup();

 private:
  mutable std::mutex fRefreshEventLock;
  TNotifyEvent fRefreshEvent;
};

}  // namespace qel
