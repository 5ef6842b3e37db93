#pragma once
// The local file system (and mounted shares, WebDAV mounts and virtual disks)
// as a storage service: copies never overwrite and keep the source's access
// control list, deleting with undo moves the item to the freedesktop trash,
// and column values come from the file system itself. Registered in the
// service container as "IRemoteStorageService" followed by "file:",
// "webdav:" and "vdisk:", made from the enumerated path.

#include <memory>
#include <string>

#include "columns/InternalColumns.h"
#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/paths/URL.h"
#include "enumerators/RemoteStorageServiceBase.h"
#include "model/ResultObjects.h"
#include "model/Variant.h"

namespace qel {

// The volume root that holds an item, with a trailing "/".
inline constexpr TShellColumnId StorageRootFolderColumn{AuxiliaryColumnFmtid, 100};

class TFileSystemRemoteStorageService : public TBaseRemoteStorageService {
 public:
  using TBaseRemoteStorageService::TBaseRemoteStorageService;

  // pNoUndo: the file is deleted for good (a read-only file too; ownership
  // is never taken) and a failure raises EOSError. Otherwise as DeleteWithUndo.
  void DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) override;
  // Copies pLocalFile to the target's full path.
  void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget) override;
  // Copies the object's full path to pLocalPath.
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pLocalPath) override;
  // Never overwrites (EOSError 80 for an existing target); keeps the
  // source's access control list. A URL source raises sys::ENotImplemented.
  void CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) override;
  // Creates the folder and every missing parent; a non-empty template lends
  // the new folders its owner and access control list.
  void CreateFolder(const std::string& pParentPath, const std::string& pName,
                    const std::string& pTemplateFolder) override;
  // A local base path must be reachable: the error why not fails the sign-in.
  void PerformAuthentication(const TURL& pURL) override;

  // The path delimiter, the volume root and the displayed paths itself; the
  // full path, the folder path and the file type as the base computes them;
  // every other column from the file system (the error text when reading
  // fails), or from the base where the file system has no value.
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                     const TShellColumnId& pColumn, bool& pIsFinal) override;

  // The path part of the base URL.
  [[nodiscard]] std::string GetBasePath() const;

  // Moves the object's item to the trash, whatever the length of its path.
  // A volume root raises EOSError 50; a failed move raises the error with the path.
  static void DeleteWithUndo(const std::shared_ptr<IHierarchicalObject>& pObject);
};

// Registers the service for its three prefixes; the next Build of the
// container makes it resolvable. Runs while the library's units initialise;
// callable again.
void RegisterFileSystemRemoteStorageService();

}  // namespace qel
