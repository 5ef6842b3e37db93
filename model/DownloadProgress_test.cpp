/*
 * Checks the setup of a download's display and the calls passed through to it, reading both from
 * the headless display underneath.
 */
#include "model/DownloadProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "core/Core.h"
#include "core/ProductInfo.h"

namespace qel {
namespace {

TEST(CreateDownloadProgress, CountsKilobytes_ModalOnlyOnTheMainThread) {
  std::shared_ptr<TDownloadProgressControl> onWorker;
  // The join comes before the loop reads onWorker, so the worker's write is complete by then.
  std::thread([&] { onWorker = CreateDownloadProgress(); }).join();
  const auto here = CreateDownloadProgress();

  // The expectation for this thread asks IsMainThread() too, so the test holds on whichever thread
  // it runs.
  for (const auto& [progress, modal] : {std::pair{onWorker, false}, std::pair{here, IsMainThread()}}) {
    const auto* display = dynamic_cast<const TDummyProgressControl*>(progress->Control().get());
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->Options(), pdoAutoTime | pdoNoMinimize | (modal ? pdoModal : 0));
    EXPECT_EQ(display->Strings().UnitString, "KB");
    EXPECT_EQ(display->Strings().Caption, TProductInfo::Title() + " Download Progress");
  }
}

TEST(TDownloadProgressControl, ReportsToTheDisplay_AndHearsItsCancel) {
  const auto display = New<TDummyProgressControl>();
  const auto progress = New<TDownloadProgressControl>(display);
  progress->Show();
  progress->SetMax(10240);
  progress->StepIt(3);
  progress->StepIt(4);
  EXPECT_EQ(display->GetMax(), 10240);
  // Steps add up: 3 and then 4 give position 7.
  EXPECT_EQ(display->GetPosition(), 7);
  EXPECT_FALSE(progress->IsCancellationRequested());
  display->Cancel();
  EXPECT_TRUE(progress->IsCancellationRequested());
}

}  // namespace
}  // namespace qel
