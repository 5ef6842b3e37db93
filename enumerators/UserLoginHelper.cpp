#include "enumerators/UserLoginHelper.h"

#include <utility>

#include "core/Exceptions.h"
#include "core/Slot.h"
#include "platform/OsError.h"

namespace qel {
namespace {

// No dialog exists below the user interface: a sign-in that would need one
// ends as if the user had cancelled it.
class TCancellingCredentialSource final : public ICredentialSource {
 public:
  void Authenticate(TURL& /*pURL*/, bool /*pIgnoreStoredValues*/) override {
    throw EOSError(platform::winerror::ERROR_CANCELLED);
  }
  bool TryGetPasswordAndUser(TURL& /*pURL*/, const TUserLoginDictionary* /*pFromStore*/) override { return false; }
  void StoreCredentials(const TURL& /*pURL*/, bool /*pPermanent*/) override {}
};

constinit TSlot<std::shared_ptr<ICredentialSource>> gUserLoginCredentialSource;

std::shared_ptr<ICredentialSource> CurrentUserLoginCredentialSource() {
  std::shared_ptr<ICredentialSource> source = gUserLoginCredentialSource.Get();
  if (source) return source;
  static const std::shared_ptr<ICredentialSource> cancelling = std::make_shared<TCancellingCredentialSource>();
  return cancelling;
}

}  // namespace

void TUserLoginHelper::Authenticate(TURL& pURL, bool pIgnoreStoredValues) {
  CurrentUserLoginCredentialSource()->Authenticate(pURL, pIgnoreStoredValues);
}

bool TUserLoginHelper::TryGetPasswordAndUser(TURL& pURL, const TUserLoginDictionary* pFromStore) {
  return CurrentUserLoginCredentialSource()->TryGetPasswordAndUser(pURL, pFromStore);
}

void TUserLoginHelper::StoreCredentials(const TURL& pURL, bool pPermanent) {
  CurrentUserLoginCredentialSource()->StoreCredentials(pURL, pPermanent);
}

void TUserLoginHelper::SetCredentialSource(std::shared_ptr<ICredentialSource> pSource) {
  gUserLoginCredentialSource.Install(std::move(pSource));
}

}  // namespace qel
