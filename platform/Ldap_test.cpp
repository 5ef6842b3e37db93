#include <gtest/gtest.h>

#include <string>

#include "platform/Ldap.h"

namespace qel::platform {
namespace {

TEST(LdapFilterValue, EscapesExactlyTheFilterCharacters) {
  struct TCase {
    std::string Value;
    std::string Escaped;
  };
  const TCase cases[] = {
      {"Domain Users", "Domain Users"},
      {"Ops*", "Ops\\2a"},
      {"R&D (Lab)", "R&D \\28Lab\\29"},
      {"a\\b", "a\\5cb"},
      {std::string("x\0y", 3), "x\\00y"},
      {"caf\xC3\xA9=,+<>#;\"", "caf\xC3\xA9=,+<>#;\""},
      {"", ""},
  };
  for (const auto& test : cases) EXPECT_EQ(LdapEscapeFilterValue(test.Value), test.Escaped) << test.Value;
}

TEST(LdapConnection, AnUnreachableServerRaisesWithLibldapsText) {
  // Port 9 on the loopback address (discard) has no directory server.
  TLdapConnection connection("ldap://127.0.0.1:9", std::chrono::seconds(2));
  try {
    connection.BindSimple({}, {});
    FAIL() << "bound to nothing";
  } catch (const TLdapError& error) {
    EXPECT_NE(error.Code(), 0);
    EXPECT_NE(std::string(error.what()).find("Anonymous bind failed: Can't contact LDAP server"), std::string::npos)
        << error.what();
  }
  EXPECT_THROW(TLdapConnection("nonsense://", std::chrono::seconds(1)), TLdapError);
}

}  // namespace
}  // namespace qel::platform
