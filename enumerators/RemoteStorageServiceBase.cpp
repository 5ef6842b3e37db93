#include "enumerators/RemoteStorageServiceBase.h"

#include <string>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/text/StringUtils.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/results/DerivedColumns.h"

namespace qel {

namespace {

// Displayed paths show a URL without credentials and without percent escapes.
std::string StorageDisplayText(std::string text) {
  TURL url;
  if (!TURL::IsURL(text) || !TURL::TryParse(text, url)) return text;
  return url.AsUrl({TURLCompareOption::IgnoreCredentials, TURLCompareOption::DontEncodePath});
}

bool StorageIsFileCollection(const std::shared_ptr<IMetaDataFormatter>& pObject) {
  const auto object = Supports<IHierarchicalObject>(pObject);
  return object && object->GetObjectType() == THierarchicalObjectType::htFileCollection;
}

// The URL of the item's folder, credentials left out; empty for an item
// whose URL has no path.
std::string StorageParentFolderURL(const IMetaDataFormatter& pObject) {
  const TURL url = TURL::Create(TDerivedColumns::Text(pObject, TViewType::vt_FullPath));
  if (url.Path.empty()) return {};
  return TBaseUnixRemoteStorageService::IncludeTrailingPathDelimiter(
      url.GetParentFolderURL().AsUrl({TURLCompareOption::IgnoreCredentials}));
}

}  // namespace

// --- TBaseRemoteStorageService ----------------------------------------------------------------

TBaseRemoteStorageService::TBaseRemoteStorageService(TURL pURL) : fBaseURL(std::move(pURL)) {}

TBaseRemoteStorageService::TBaseRemoteStorageService(const std::string& pBasePath)
    : TBaseRemoteStorageService(BaseURLOf(pBasePath)) {}

TURL TBaseRemoteStorageService::BaseURLOf(const std::string& pBasePath) {
  if (TURL::IsURL(pBasePath)) return TURL::Create(pBasePath);
  TURL url;
  url.Assign(pBasePath);
  return url;
}

void TBaseRemoteStorageService::Authenticate(bool pSingleAttempt) {
  fAuthentication.Authenticate(*this, pSingleAttempt);
}

TAuthenticationState TBaseRemoteStorageService::GetAuthenticationState() const {
  return fAuthentication.GetAuthenticationState();
}

void TBaseRemoteStorageService::ResetAuthenticationState() { fAuthentication.ResetAuthenticationState(); }

TURL TBaseRemoteStorageService::GetBaseURL() const {
  const std::lock_guard lock(fBaseURLLock);
  return fBaseURL;
}

void TBaseRemoteStorageService::SetBaseURL(const TURL& pURL) {
  const std::lock_guard lock(fBaseURLLock);
  fBaseURL = pURL;
}

// --- TBaseUnixRemoteStorageService ------------------------------------------------------------

std::string TBaseUnixRemoteStorageService::IncludeTrailingPathDelimiter(const std::string& pPath) {
  return pPath.ends_with('/') ? pPath : pPath + "/";
}

TVariant TBaseUnixRemoteStorageService::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                    const TShellColumnId& pColumn, bool& pIsFinal) {
  if (!TMetaDataHelper::IsViewType(pColumn)) return TBaseRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
  std::string text;
  switch (const TViewType viewType = TMetaDataHelper::GetViewType(pColumn)) {
    case TViewType::vt_FullPath:
      // EncodePath answers the name with a leading "/": exactly one between folder and name.
      text = TrimRightText(TDerivedColumns::Text(*pObject, TViewType::vt_PathWithoutName), "/") +
             TURL::EncodePath(TDerivedColumns::Text(*pObject, TViewType::vt_Name));
      break;
    case TViewType::vt_DisplayPath: {
      bool inheritedFinal = pIsFinal;
      text = StorageDisplayText(TBaseRemoteStorageService::GetMetaData(pObject, pColumn, inheritedFinal).ToString());
      break;
    }
    case TViewType::vt_PathDelimiter: text = "/"; break;
    case TViewType::vt_PathWithoutName:
    case TViewType::vt_DisplayPathWithoutName:
      if (StorageIsFileCollection(pObject)) {
        bool inheritedFinal = pIsFinal;
        text = TBaseRemoteStorageService::GetMetaData(pObject, pColumn, inheritedFinal).ToString();
      } else {
        text = StorageParentFolderURL(*pObject);
      }
      if (viewType == TViewType::vt_DisplayPathWithoutName) text = StorageDisplayText(std::move(text));
      break;
    default: return TBaseRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
  }
  pIsFinal = true;
  return text;
}

}  // namespace qel
