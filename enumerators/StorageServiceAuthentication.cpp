#include "enumerators/StorageServiceAuthentication.h"

#include <memory>
#include <string>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/logging/CommonMessageManager.h"
#include "enumerators/Drives.h"
#include "enumerators/UserLoginHelper.h"
#include "options/global/GlobalOptions.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "platform/OsError.h"

namespace qel {
namespace {

// The options' stored logins; none while no product options object exists.
std::shared_ptr<TUserLoginDictionary> StorageSignInPersistentLogins() {
  auto* options = dynamic_cast<TQELDiskSpaceGlobalOptions*>(TQelGlobalOptions::Instance());
  return options != nullptr ? options->GetUserLogins() : nullptr;
}

}  // namespace

bool TStorageServiceAuthentication::IsSignInSettled() const {
  switch (fAuthState.load()) {
    case TAuthenticationState::Authenticated:
      return true;
    case TAuthenticationState::Failed:
      throw EOSError(kStorageSignInRejected);
    case TAuthenticationState::Cancelled:
      throw EOSError(platform::winerror::ERROR_CANCELLED);
    default:
      return false;
  }
}

void TStorageServiceAuthentication::Authenticate(IStorageSignInTarget& pTarget, bool pSingleAttempt) {
  if (IsSignInSettled()) return;
  const std::lock_guard lock(fAuthLock);
  // Another thread may have finished the sign-in while this one waited.
  if (IsSignInSettled()) return;
  if (fAuthState.load() == TAuthenticationState::Issued)
    throw EInvalidOperation("A target should not have to be authenticated twice at the same time.");
  fAuthState.store(TAuthenticationState::Issued);
  RunSignInAttempts(pTarget, pSingleAttempt);
}

void TStorageServiceAuthentication::RunSignInAttempts(IStorageSignInTarget& pTarget, bool pSingleAttempt) {
  using platform::winerror::ERROR_CANCELLED;
  for (;;) {
    TURL url = pTarget.GetBaseURL();
    TCommonMessageManager::WriteDebug("RemoteStorageservice: Query credentials");
    // A repetition follows a rejected attempt: ask instead of reusing the stored values.
    const bool ignoreStoredValues = fAuthState.load() != TAuthenticationState::Issued;
    try {
      TUserLoginHelper::Authenticate(url, ignoreStoredValues);
    } catch (const EOSError& error) {
      fAuthState.store(error.ErrorCode() == ERROR_CANCELLED ? TAuthenticationState::Cancelled
                                                            : TAuthenticationState::Failed);
      throw;
    }

    TCommonMessageManager::WriteDebug("RemoteStorageservice: Perform auth attempt");
    bool accepted = true;
    try {
      pTarget.PerformAuthentication(url);
    } catch (const EOSError& error) {
      if (error.ErrorCode() == ERROR_CANCELLED) {
        fAuthState.store(TAuthenticationState::Cancelled);
        throw;
      }
      fAuthState.store(TAuthenticationState::Failed);
      if (error.ErrorCode() != kStorageSignInRejected) throw;
      accepted = false;
    }

    if (accepted) {
      KeepSignedInCredentials(pTarget, url);
      fAuthState.store(TAuthenticationState::Authenticated);
      return;
    }
    if (pSingleAttempt) return;
  }
}

void TStorageServiceAuthentication::KeepSignedInCredentials(IStorageSignInTarget& pTarget, const TURL& pURL) {
  // The URL may now carry the credentials that were entered.
  pTarget.SetBaseURL(pURL);
  TURL lookup = pURL;
  const std::shared_ptr<TUserLoginDictionary> persistent = StorageSignInPersistentLogins();
  if (persistent && TUserLoginHelper::TryGetPasswordAndUser(lookup, persistent.get()))
    TUserLoginHelper::StoreCredentials(pTarget.GetBaseURL(), true);
  lookup = pURL;
  if (TUserLoginHelper::TryGetPasswordAndUser(lookup, nullptr))
    TUserLoginHelper::StoreCredentials(pTarget.GetBaseURL(), false);
}

void PerformFileSystemAuthentication(const TURL& pBaseURL) {
  if (!pBaseURL.Protocol.empty() && pBaseURL.Protocol != "file") return;
  const std::string& path = pBaseURL.Path;
  if (path.empty()) return;
  // An unreachable root would only fail later, item by item; fail the sign-in instead.
  const std::uint32_t error = TDrive::IsReady(path, !IsNoGui());
  if (error != platform::winerror::ERROR_SUCCESS) throw EOSError(error, path);
}

}  // namespace qel
