#include "core/CommandLine.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(CommandLine, FindsSwitchesInAnyFormAndCase) {
  const std::vector<std::string> args{"/tmp/search", "/debuglog", "/tmp/log.txt", "--Language=de",
                                      "-NOGUI"};
  EXPECT_TRUE(HasSwitch("DEBUGLOG", args));
  EXPECT_TRUE(HasSwitch("nogui", args));
  EXPECT_FALSE(HasSwitch("tmp", args));
  EXPECT_EQ(FindPathAfterSwitch("DEBUGLOG", args), "/tmp/log.txt");
  EXPECT_EQ(FindPathAfterSwitch("language", args), "de");
  EXPECT_EQ(FindPathAfterSwitch("NOGUI", args), "");
  EXPECT_EQ(FindPathAfterSwitch("MISSING", args), "");
  EXPECT_EQ(FindPathAfterSwitch("DEBUGLOG", args, 2), "");
}

TEST(CommandLine, ReadsTheProcessArgumentsWhenNoneAreSet) {
  // The test program runs without switches of ours.
  EXPECT_FALSE(HasSwitch("NOGUI"));
  EXPECT_FALSE(IsNoGui());
}

}  // namespace
}  // namespace qel
