#pragma once
// The stored credentials of scan targets, as far as signing a target in needs
// them. Where the credentials come from (the URL, the command line, the
// stores, a dialog) is a replaceable credential source; until one is
// installed every sign-in counts as cancelled by the user and nothing is
// found or kept.

#include <memory>

#include "core/paths/URL.h"
#include "options/product/UserLogins.h"

namespace qel {

class ICredentialSource {
 public:
  virtual ~ICredentialSource() = default;

  // Makes sure pURL carries usable user name and password. With
  // pIgnoreStoredValues the stores must not answer on their own (the user is
  // asked). Raises EOSError ERROR_CANCELLED when the user cancels, another
  // EOSError when no credentials can be had.
  virtual void Authenticate(TURL& pURL, bool pIgnoreStoredValues) = 0;

  // Fills pURL's user name and password from pFromStore, or from the
  // temporary store when pFromStore is null; false when not found there.
  virtual bool TryGetPasswordAndUser(TURL& pURL, const TUserLoginDictionary* pFromStore) = 0;

  // Keeps pURL's user name and password, in the options' stored logins when
  // pPermanent, else in the temporary store.
  virtual void StoreCredentials(const TURL& pURL, bool pPermanent) = 0;
};

class TUserLoginHelper {
 public:
  static void Authenticate(TURL& pURL, bool pIgnoreStoredValues);
  [[nodiscard]] static bool TryGetPasswordAndUser(TURL& pURL, const TUserLoginDictionary* pFromStore);
  static void StoreCredentials(const TURL& pURL, bool pPermanent);

  // Replaces the credential source for every thread; null brings the default back.
  static void SetCredentialSource(std::shared_ptr<ICredentialSource> pSource);
};

}  // namespace qel
