#include "platform/SecuritySid.h"

#include <gtest/gtest.h>

#include "platform/SecurityTesting.h"

#include <vector>

namespace qel::platform {
namespace {

using namespace testing;

TEST(SecuritySid, TextFormsParsePrintAndCompare) {
  struct Case {
    const char* text;
    const char* printed;  // nullptr: not a SID
  };
  const Case cases[] = {
      {"S-1-5-32-544", "S-1-5-32-544"},
      {"s-1-1-0", "S-1-1-0"},
      {"S-1-5", "S-1-5"},
      {"S-1-0x123456789ABC-7", "S-1-0x123456789ABC-7"},
      {"S-1-22-1-4294967295", "S-1-22-1-4294967295"},
      {"", nullptr},
      {"S-1", nullptr},
      {"S-1-", nullptr},
      {"S-2-5-18", nullptr},
      {"S-1-5-x", nullptr},
      {"S-1-5--18", nullptr},
      {"S-1-5-4294967296", nullptr},
      {"S-1-4294967296-1", nullptr},
      {"X-1-5-18", nullptr},
      {"S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16", nullptr},
  };
  for (const auto& c : cases) {
    const auto sid = TSid::Parse(c.text);
    if (c.printed == nullptr) {
      EXPECT_FALSE(sid.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(sid.has_value()) << c.text;
    EXPECT_TRUE(sid->IsValid()) << c.text;
    EXPECT_EQ(sid->ToString(), c.printed);
    EXPECT_EQ(TSid::FromBytes(sid->Bytes()), *sid) << c.text;
  }
  const TSid system = *TSid::Parse("S-1-5-18");
  EXPECT_EQ(Bytes(system.Bytes().begin(), system.Bytes().end()), kSystemSid);
  EXPECT_EQ(TSid::UnixUser(1000).ToString(), "S-1-22-1-1000");
  EXPECT_EQ(TSid::UnixGroup(0).UnixGroupId(), 0u);
  EXPECT_FALSE(TSid::UnixGroup(0).UnixUserId().has_value());
  EXPECT_NE(TSid::UnixUser(5), TSid::UnixGroup(5));
}

TEST(SecuritySid, BytesBeyondTheSidAreIgnoredAndShortOnesGiveNone) {
  Bytes withTail = kEveryoneSid;
  withTail.insert(withTail.end(), {0xAA, 0xBB});
  EXPECT_EQ(TSid::FromBytes(withTail), TSid::Everyone());
  EXPECT_TRUE(TSid::FromBytes(Bytes(kEveryoneSid.begin(), kEveryoneSid.end() - 1)).Empty());
  const TSid revisionTwo = TSid::FromBytes(Bytes{2, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0});
  EXPECT_FALSE(revisionTwo.Empty());
  EXPECT_FALSE(revisionTwo.IsValid());
  EXPECT_EQ(revisionTwo.ToString(), "");
}

}  // namespace
}  // namespace qel::platform
