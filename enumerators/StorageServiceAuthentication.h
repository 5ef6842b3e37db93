#pragma once
// Signing a storage service's target in: one sign-in at a time per service,
// the credentials from TUserLoginHelper, then one attempt against the target,
// repeated with stored values ignored while the target rejects them. A
// target whose sign-in failed or was cancelled is not asked again until the
// state is reset (the start of a search does so).

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/paths/URL.h"
#include "model/RemoteStorageService.h"

namespace qel {

// Windows error number of a sign-in that the target rejected.
inline constexpr std::uint32_t kStorageSignInRejected = 1244;

// What the sign-in needs of its storage service.
class IStorageSignInTarget {
 public:
  virtual ~IStorageSignInTarget() = default;
  [[nodiscard]] virtual TURL GetBaseURL() const = 0;
  virtual void SetBaseURL(const TURL& pURL) = 0;
  // One sign-in attempt with the URL's credentials. Raises EOSError
  // kStorageSignInRejected when the target rejects them, ERROR_CANCELLED when
  // the user cancels, another EOSError when the target cannot be reached.
  virtual void PerformAuthentication(const TURL& pURL) = 0;
};

class TStorageServiceAuthentication {
 public:
  // Returns when the target is signed in, or with pSingleAttempt after one
  // rejected attempt (the state is then Failed). Raises EOSError
  // kStorageSignInRejected while Failed, ERROR_CANCELLED while Cancelled, the
  // error of the credentials step or the attempt otherwise, and
  // EInvalidOperation when an earlier sign-in was left unfinished by an
  // exception that is no EOSError. Not re-entrant on one thread.
  void Authenticate(IStorageSignInTarget& pTarget, bool pSingleAttempt);

  [[nodiscard]] TAuthenticationState GetAuthenticationState() const noexcept { return fAuthState.load(); }
  void ResetAuthenticationState() noexcept { fAuthState.store(TAuthenticationState::None); }
  // For services that share a signed-in parent's sign-in, or whose silent
  // re-sign-in failed.
  void SetAuthenticationState(TAuthenticationState pState) noexcept { fAuthState.store(pState); }

 private:
  // Returns true when the state needs no sign-in; raises for Failed and Cancelled.
  [[nodiscard]] bool IsSignInSettled() const;
  void RunSignInAttempts(IStorageSignInTarget& pTarget, bool pSingleAttempt);
  void KeepSignedInCredentials(IStorageSignInTarget& pTarget, const TURL& pURL);

  // Read without the lock by waiting threads, so atomic.
  std::atomic<TAuthenticationState> fAuthState{TAuthenticationState::None};
  std::mutex fAuthLock;
};

// The sign-in attempt of the file system as a storage service: a local path
// must be reachable (its drive readiness check), else the sign-in fails with
// the error why not. Remote URLs have nothing to check here.
void PerformFileSystemAuthentication(const TURL& pBaseURL);

}  // namespace qel
