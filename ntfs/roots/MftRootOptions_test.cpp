/*
 * Checks the thread limit of index roots first without an options object, then with stored values
 * on both sides of one.
 */
#include "ntfs/roots/MftRootOptions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "core/Core.h"
#include "core/threading/WorkerPool.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

class MftRootOptionsTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so no options are made without the scoped registry
  // root.
  void SetUp() override { ASSERT_TRUE(fRegistry.IsReady()); }

  platform::testing::TScopedRegistryRoot fRegistry;
  testing::TTemporaryFolder fFolder;
};

// A stored MaximumThreads below one would give the roots' pools no thread:
// every fill would end cancelled at once.
TEST_F(MftRootOptionsTest, MaximumThreadsBelowOneGivesThePoolsDefault) {
  const int poolDefault = TWorkerPoolConfig::Create().MaxRunningThreads;
  ASSERT_GT(poolDefault, 0);
  // Has to come before the options object is made, which then answers as the global instance.
  EXPECT_EQ(MftRootMaximumThreads(), poolDefault);  // no options object

  const auto options = New<TQELDiskSpaceGlobalOptions>(
      TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  // One is the lowest value that is kept; 0, -1 and the smallest 32-bit number give the default.
  const struct {
    std::int32_t stored;
    int expected;
  } cases[] = {{3, 3}, {1, 1}, {0, poolDefault}, {-1, poolDefault}, {INT32_MIN, poolDefault}};
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.stored);
    options->SetMaximumThreads(testCase.stored);
    EXPECT_EQ(MftRootMaximumThreads(), testCase.expected);
  }
}

}  // namespace
}  // namespace qel
