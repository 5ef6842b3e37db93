#pragma once
// The result item: one file or folder that an enumerator delivered, that a
// search found or that was named by path. It keeps what the enumerator gave
// it (name, parent path, sizes, dates, attributes, counts) in fields and asks
// its metadata cache for every other column; the cache computes missing
// values through the root's metadata supplier. The root is not kept alive by
// its items.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "columns/Attributes.h"
#include "columns/InternalColumns.h"
#include "columns/MetaDataHelper.h"
#include "columns/PropertyValue.h"
#include "columns/ShellColumnId.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/Core.h"
#include "core/dates/FileTime.h"
#include "core/files/ComStream.h"
#include "core/files/TemporaryFiles.h"
#include "filters/PatternModel.h"
#include "model/MetaDataCache.h"
#include "model/MetaDataSupplier.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/ScanRoots.h"
#include "model/SizeData.h"
#include "model/results/HierarchicalRootReference.h"
#include "model/results/ItemFieldLock.h"

namespace qel {

class THierarchicalObject : public TBaseVariantMetaDataProvider,
                            public virtual IHierarchicalObject,
                            public virtual IViewTypeSetter,
                            public virtual IDisposable,
                            public std::enable_shared_from_this<THierarchicalObject> {
 public:
  // An item that stands for a root or whose values are set afterwards; its
  // size starts unknown (NoValue).
  explicit THierarchicalObject(const std::shared_ptr<IHierarchicalRoot>& root);
  // An item from an enumerator entry: its fields are copied from the entry
  // when there is one.
  THierarchicalObject(const std::shared_ptr<IHierarchicalBase>& enumerator,
                      const std::shared_ptr<IHierarchicalRoot>& root);
  ~THierarchicalObject() override = default;
  THierarchicalObject(const THierarchicalObject&) = delete;
  THierarchicalObject& operator=(const THierarchicalObject&) = delete;

  [[nodiscard]] static std::shared_ptr<THierarchicalObject> Create(const std::shared_ptr<IHierarchicalRoot>& root);
  [[nodiscard]] static std::shared_ptr<THierarchicalObject> Create(const std::shared_ptr<IHierarchicalBase>& enumerator,
                                                                   const std::shared_ptr<IHierarchicalRoot>& root);

  // Copies the entry's name, parent path, sizes, dates, attributes and
  // counts, and the additional columns it lists, which it must answer as
  // IVariantMetaDataProvider (EConvertError otherwise).
  virtual void AssignFrom(const std::shared_ptr<IHierarchicalBase>& enumerator);

  // The cell text: names, paths, sizes in the options' size format, dates in
  // ItemDateTimeFormat, counts, attribute letters, file type, extension and
  // the rates and levels that follow from the fields; the protocol prefix,
  // path delimiter and extension group from the root; any other column from
  // the metadata cache. Never raises for what a volume holds (odd bytes,
  // very long names, dates beyond the calendar).
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  // The raw value for sorting, comparing and exporting: the columns held in
  // fields and those that follow from them, a few from the metadata cache,
  // NoValue for any other view type; a column of another property set from
  // the cache, 0 when it holds nothing that reads as a number.
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
  // The tool tip of a row: nine labelled lines (path, size, type, the three
  // dates, attributes, owner, permissions) in the form a view can show.
  [[nodiscard]] std::string GetLongHintText() const;

  // The normal and the selected icon from the metadata cache,
  // else by name and attributes at once; none without root.
  [[nodiscard]] TProvidedImage GetImage(TImageKind kind, int size) const override;

  // The enumerator of the item's contents; empty when no enumerator takes
  // its path.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> CreateEnumerator(THierarchicalEnumeratorFlags flags) const;

  // An item for a path inside the scan roots, never empty: a normal item
  // (with error 2 set when pCheckExistance finds no such item), or a
  // placeholder for the topmost root path when its root cannot be made (50)
  // or its root folder is not there (2).
  [[nodiscard]] static std::shared_ptr<IHierarchicalObject> CreateHierarchicalObjectFromPath(
      const std::string& pFilePath, IScanRoots& pRoots, bool pCheckExistance);

  // IHierarchicalBase
  [[nodiscard]] std::string GetObjectName() const override;
  // Built once and kept: the cache's value when it holds one, else the
  // metadata supplier's.
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override { return fAttributes; }
  // Never earlier than the last write time, except that no time stays 0.
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override { return fLastChangeDate; }
  [[nodiscard]] std::int64_t GetSize() const override { return fSize; }
  [[nodiscard]] std::int64_t GetAllocated() const override { return fAllocated; }
  [[nodiscard]] bool IsFolder() const override { return GetObjectType() == THierarchicalObjectType::htFolder; }
  // The root's; empty without root.
  [[nodiscard]] std::string GetProtocolPrefix() const override;

  // IHierarchicalObject: htFolder by the directory bit, else htFile.
  [[nodiscard]] THierarchicalObjectType GetObjectType() const override;
  // Empty once the root is gone or the item was disposed.
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override;

  // IViewTypeSetter: name, paths, sizes, dates and attributes go to their
  // fields and are announced to the root's observers; any other column is
  // stored in the metadata cache, which announces it when it changes.
  void SetValue(const TShellColumnId& column, const TShellPropertyValue& value) override;

  // Detaches the item from its root and ends its cache; the field values stay.
  void Dispose() override;
  void BeforeDestruction() override;

  [[nodiscard]] TQelFileTime GetCreationDate() const { return fCreationDate; }
  // compr_yes for the compressed or the sparse bit.
  [[nodiscard]] TCompressionStates GetCompression() const;
  // The parent folder's path with its trailing delimiter.
  [[nodiscard]] std::string GetPath() const;
  // 1 for a file, else the stored count.
  [[nodiscard]] std::int64_t GetFiles() const;
  // 0 for a file, else the stored count.
  [[nodiscard]] std::int64_t GetFolders() const;
  virtual void SetSize(std::int64_t size) { fSize = size; }
  virtual void SetAllocated(std::int64_t allocated) { fAllocated = allocated; }
  virtual void SetFiles(std::int64_t files) { fFiles = files; }

  // Size and allocated bytes of the other record added to (taken from) this
  // item's; the file count stays. A sum beyond the range stops at its end,
  // and an unknown size (NoValue) on either side leaves the sum unknown.
  void Add(const IBasicSizeData& other);
  void Sub(const IBasicSizeData& other);
  // Size and allocated bytes both become value.
  void Reset(std::int64_t value);
  // The item as a size record: a view of this item (it keeps the item alive)
  // for code that sums sizes. The item itself does not derive from
  // IBasicSizeData: a further base would add a pointer to every search hit.
  [[nodiscard]] std::shared_ptr<IBasicSizeData> AsBasicSizeData() const;

  // A local copy of a file of a remote target (1 MiB at most), deleted when
  // released; empty for folders, for targets whose files are local already
  // ("file:", "webdav:", "vdisk:"), without storage service, and when the
  // download fails.
  [[nodiscard]] std::shared_ptr<ITemporaryFile> GetTemporaryFile() const;
  // The item's content from its root's operations; empty when the root has
  // none or they give none.
  [[nodiscard]] std::shared_ptr<IStream> GetStream() const;
  // The item's shell item from the metadata cache (computed on the worker
  // pool where the cache does that); empty while it has none.
  [[nodiscard]] std::shared_ptr<IInterface> GetItemIdList() const;
  virtual void SetName(const std::string& name);
  void SetPath(const std::string& path);
  // Parent path and name from the full path (a URL's name percent-decoded).
  void SetFullPath(const std::string& fullPath);
  // The path with the root's delimiter at its end ("/" without root); empty
  // stays empty.
  [[nodiscard]] std::string IncludePathDelimiter(const std::string& path) const;

  // The item's cache of column values, made on first use.
  [[nodiscard]] std::shared_ptr<IMetaDataCache> GetMetaDataCache() const;
  // The root when it answers columns itself, else a scan root's supplier;
  // empty without either.
  [[nodiscard]] virtual std::shared_ptr<IMetaDataSupplier> GetMetaDataSupplier() const;

 protected:
  // Tells the root's observers that the column changed; silent while the
  // item is being built, while its root waits for its first scan
  // (rsScanPending) and once the root is gone or disposed.
  virtual void NotifyChanged(const TShellColumnId& column) const;
  // This item as the object the cache and the suppliers are asked about.
  [[nodiscard]] std::shared_ptr<IMetaDataFormatter> SelfAsFormatter() const;
  // Stores the value in the metadata cache for ever.
  void StoreInMetaDataCache(const TShellColumnId& column, const TShellPropertyValue& value) const;
  // Every change of the name goes through here; a deriving class that keeps
  // its first name elsewhere learns that the field now holds it.
  virtual void StoreName(std::string name) { fName = std::move(name); }
  // For items built from records rather than enumerators; no change notice.
  void SetDates(TQelFileTime creation, TQelFileTime lastChange, TQelFileTime lastAccess) noexcept {
    fCreationDate = creation;
    fLastChangeDate = lastChange;
    fLastAccessDate = lastAccess;
  }

  std::string fName;
  std::int64_t fSize = 0;
  TAttributes fAttributes;

 private:
  // What most items of a search never need, made when first set: a search
  // hit builds its path from its parent folder and never asks its cache.
  struct TLazyFields {
    std::string Path;
    std::string FullPath;
    std::shared_ptr<IMetaDataCache> MetaDataCache;
  };

  void InvalidateFullPath();
  // Under fLock.
  TLazyFields& LazyFields() const;
  // The cache once made; empty before.
  [[nodiscard]] std::shared_ptr<IMetaDataCache> LoadMetaDataCache() const;
  // The root's target can be read (its rsAccessible flag); false without
  // root. Columns that would read a slow target are not computed otherwise.
  [[nodiscard]] bool RootAllowsAsync() const;
  // The cache's value of the column; a missing one is computed when compute
  // is set (on the worker pool where the cache does that).
  [[nodiscard]] TVariant CacheValue(const TShellColumnId& column, bool compute) const;
  [[nodiscard]] std::string FormattedViewType(TViewType viewType, const TShellColumnId& column) const;
  [[nodiscard]] std::int64_t PlainViewType(TViewType viewType, const TShellColumnId& column) const;

  mutable TItemFieldLock fLock;  // guards fRoot and fLazy
  THierarchicalRootReference fRoot;
  std::int64_t fAllocated = 0;
  TQelFileTime fLastAccessDate;
  TQelFileTime fLastChangeDate;
  TQelFileTime fCreationDate;
  std::int64_t fFiles = 0;
  std::int64_t fFolders = 0;
  mutable std::unique_ptr<TLazyFields> fLazy;
};

}  // namespace qel
