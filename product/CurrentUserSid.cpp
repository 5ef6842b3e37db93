#include "product/CurrentUserSid.h"

#include "platform/SecurityAccounts.h"
#include "platform/SecuritySid.h"

namespace tolvane {

const std::string& TCurrentUserSid::Get() {
  // The effective user always has a SID here, so no fall-back to the name
  // of an interactively logged-on user is needed.
  if (fSid.empty()) fSid = qel::platform::CurrentUserSid().ToString();
  return fSid;
}

}  // namespace tolvane
