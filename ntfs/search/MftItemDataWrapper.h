#pragma once
// One index record of one index root presented as an item, so that filter
// expressions can test it and a hit can be made from it. A work item keeps
// one wrapper and assigns record after record to it: a name that fits the
// capacity already held is copied without allocating, and the full path is
// built only when a test asks for it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "model/ResultObjects.h"
#include "ntfs/MftItemData.h"
#include "ntfs/PackedMftEntries.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

class IMftItemDataWrapper : public virtual IHierarchicalBase {
 public:
  // Copies the record; the path built for the previous one is dropped.
  virtual void Assign(const TMftItemData& pNewItem) = 0;
  // A copy of the record.
  [[nodiscard]] virtual TMftItemData GetItem() const = 0;
};

class TMftItemDataWrapper : public TInterfacedObject, public virtual IMftItemDataWrapper, public virtual IHierarchicalObject {
 public:
  // pUseNormalizedName: names are handed out without accents.
  TMftItemDataWrapper(std::shared_ptr<IBaseMftRoot> pRoot, bool pUseNormalizedName);

  void Assign(const TMftItemData& pNewItem) override;
  // The same from a view into a dictionary (the view need not outlive the call).
  void Assign(const TMftItemView& pView);
  [[nodiscard]] TMftItemData GetItem() const override { return fNewItem; }
  // The record as it is held, without a copy.
  [[nodiscard]] const TMftItemData& Item() const noexcept { return fNewItem; }

  // --- IHierarchicalBase ---
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pViewType) const override;
  // The name columns without a copy.
  [[nodiscard]] std::string_view GetFormattedText(const TShellColumnId& pViewType, std::string& pBuffer) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& pViewType) const override;
  // The stored name, or its form without accents when asked to normalise;
  // a name that cannot be normalised is handed out as stored.
  [[nodiscard]] std::string GetObjectName() const override { return std::string(ObjectName()); }
  // Built from the root on first request and kept until the next Assign.
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override {
    return fNewItem.MftHardlinkData.MftCommonHardlinkData.Attributes;
  }
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override {
    return fNewItem.MftHardlinkData.MftCommonHardlinkData.LastAccessDate;
  }
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override {
    return fNewItem.MftHardlinkData.MftCommonHardlinkData.LastChangeDate;
  }
  [[nodiscard]] TQelFileTime GetCreationDate() const { return fNewItem.MftHardlinkData.MftCommonHardlinkData.CreationDate; }
  // 0 for a folder.
  [[nodiscard]] std::int64_t GetSize() const override;
  // 0 for a folder and for an empty file.
  [[nodiscard]] std::int64_t GetAllocated() const override;
  [[nodiscard]] bool IsFolder() const override { return fNewItem.Isfolder(); }
  // The hard-link column.
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override;
  [[nodiscard]] std::string GetProtocolPrefix() const override;
  [[nodiscard]] std::int64_t GetHardlinks() const noexcept { return fNewItem.NumberOfHardlinks; }
  [[nodiscard]] std::int64_t GetADSSize() const noexcept { return fNewItem.MftFileSizeData.ADSSizeOnDisk; }

  // --- IHierarchicalObject ---
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override;
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return fRoot; }
  // Raises ENotImplemented: a wrapper takes records only.
  void AssignFrom(const std::shared_ptr<IHierarchicalBase>& pEnumerator);

 private:
  [[nodiscard]] std::string_view ObjectName() const;
  // The size rounded up to whole 2048-byte sectors of a CD.
  [[nodiscard]] std::int64_t GetCDSize() const noexcept;
  void Reassigned() noexcept;

  const bool fUseNormalizedName;
  TMftItemData fNewItem;
  const std::shared_ptr<IBaseMftRoot> fRoot;
  mutable std::string fFullpath;
  mutable std::string fNormalizedName;
  mutable bool fNameNormalized = false;
};

}  // namespace qel
