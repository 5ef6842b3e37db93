#pragma once
// A ZIP archive as a storage service: deleting, uploading, downloading,
// copying, renaming and new folders work on the archive's entries, which are
// addressed by paths into the archive ("/data/x.zip/docs/a.txt"). The open
// archive is shared with the enumerators of the archive. Archives need no
// sign-in.

#include <memory>
#include <string>

#include "enumerators/RemoteStorageServiceBase.h"
#include "fileops/zip/QelZipFile.h"
#include "model/ResultObjects.h"

namespace qel {

// What only an archive's storage service offers.
class IZipStorageService : public virtual IInterface {
 public:
  // The open archive (opened on first use). EOSError 13 when the file is no
  // ZIP archive.
  [[nodiscard]] virtual std::shared_ptr<IQelZipFile> GetZipFile() = 0;
  // Gives the object's entry (a folder with everything below it) the new
  // name, and the object too when it can take it.
  virtual void RenameObject(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pNewName) = 0;
  // Creates the folder pName inside the folder pParent.
  virtual void CreateFolderIn(const std::string& pName, const std::shared_ptr<IHierarchicalObject>& pParent) = 0;
  // Extracts the entries matching the mask with their folder paths below the
  // folder; nothing is written when an entry would land outside it.
  virtual void ExtractAll(const std::string& pTargetFolder, const std::string& pMask) = 0;
  // Writes the entry's content into a new (or overwritten) local file,
  // creating its folder first.
  virtual void ExtractToFile(const std::string& pPathInArchive, const std::string& pLocalPath) = 0;
};

class TZipStorageService : public TBaseRemoteStorageService, public virtual IZipStorageService {
 public:
  // pZipPath is the archive file, or a path into it.
  explicit TZipStorageService(std::string pZipPath);

  // The entry and everything below it are removed for good, with or without pNoUndo.
  void DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) override;
  // Adds the local file or folder to the target folder under its own name.
  void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget) override;
  // Extracts the entry to the local path and makes the copy read-only.
  void DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pLocalPath) override;
  // Within this archive, into another existing archive (through a temporary
  // file), or out to a file-system path.
  void CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) override;
  void CreateFolder(const std::string& pParentPath, const std::string& pName,
                    const std::string& pTemplateFolder) override;
  void PerformAuthentication(const TURL& pURL) override;

  [[nodiscard]] std::shared_ptr<IQelZipFile> GetZipFile() override;
  void RenameObject(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pNewName) override;
  void CreateFolderIn(const std::string& pName, const std::shared_ptr<IHierarchicalObject>& pParent) override;
  void ExtractAll(const std::string& pTargetFolder, const std::string& pMask) override;
  void ExtractToFile(const std::string& pPathInArchive, const std::string& pLocalPath) override;

  [[nodiscard]] const std::string& GetZipPath() const noexcept { return fZipPath; }

 private:
  std::mutex fZipFileLock;
  std::shared_ptr<IQelZipFile> fQelZipFile;
  std::string fZipPath;
};

// The archive object for a path into an archive, made by the service container.
[[nodiscard]] std::shared_ptr<IQelZipFile> ResolveZipFile(const std::string& pZipPath);

// Registers the service as "IRemoteStorageService" followed by "zip:", made
// from the archive path. Runs while the library's units initialise; callable
// again.
void RegisterZipStorageService();

}  // namespace qel
