#pragma once
// The result object a search adds for one index entry: the entry's name,
// dates, attributes and sizes, and its parent folder's record number, from
// which the path is built when first asked for.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "model/results/HierarchicalObject.h"
#include "model/results/ItemFieldLock.h"
#include "model/search/ResultArena.h"
#include "ntfs/MftItemData.h"
#include "ntfs/PackedMftEntries.h"

namespace qel {

template <class T>
class TMftFileSystemDataAllocator;

class TMftFileSystemData : public THierarchicalObject {
 public:
  TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemData& pMftItemData);
  TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemView& pEntry);

  // Made in one allocation with its reference counts and its name: from
  // the cursor's arena when there is one, else from the system allocator.
  [[nodiscard]] static std::shared_ptr<TMftFileSystemData> Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                                  const TMftItemData& pMftItemData,
                                                                  TResultArena::TCursor* pCursor = nullptr);
  [[nodiscard]] static std::shared_ptr<TMftFileSystemData> Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                                  const TMftItemView& pEntry,
                                                                  TResultArena::TCursor* pCursor = nullptr);

  // The parent folder's path with its delimiter, asked of the root once;
  // empty without root.
  [[nodiscard]] std::string GetParentPath() const;
  // The parent path followed by the name.
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] std::string GetObjectName() const override;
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

 protected:
  void StoreName(std::string name) override;

 private:
  template <class T>
  friend class TMftFileSystemDataAllocator;

  // pStoredName: the entry's name where the allocation that holds this
  // object keeps it, behind the object.
  TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemView& pEntry,
                     std::string_view pStoredName);

  [[nodiscard]] std::string_view StoredName() const noexcept {
    return {reinterpret_cast<const char*>(this) + sizeof(TMftFileSystemData), fStoredNameBytes};
  }

  // The root is an index root that is read from a table, not walked.
  [[nodiscard]] bool HasRealRoot() const;

  const std::int64_t fParentMftRecordNumber;
  mutable std::int64_t fADSSizeOnDisk;
  mutable std::int32_t fHardlinks;
  mutable TItemFieldLock fFieldsLock;  // guards the lazily filled fields
  // The name is the stored one until a name is set; then the base's field
  // holds it.
  bool fNameInField;
  // The stored name lies right behind the object, in the same allocation;
  // only its length is kept.
  std::uint16_t fStoredNameBytes = 0;
  // Set once the root could tell it; most hits are never asked.
  mutable std::unique_ptr<const std::string> fParentPath;
};

}  // namespace qel
