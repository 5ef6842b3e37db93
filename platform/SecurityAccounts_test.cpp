/*
 * Checks UserGroupNames against the live user and group databases of the machine that runs the
 * tests. The expected names come from the process's effective group and from a walk over the group
 * database, so no fixed accounts are needed.
 */
#include "platform/SecurityAccounts.h"

#include <grp.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileSystem.h"

namespace qel::platform {
namespace {

bool ListsGroup(const std::vector<std::string>& groups, const std::string& name) {
  return std::find(groups.begin(), groups.end(), name) != groups.end();
}

// A user of the group database listed as a member of a group that is not
// the user's primary one; nothing when the database has none.
std::optional<std::pair<std::string, std::string>> SupplementaryMembership() {
  std::optional<std::pair<std::string, std::string>> found;
  ::setgrent();
  // The entry may sit in storage that the next getgrent call reuses, so a match is copied into
  // strings before the walk goes on or ends.
  while (const group* entry = ::getgrent()) {
    for (char** member = entry->gr_mem; member != nullptr && *member != nullptr && !found; ++member) {
      if (UserIdOf(*member)) found.emplace(*member, entry->gr_name);
    }
    if (found) break;
  }
  ::endgrent();
  return found;
}

TEST(SecurityAccounts, UserGroupNamesListPrimaryAndSupplementaryGroupsOfLocalUsersOnly) {
  const std::string user = CurrentUserName();
  const auto primary = GroupNameOf(static_cast<std::uint32_t>(::getegid()));
  // An assertion rather than an expectation, because the value is dereferenced below.
  ASSERT_TRUE(primary.has_value());
  const std::vector<std::string> groups = UserGroupNames(user);
  EXPECT_TRUE(ListsGroup(groups, *primary)) << *primary;
  // The qualified and the bare name must give the same list in the same order, since whole vectors
  // are compared.
  EXPECT_EQ(UserGroupNames(std::string(kUnixUserDomain) + "\\" + user), groups);

  EXPECT_TRUE(UserGroupNames("OTHERDOMAIN\\" + user).empty());
  EXPECT_TRUE(UserGroupNames("no-such-user-of-tolvane").empty());
  EXPECT_TRUE(UserGroupNames("").empty());

  // A group database without any listed member that is also a known user skips this check instead
  // of failing it.
  if (const auto membership = SupplementaryMembership()) {
    EXPECT_TRUE(ListsGroup(UserGroupNames(membership->first), membership->second))
        << membership->first << " in " << membership->second;
  }
}

}  // namespace
}  // namespace qel::platform
