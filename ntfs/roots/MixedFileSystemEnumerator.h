#pragma once
// The enumerator of a local NTFS volume that has an index root: the top
// level is listed from the file system; below it the listing comes from the
// volume's index once that is filled, and from the file system (slowed a
// little, to leave the disk to the fill) while it is not.

#include <cstdint>
#include <memory>
#include <string>

#include "enumerators/NTApiEnumerator.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

class TMixedFileSystemEnumerator : public TCustomNTApiEnumerator, public virtual ITerminatable {
 public:
  // How long each Next below the top level waits while the index is filled.
  static constexpr int kFillThrottleMs = 50;

  // The top level of the path; the index root of its volume comes from the
  // index-root registry (none: everything is listed from the file system).
  TMixedFileSystemEnumerator(const std::string& pPath, THierarchicalEnumeratorOptions pOptions);
  // The folder the parent is on, sharing the parent's index root.
  TMixedFileSystemEnumerator(const TMixedFileSystemEnumerator& pParent, THierarchicalEnumeratorOptions pOptions,
                             std::shared_ptr<IHierarchicalMftRoot> pRoot);

  // Nothing unless the path is a volume root whose table may be read with
  // these options.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& pPath, const THierarchicalEnumeratorOptions& pOptions);

  // Below the top level: starts the fill of a root that waits for one, and
  // waits kFillThrottleMs while it runs.
  bool Next() override;
  // Also asks the registry again for the volume's index root.
  void Reset(THierarchicalEnumeratorFlags pFlags) override;
  // From the file system while the index is not filled (or has been
  // terminated), from the index once it is; nothing when its fill ended
  // without completing.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  // Terminates the fill of the index root.
  void Terminate() override;

  [[nodiscard]] const std::shared_ptr<IHierarchicalMftRoot>& GetRoot() const noexcept { return fRoot; }
  [[nodiscard]] bool IsRootLevel() const noexcept { return fIsRootLevel; }

 private:
  // The native enumerator of the current folder item, as the base makes it.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> NativeChild();

  const bool fIsRootLevel;
  const std::string fDrivePath;
  std::shared_ptr<IHierarchicalMftRoot> fRoot;
};

}  // namespace qel
