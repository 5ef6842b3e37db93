#include "core/net/BindStatusCallback.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "core/net/NetTesting.h"

namespace qel {
namespace {

using testing::TRecordingProgress;

TEST(TBindStatusCallback, CountsWholeKilobytesOfTheBytesSoFar) {
  struct TCase {
    const char* name;
    // (bytes so far, expected total) as the transfer reports them
    std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
    std::int32_t max;
    std::int32_t position;
  };
  const TCase cases[] = {
      // Each report's kilobytes minus the last one's: 1500, 3000, 4500 bytes
      // are 1, 2, 4 kilobytes, not three steps of one.
      {"uneven steps", {{0, 0}, {1500, 4500}, {3000, 4500}, {4500, 4500}}, 4, 4},
      {"ten megabytes", {{0, 0}, {1, 10485760}, {5242880, 10485760}, {10485760, 10485760}}, 10240, 10240},
      // A body whose length is not known leaves the maximum at 0.
      {"unknown length", {{0, 0}, {4096, 0}, {8192, 0}}, 0, 8},
      // All of it in the first report: no maximum to show.
      {"at once", {{0, 0}, {2048, 2048}}, 0, 2},
  };
  for (const TCase& item : cases) {
    SCOPED_TRACE(item.name);
    const auto display = New<TRecordingProgress>();
    TBindStatusCallback callback(display);
    callback.OnStartBinding();
    for (const auto& [progress, progressMax] : item.reports) EXPECT_FALSE(callback.OnProgress(progress, progressMax));
    callback.OnStopBinding();
    EXPECT_EQ(display->GetMax(), item.max);
    EXPECT_EQ(display->Position(), item.position);
    EXPECT_EQ(display->Shown(), 1);
    EXPECT_EQ(display->Closed(), 1);
  }
}

TEST(TBindStatusCallback, AnswersTheDisplaysCancel_AndWithoutDisplayNothing) {
  const auto display = New<TRecordingProgress>(2);
  TBindStatusCallback callback(display);
  EXPECT_FALSE(callback.OnProgress(1024, 8192));
  EXPECT_TRUE(callback.OnProgress(2048, 8192));

  TBindStatusCallback silent(nullptr);
  silent.OnStartBinding();
  EXPECT_FALSE(silent.OnProgress(2048, 8192));
  silent.OnStopBinding();
}

}  // namespace
}  // namespace qel
