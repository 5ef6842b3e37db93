/*
 * Keeps refresh tokens in a vector whose order stands for their age, and turns it into JSON text
 * and back. FromText and ToText both keep that order, so the newest entry stays the newest after a
 * round trip without any time stamp. Store appends and Find searches from the back. A token is
 * registered as a secret on both ways in, by FromText and by Store.
 */
#include "cloud/ADTokenCache.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "core/logging/SecretMask.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

constexpr int kTokenCacheVersion = 1;

bool SameCachedAccount(const TADCachedAccount& entry, std::string_view clientID, std::string_view account) {
  return entry.ClientID == clientID && SameTextAscii(entry.Account, account);
}

}  // namespace

TADTokenCache TADTokenCache::FromText(std::string_view text) {
  TADTokenCache cache;
  // With exceptions off, text that is empty or not JSON gives a discarded value, which is no
  // object and so ends in the empty cache.
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (!document.is_object() || document.value("version", 0) != kTokenCacheVersion) return cache;
  const auto accounts = document.find("accounts");
  if (accounts == document.end() || !accounts->is_array()) return cache;
  for (const nlohmann::json& item : *accounts) {
    if (!item.is_object()) continue;
    TADCachedAccount entry{item.value("client_id", std::string()), item.value("account", std::string()),
                           item.value("refresh_token", std::string())};
    // An entry without an account is kept, as Find can still return it by its client alone.
    if (entry.ClientID.empty() || entry.RefreshToken.empty()) continue;
    RegisterSecret(entry.RefreshToken);
    cache.fEntries.push_back(std::move(entry));
  }
  return cache;
}

std::string TADTokenCache::ToText() const {
  nlohmann::json accounts = nlohmann::json::array();
  for (const TADCachedAccount& entry : fEntries)
    accounts.push_back(
        {{"client_id", entry.ClientID}, {"account", entry.Account}, {"refresh_token", entry.RefreshToken}});
  return nlohmann::json{{"version", kTokenCacheVersion}, {"accounts", std::move(accounts)}}.dump();
}

std::optional<TADCachedAccount> TADTokenCache::Find(std::string_view clientID, std::string_view account) const {
  const auto exact = std::find_if(fEntries.rbegin(), fEntries.rend(), [&](const TADCachedAccount& entry) {
    return SameCachedAccount(entry, clientID, account);
  });
  if (exact != fEntries.rend()) return *exact;
  // With user1 stored before user2 for one client, "USER1" finds user1, "user3" falls back to
  // user2, and another client gets nullopt.
  const auto newest = std::find_if(fEntries.rbegin(), fEntries.rend(),
                                   [&](const TADCachedAccount& entry) { return entry.ClientID == clientID; });
  if (newest != fEntries.rend()) return *newest;
  return std::nullopt;
}

void TADTokenCache::Store(TADCachedAccount entry) {
  // Has to come before the append, or it would erase the new entry as well.
  Remove(entry.ClientID, entry.Account);
  RegisterSecret(entry.RefreshToken);
  fEntries.push_back(std::move(entry));
}

void TADTokenCache::Remove(std::string_view clientID, std::string_view account) {
  std::erase_if(fEntries, [&](const TADCachedAccount& entry) { return SameCachedAccount(entry, clientID, account); });
}

}  // namespace qel
