#pragma once
// The result object a search adds for one index entry: the entry's name,
// dates, attributes and sizes, and its parent folder's record number, from
// which the path is built when first asked for.

#include <cstdint>
#include <memory>
#include <string>

#include "model/results/HierarchicalObject.h"
#include "model/results/ItemFieldLock.h"
#include "ntfs/MftItemData.h"
#include "ntfs/PackedMftEntries.h"

namespace qel {

class TMftFileSystemData : public THierarchicalObject {
 public:
  TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemData& pMftItemData);
  // From an entry read in place: its name is copied once, into the object.
  TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemView& pEntry);

  [[nodiscard]] static std::shared_ptr<TMftFileSystemData> Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                                  const TMftItemData& pMftItemData);
  [[nodiscard]] static std::shared_ptr<TMftFileSystemData> Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                                  const TMftItemView& pEntry);

  // The parent folder's path with its delimiter, asked of the root once;
  // empty without root.
  [[nodiscard]] std::string GetParentPath() const;
  // The parent path followed by the name.
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] std::int64_t GetParentMftRecordNumber() const noexcept { return fParentMftRecordNumber; }
  // The stored count; asked of the file system when the entry did not know it.
  [[nodiscard]] std::int64_t GetHardlinks() const;
  // The stored size of the alternate streams; asked of the file system when
  // the entry did not know it.
  [[nodiscard]] std::int64_t GetADSSizeOnDisk() const;
  // Roots read from a table: the allocation plus the alternate streams (when
  // the item has some), shared among the hard links; virtual roots: as stored.
  [[nodiscard]] std::int64_t GetAllocated() const override;

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pViewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& pViewType) const override;

 private:
  // The root is an index root that is read from a table, not walked.
  [[nodiscard]] bool HasRealRoot() const;

  const std::int64_t fParentMftRecordNumber;
  mutable std::int64_t fADSSizeOnDisk;
  mutable std::int32_t fHardlinks;
  mutable TItemFieldLock fFieldsLock;  // guards the lazily filled fields
  // Set once the root could tell it; most hits are never asked.
  mutable std::unique_ptr<const std::string> fParentPath;
};

}  // namespace qel
