#include "core/paths/HostNames.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(HostNames, IPv4Addresses) {
  for (const char* valid : {"192.168.0.1", "010.001.0.255", "0.0.0.0", "255.255.255.255"})
    EXPECT_TRUE(IsValidIPv4Address(valid)) << valid;
  for (const char* invalid : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "1234", "1.2.3.4 ", "a.b.c.d", ""})
    EXPECT_FALSE(IsValidIPv4Address(invalid)) << invalid;
}

TEST(HostNames, IPv6Addresses) {
  for (const char* valid : {"::1", "::", "1::", "1:2:3:4:5:6:7::", "fe80::1%eth0", "::ffff:192.168.0.1",
                            "2001:db8::8a2e:370:7334", "1:2:3:4:5:6:1.2.3.4", "1:2:3:4:5:6:7:8", " ::1 ", "FE80::ABCD"})
    EXPECT_TRUE(IsValidIPv6Address(valid)) << valid;
  for (const char* invalid : {"1:2:3:4:5:6:7:8:9", "1::2::3", "[::1]", "::ffff:192.168.0.01",
                              "12345::", "1:2:3:4:5:6:7", "fe80::1%", "g::1", ":1"})
    EXPECT_FALSE(IsValidIPv6Address(invalid)) << invalid;
  EXPECT_TRUE(IsValidIPAddress("10.0.0.1"));
  EXPECT_TRUE(IsValidIPAddress("::1"));
  EXPECT_FALSE(IsValidIPAddress("host"));
}

TEST(HostNames, HostNamesAndPorts) {
  for (const char* valid : {"srv1.office.local", "fileserver", "x..y", "10.0.0.1", "my-host.example.com"})
    EXPECT_TRUE(IsValidHostName(valid, false)) << valid;
  for (const char* invalid : {"a", "-x", "x-", ".x", "x.", "::1", "a b"})
    EXPECT_FALSE(IsValidHostName(invalid, false)) << invalid;
  EXPECT_TRUE(IsValidHostName("::1", true));

  EXPECT_FALSE(IsValidPort(-1));
  EXPECT_FALSE(IsValidPort(65536));
  EXPECT_TRUE(IsValidPort(0));
  EXPECT_TRUE(IsValidPort(65535));
}

TEST(HostNames, Lookups) {
  EXPECT_EQ(HostNameToIPAddress("localhost"), "127.0.0.1");
  EXPECT_EQ(HostNameToIPAddress(""), "");
  // Text that is no address comes back unchanged.
  EXPECT_EQ(IPAddressToHostName("no address"), "no address");
  EXPECT_FALSE(IPAddressToHostName("127.0.0.1").empty());
}

}  // namespace
}  // namespace qel
