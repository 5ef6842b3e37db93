#pragma once
// The process-wide caches of the account module, made on first use.

#include "core/security/LazyInstance.h"
#include "core/security/User.h"

namespace qel::user_caches {

TLazyInstance<TUser::TUserCache>& UserInfo();
TLazyInstance<TUserGroupCache>& Groups();
TLazyInstance<TUserTokenCache>& Tokens();
TLazyInstance<TUser::TThreadIdSet>& LoggedOnThreads();

}  // namespace qel::user_caches
