#include "core/security/UserCaches.h"

#include "core/Core.h"
#include "core/security/Sid2Username.h"

namespace qel {

namespace user_caches {

TLazyInstance<TUser::TUserCache>& UserInfo() {
  static TLazyInstance<TUser::TUserCache> instance;
  return instance;
}

TLazyInstance<TUserGroupCache>& Groups() {
  static TLazyInstance<TUserGroupCache> instance;
  return instance;
}

TLazyInstance<TUserTokenCache>& Tokens() {
  static TLazyInstance<TUserTokenCache> instance;
  return instance;
}

TLazyInstance<TUser::TThreadIdSet>& LoggedOnThreads() {
  static TLazyInstance<TUser::TThreadIdSet> instance;
  return instance;
}

}  // namespace user_caches

std::shared_ptr<IUserGroupCache> TUser::GetUserGroupCache() {
  return user_caches::Groups().Get([] { return New<TUserGroupCache>(); });
}

std::shared_ptr<TUser::TUserCache> TUser::GetUserCache() {
  return user_caches::UserInfo().Get([] { return New<TUserCache>(kUserCacheTimeToLive, 0); });
}

std::shared_ptr<TUserTokenCache> TUser::TokenCache() {
  return user_caches::Tokens().Get([] { return New<TUserTokenCache>(); });
}

std::shared_ptr<IUserTokenCache> TUser::GetLogonUserTokenCache() { return TokenCache(); }

std::shared_ptr<TUser::TThreadIdSet> TUser::GetLoggedOnThreadIDs() {
  return user_caches::LoggedOnThreads().Get([] { return New<TThreadIdSet>(); });
}

void TUser::ReleaseCaches() {
  user_caches::Tokens().Release();
  user_caches::LoggedOnThreads().Release();
  user_caches::Groups().Release();
  user_caches::UserInfo().Release();
  TSID2Username::ReleaseCache();
}

}  // namespace qel
