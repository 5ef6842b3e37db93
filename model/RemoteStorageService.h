#pragma once
// The object behind a scan target that changes the target's content by path:
// deletes, uploads, downloads and copies files, creates folders and signs the
// target in. One interface serves the local file system, archives and remote
// targets; the enumerator of a target hands its service out.

#include <cstdint>
#include <memory>
#include <string>

#include "core/EnumTexts.h"
#include "core/Object.h"
#include "model/ResultObjects.h"

namespace qel {

QEL_ENUM_TYPED(TAuthenticationState, std::uint8_t, None, Issued, Authenticated, Failed, Cancelled);

class IRemoteStorageService : public virtual IInterface {
 public:
  // pNoUndo deletes for good; otherwise the item goes where it can be restored from.
  virtual void DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool pNoUndo) = 0;
  virtual void UploadFile(const std::string& pLocalFile, const std::shared_ptr<IHierarchicalObject>& pTarget) = 0;
  virtual void DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject, const std::string& pLocalPath) = 0;
  virtual void CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) = 0;
  // pTemplateFolder (may be empty) lends the new folders its attributes and security.
  virtual void CreateFolder(const std::string& pParentPath, const std::string& pName,
                            const std::string& pTemplateFolder) = 0;
  virtual void Authenticate(bool pSingleAttempt) = 0;
  [[nodiscard]] virtual TAuthenticationState GetAuthenticationState() const = 0;
  virtual void ResetAuthenticationState() = 0;
};

// Hands out the storage service of a target (enumerators and roots do).
class IRemoteStorageServiceProvider : public virtual IInterface {
 public:
  // Empty when the target has none.
  [[nodiscard]] virtual std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() = 0;
};

}  // namespace qel
