#include "platform/PathsEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/PathsMountWatch.h"

namespace qel::platform {
namespace {

TEST(PathsEnvironment, ProcessFacts) {
  ::setenv("TOLVANE_PLATFORM_TEST", "value", 1);
  EXPECT_EQ(GetEnvironmentValue("TOLVANE_PLATFORM_TEST"), "value");
  ::unsetenv("TOLVANE_PLATFORM_TEST");
  EXPECT_EQ(GetEnvironmentValue("TOLVANE_PLATFORM_TEST"), std::nullopt);

  EXPECT_TRUE(GetHomeFolder().starts_with('/'));
  EXPECT_TRUE(GetCurrentFolder().starts_with('/'));
  const std::tm now = LocalTimeNow();
  EXPECT_GE(now.tm_year + 1900, 2024);
}

TEST(PathsEnvironment, HomeFolderFallsBackToTheAccount) {
  const char* previous = std::getenv("HOME");
  const std::string saved = previous ? previous : "";
  ::setenv("HOME", "", 1);
  EXPECT_TRUE(GetHomeFolder().starts_with('/'));
  if (previous)
    ::setenv("HOME", saved.c_str(), 1);
  else
    ::unsetenv("HOME");
}

TEST(MountTableWatch, ReportsTheFirstQuestionAndThenOnlyChanges) {
  TMountTableWatch watch;
  EXPECT_TRUE(watch.HasChanged());
  EXPECT_FALSE(watch.HasChanged());
}

}  // namespace
}  // namespace qel::platform
