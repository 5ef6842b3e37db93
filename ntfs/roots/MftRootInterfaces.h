#pragma once
// The interfaces of an index root: the in-memory index of one scan root (its
// folder and file dictionaries, its fill and its counters), the variant that
// also keeps the sub-folders of every folder, and the small interfaces that
// the roots answer besides (progress, renaming).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/threading/ThreadingTypes.h"
#include "core/threading/WorkerThreadPool.h"
#include "model/ResultObjects.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/MftEntryBatch.h"
#include "ntfs/MftItemData.h"

namespace qel {

// Something whose work can be told in percent.
class IProgressive : public virtual IInterface {
 public:
  // 0 to 100, or -1 when no percentage can be given.
  [[nodiscard]] virtual int GetProgress() = 0;
};

// Something the user may give a new name (or path).
class IRenamable : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool CanRename() const = 0;
  virtual void Rename(const std::string& pNewName) = 0;
};

// An owner (the registry of index roots) that its roots tell when they have
// something new to show: the event is handed to each root made afterwards.
class IRefreshEvent : public virtual IInterface {
 public:
  virtual void SetRefreshEvent(TNotifyEvent pEvent) = 0;
  [[nodiscard]] virtual TNotifyEvent GetRefreshEvent() const = 0;
};

class IBaseMftRoot : public virtual IHierarchicalRoot {
 public:
  // Signs in to the root's storage service, when it has one.
  virtual void AuthenticateStorage() = 0;
  // Stores one entry: folders by their record number, everything else in the
  // list of its parent folder.
  virtual void AddItem(TMftItemData pEntry) = 0;
  // Stores the entries as AddItem does, each dictionary taking them at once;
  // the entries may be changed on the way.
  virtual void AddItems(TMftEntryBatch& pEntries) = 0;
  [[nodiscard]] virtual std::shared_ptr<IFolderDictionary> GetFolders() const = 0;
  [[nodiscard]] virtual std::shared_ptr<IFileDictionary> GetFiles() const = 0;
  // The folder dictionary the running fill writes: the one GetFolders
  // answers, except while a refill builds a new index beside the one that
  // searches still read.
  [[nodiscard]] virtual std::shared_ptr<IFolderDictionary> GetFillFolders() const = 0;
  // The file dictionary the running fill writes (see GetFillFolders).
  [[nodiscard]] virtual std::shared_ptr<IFileDictionary> GetFillFiles() const = 0;
  // An item that could not be read.
  virtual void AddError(const std::shared_ptr<IHierarchicalObject>& pItem) = 0;
  // The current fill could not read what it fills from: the root keeps the
  // error as one for its own path, and the fill ends without the root
  // counting as scanned.
  virtual void FillFailed(const std::string& pMessage) = 0;
  [[nodiscard]] virtual std::int32_t GetEstimatedFileCount() = 0;
  [[nodiscard]] virtual std::int32_t GetEstimatedFolderCount() = 0;
  // The token of the current fill.
  [[nodiscard]] virtual std::shared_ptr<ICancellationIndicator> GetCancellationToken() const = 0;
  [[nodiscard]] virtual bool HasMftAccess() const = 0;
  // The full path of the name in the folder of the record (the folder's own
  // path when pName is empty); "calculating..." while the folders on the way
  // cannot be told.
  [[nodiscard]] virtual std::string GetPathOfRecord(std::int64_t pMftRecordNumber, const std::string& pName) = 0;
  // Ends the current fill: state, debug line, estimates, observers.
  virtual void FinishScan() = 0;
  // The root's own pool, made on first use.
  [[nodiscard]] virtual std::shared_ptr<IWorkerThreadPool> GetScanThreads() = 0;
};

class IHierarchicalMftRoot : public virtual IBaseMftRoot {
 public:
  [[nodiscard]] virtual std::shared_ptr<IMftFileList> GetFilesOfFolder(std::int64_t pMftRecordNumber) = 0;
  // The sub-folders of the folder that the folder dictionary knows, in the
  // order they were listed.
  [[nodiscard]] virtual std::vector<TMftHardlinkData> GetSubFolderEntries(std::int64_t pMftRecordNumber) = 0;
  [[nodiscard]] virtual std::shared_ptr<ISubFolderDictionary> GetSubFolderDictionary() const = 0;
  // The sub-folder dictionary the running fill writes (see GetFillFolders).
  [[nodiscard]] virtual std::shared_ptr<ISubFolderDictionary> GetFillSubFolderDictionary() const = 0;
};

// The roots that are filled by enumeration instead of from a table: every
// record number in them is made up.
class IVirtualMftRoot : public virtual IBaseMftRoot {
 public:
  // The next made-up record number, unique within the root until its reset.
  [[nodiscard]] virtual std::int64_t NextUID() = 0;
  // The first of pCount consecutive made-up numbers (pCount > 0), taken at
  // once: the entries of one folder get neighbouring numbers.
  [[nodiscard]] virtual std::int64_t NextUIDs(std::int64_t pCount) = 0;
};

}  // namespace qel
