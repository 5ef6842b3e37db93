#pragma once
// The bases of the storage services: the object behind a scan target that
// changes the target's content by path and signs the target in, and that
// computes column values of the target's items on worker threads. A service
// is created with the target's path or URL (the container passes the
// enumerated path) and signs in one thread at a time.

#include <memory>
#include <mutex>
#include <string>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "core/paths/URL.h"
#include "enumerators/StorageServiceAuthentication.h"
#include "model/RemoteStorageService.h"
#include "model/Variant.h"
#include "model/results/MetaDataSupplierBase.h"

namespace qel {

class TBaseRemoteStorageService : public TBaseMetaDataSupplier,
                                  public virtual IRemoteStorageService,
                                  public IStorageSignInTarget {
 public:
  explicit TBaseRemoteStorageService(TURL pURL);
  // A URL is parsed (EConvertError for a broken one); any other text is the
  // path of a file URL.
  explicit TBaseRemoteStorageService(const std::string& pBasePath);

  void Authenticate(bool pSingleAttempt) final;
  [[nodiscard]] TAuthenticationState GetAuthenticationState() const final;
  void ResetAuthenticationState() final;

  // A copy: the sign-in may replace the URL on another thread.
  [[nodiscard]] TURL GetBaseURL() const override;
  void SetBaseURL(const TURL& pURL) override;

  // The URL a service of this text is made for.
  [[nodiscard]] static TURL BaseURLOf(const std::string& pBasePath);

 protected:
  void SetAuthenticationState(TAuthenticationState pState) noexcept { fAuthentication.SetAuthenticationState(pState); }

 private:
  mutable std::mutex fBaseURLLock;
  TURL fBaseURL;
  TStorageServiceAuthentication fAuthentication;
};

// The base of services whose item paths are URLs with "/" as delimiter: the
// full path joins the folder and the percent-encoded name, the folder paths
// are the parent URL without credentials, and the displayed paths show
// neither credentials nor percent escapes.
class TBaseUnixRemoteStorageService : public TBaseRemoteStorageService {
 public:
  using TBaseRemoteStorageService::TBaseRemoteStorageService;

  // The path columns (vt_FullPath, vt_DisplayPath, vt_PathWithoutName,
  // vt_DisplayPathWithoutName, vt_PathDelimiter) as final texts; the others
  // as the base computes them. EConvertError for an item whose full path is
  // no URL.
  [[nodiscard]] TVariant GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                     const TShellColumnId& pColumn, bool& pIsFinal) override;

  // The path with "/" appended unless it ends with one.
  [[nodiscard]] static std::string IncludeTrailingPathDelimiter(const std::string& pPath);
};

}  // namespace qel
