/*
 * Checks the splitting and formatting of account names, including names without a domain and
 * accounts that do not exist.
 */
#include "core/security/LogonName.h"

#include <gtest/gtest.h>

#include "core/Exceptions.h"
#include "core/security/User.h"

namespace qel {
namespace {

TEST(LogonName, SplitsAtTheFirstBackslashAndFormats) {
  struct Case {
    const char* text;
    const char* name;
    const char* domain;
    const char* qualified;
  };
  // "\alice" and "alice" give the same parts, so the leading backslash does not come back in the
  // qualified form.
  const Case cases[] = {
      {"CORP\\alice", "alice", "CORP", "CORP\\alice"},
      {"alice", "alice", "", "alice"},
      {"CORP\\x\\y", "x\\y", "CORP", "CORP\\x\\y"},
      {"\\alice", "alice", "", "alice"},
  };
  for (const auto& c : cases) {
    const TLogonName logonName = TLogonName::Create(c.text, true);
    EXPECT_EQ(logonName.Name, c.name) << c.text;
    EXPECT_EQ(logonName.Domain, c.domain) << c.text;
    EXPECT_TRUE(logonName.IsGroup);
    EXPECT_EQ(logonName.ToString(TUsernameFormat::unfUserAndDomainName), c.qualified) << c.text;
    // Without an argument the default format applies, so this relies on it still being
    // unfUsernameOnly.
    EXPECT_EQ(logonName.ToString(), c.name) << c.text;
  }
}

// The caches are emptied before and after, so no earlier lookup affects this one and its result
// does not stay behind.
TEST(LogonName, WithoutFullNameTheQualifiedNameStandsInBrackets) {
  TUser::ReleaseCaches();
  const TLogonName logonName = TLogonName::Create("CORP\\no-such-user-tolvane", false);
  EXPECT_EQ(logonName.ToString(TUsernameFormat::unfFullName), "CORP\\no-such-user-tolvane");
  EXPECT_EQ(logonName.ToString(TUsernameFormat::unfUserAndFullName),
            "no-such-user-tolvane (CORP\\no-such-user-tolvane)");
  EXPECT_THROW((void)logonName.ToString(static_cast<TUsernameFormat>(9)), EUnknownEnumException);
  TUser::ReleaseCaches();
}

}  // namespace
}  // namespace qel
