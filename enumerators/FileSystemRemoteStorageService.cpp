/*
 * Carries out storage service operations on local paths: an object is first turned into its path,
 * and that path goes to the file, folder, trash or column helpers. Upload and download both end in
 * CopyFile, so its URL check and its refusal to overwrite hold for them too. Deletion splits in
 * DeleteObject into a permanent branch and the trash. GetMetaData chooses a source by column and
 * falls back to the base class where the file system gives null. A static initialiser at the end
 * registers the class for its prefixes.
 */
#include "enumerators/FileSystemRemoteStorageService.h"

#include <cstdint>
#include <string>

#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/files/FolderOperations.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/Path.h"
#include "enumerators/Drives.h"
#include "enumerators/FileSystemColumnValues.h"
#include "enumerators/ShellPathCommands.h"
#include "enumerators/StorageServiceAuthentication.h"
#include "model/results/DerivedColumns.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"
#include "platform/Trash.h"

namespace qel {

namespace {

std::string StorageFullPathOf(const IMetaDataFormatter& pObject) {
  return TDerivedColumns::Text(pObject, TViewType::vt_FullPath);
}

// The file system's value of a column; the error's text when it cannot be read.
TVariant StorageFileSystemValue(const std::string& pPath, const TShellColumnId& pColumn) {
  // An EOSError ends here: it goes to the debug messages and its text becomes the column's value,
  // so one unreadable item does not interrupt the caller. Exceptions of other types pass through.
  try {
    return GetFileSystemColumnValue(pPath, pColumn);
  } catch (EOSError& error) {
    TCommonMessageManager::WriteDebug(error);
    return GetOSErrorMessage(error);
  }
}

}  // namespace

std::string TFileSystemRemoteStorageService::GetBasePath() const { return GetBaseURL().Path; }

void TFileSystemRemoteStorageService::CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) {
  // Tested before the copy starts, so a refused URL leaves no target file behind.
  if (TURL::IsURL(pSourcePath)) throw sys::ENotImplemented(ClassName() + " does not support URLs: " + pSourcePath);
  TFile::Copy(pSourcePath, pTargetPath, true, true);
}

void TFileSystemRemoteStorageService::DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject,
                                                   const std::string& pLocalPath) {
  CopyFile(StorageFullPathOf(*pObject), pLocalPath);
}

void TFileSystemRemoteStorageService::UploadFile(const std::string& pLocalFile,
                                                 const std::shared_ptr<IHierarchicalObject>& pTarget) {
  CopyFile(pLocalFile, StorageFullPathOf(*pTarget));
}

void TFileSystemRemoteStorageService::CreateFolder(const std::string& pParentPath, const std::string& pName,
                                                   const std::string& pTemplateFolder) {
  // pName may hold several levels: a parent ending in "/a" and the name "b/c" give a path ending
  // in "/a/b/c".
  const std::string path = TPath::Combine(pParentPath, pName);
  TPreservationFlags flags;
  // Without a template the set stays empty and no owner or access control list is carried over.
  if (!pTemplateFolder.empty()) flags.Include(TPreservationFlag::pfSecurity);
  CreateFolderPath(path, pTemplateFolder, flags);
}

void TFileSystemRemoteStorageService::DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject,
                                                   bool pNoUndo) {
  if (!pNoUndo) return DeleteWithUndo(pObject);
  const std::string path = StorageFullPathOf(*pObject);
  // TryDelete answers with a code instead of raising; it becomes an EOSError here so that the
  // message names the path. A missing file counts as a failure too.
  if (const std::uint32_t error = TFile::TryDelete(path, true); error != platform::winerror::ERROR_SUCCESS)
    throw EOSError(error, path);
}

void TFileSystemRemoteStorageService::DeleteWithUndo(const std::shared_ptr<IHierarchicalObject>& pObject) {
  MovePathToTrash(pObject->GetFullPath());
}

void TFileSystemRemoteStorageService::PerformAuthentication(const TURL& /*pURL*/) {
  // The URL argument is ignored; the service's own base URL is what gets checked.
  PerformFileSystemAuthentication(GetBaseURL());
}

TVariant TFileSystemRemoteStorageService::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                      const TShellColumnId& pColumn, bool& pIsFinal) {
  // Answered from the path and the mounted volumes: "/srv/data/docs/a.txt" on a volume mounted at
  // "/srv/data" gives "/srv/data/".
  if (pColumn == StorageRootFolderColumn) return TPath::GetDrive(StorageFullPathOf(*pObject), false);
  if (TMetaDataHelper::IsViewType(pColumn)) {
    switch (TMetaDataHelper::GetViewType(pColumn)) {
      case TViewType::vt_PathDelimiter: return "/";
      case TViewType::vt_DisplayPath: return StorageFullPathOf(*pObject);
      case TViewType::vt_DisplayPathWithoutName:
        return TDerivedColumns::Text(*pObject, TViewType::vt_PathWithoutName);
      // These three return from here without asking the file system; view types not listed leave
      // the switch and are looked up like ordinary columns.
      case TViewType::vt_PathWithoutName:
      case TViewType::vt_FullPath:
      case TViewType::vt_FileType: return TBaseRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
      default: break;
    }
  }
  TVariant value = StorageFileSystemValue(StorageFullPathOf(*pObject), pColumn);
  // Free space changes while the item is shown.
  if (pColumn == TShellColumns::Volume_FreeSpace()) pIsFinal = false;
  // The base class gets the same pIsFinal reference, already false for free space.
  if (value.IsNull()) return TBaseRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
  return value;
}

void RegisterFileSystemRemoteStorageService() {
  for (const char* prefix : {"file:", "webdav:", "vdisk:"})
    TQelGlobalContainer::RegisterType<IRemoteStorageService, TFileSystemRemoteStorageService, std::string>(prefix);
}

namespace {

// Registered while the program's units initialise, before the container is built.
[[maybe_unused]] const bool kFileSystemRemoteStorageServiceRegistered = [] {
  // The constant's value carries no meaning; its initialiser only gives the call a place at
  // namespace scope.
  RegisterFileSystemRemoteStorageService();
  return true;
}();

}  // namespace

}  // namespace qel
