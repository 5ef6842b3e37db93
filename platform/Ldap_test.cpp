#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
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

TEST(LdapConnection, AServerThatNeverAnswersTimesOut) {
  // A listening socket that nobody reads: connecting succeeds, the bind's
  // answer never comes.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
  TLdapConnection connection("ldap://127.0.0.1:" + std::to_string(ntohs(address.sin_port)), std::chrono::seconds(1));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(connection.BindSimple({}, {}), TLdapError);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ::close(silent);
}

}  // namespace
}  // namespace qel::platform
