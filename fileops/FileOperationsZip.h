#pragma once
// The archive of one zip operation: the work items add entries (files by
// path, empty folders as "dir" entries) and the pool writes the archive
// once they are done. A new archive is written beside its name and renamed
// into place, so a cancel leaves no archive; an existing one is appended to
// with the collision behaviours applied to its entries. The sources are
// deleted only once the archive is complete, unless KeepAfterZip.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "fileops/FileOperationRecords.h"

namespace qel {

class IQelZIP : public virtual IInterface {
 public:
  // Checks the collision behaviour and adds the entry in one step; a folder
  // becomes an entry ending in "/". False when the object was skipped or
  // could not be added (reported either way).
  virtual bool AddItem(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pEntryName) = 0;
  [[nodiscard]] virtual std::string GetZipFileName() const = 0;
  [[nodiscard]] virtual TFileOperationOptions GetOptions() const = 0;
  virtual void WriteZipFile() = 0;
};

class TFileOperationsZip : public TInterfacedObject, public virtual IQelZIP {
 public:
  explicit TFileOperationsZip(TOperationWorkItemSettings pSettings);

  bool AddItem(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pEntryName) override;
  [[nodiscard]] std::string GetZipFileName() const override { return fZipFileName; }
  [[nodiscard]] TFileOperationOptions GetOptions() const override { return fSettings.FileOperationOptions; }
  void WriteZipFile() override;

 private:
  struct TNewItem {
    std::shared_ptr<IHierarchicalObject> Object;
    bool Folder = false;
  };
  // Whether the name is taken, by the archive or by this operation.
  [[nodiscard]] bool IsTaken(const std::string& pName) const;
  void WriteNewArchive();
  void AppendToArchive();
  void DeleteZippedObjects();

  TOperationWorkItemSettings fSettings;
  std::string fZipFileName;
  bool fAppendToFile = false;
  bool fUsable = true;
  // Entries of the archive before this operation.
  std::map<std::string, TQelFileTime> fExisting;
  std::map<std::string, std::string> fRenamed;  // old entry name -> new one
  std::map<std::string, bool> fDeleted;
  std::map<std::string, TNewItem> fNewItems;
  mutable std::mutex fLock;
};

}  // namespace qel
