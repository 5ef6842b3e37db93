#pragma once
// The Active Directory groups of accounts, nested groups included, kept for an
// hour per account. Lists are handed out shared and never change, so a list
// stays valid for its holder when the cache rebuilds the entry.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/containers/ConcurrentCache.h"

namespace qel {

using TGroupList = std::shared_ptr<const std::vector<std::string>>;

class IUserGroupCache : public virtual ICache<std::string, TGroupList> {
 public:
  // The account's groups; nothing for an account of this computer.
  [[nodiscard]] virtual TGroupList GetGroups(std::string_view userName) = 0;
  // A group of the account matches the name as a file-name pattern ("*", "?", case ignored).
  [[nodiscard]] virtual bool IsInGroup(std::string_view userName, std::string_view groupName) = 0;
  // IsInGroup for any of the names, tried in order.
  [[nodiscard]] virtual bool IsInGroup(std::string_view userName, std::span<const std::string> groupNames) = 0;
};

class TUserGroupCache final : public TConcurrentCache<std::string, TGroupList>, public virtual IUserGroupCache {
 public:
  static constexpr std::uint64_t kTimeToLive = 3'600'000;

  TUserGroupCache() : TConcurrentCache<std::string, TGroupList>(kTimeToLive, 0) {}

  [[nodiscard]] TGroupList GetGroups(std::string_view userName) override;
  [[nodiscard]] bool IsInGroup(std::string_view userName, std::string_view groupName) override;
  [[nodiscard]] bool IsInGroup(std::string_view userName, std::span<const std::string> groupNames) override;
};

// The name matches the pattern as a file name matches a mask list
// (core/text/MaskMatch.h): "*" any text, "?" one character, case ignored,
// ";" between alternatives.
[[nodiscard]] bool MatchesNamePattern(std::string_view name, std::string_view pattern);

}  // namespace qel
