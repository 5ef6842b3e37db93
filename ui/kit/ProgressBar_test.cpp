/*
 * Takes one bar through its life: indeterminate, counting, cancelled, closed and shown again.
 */
#include "ui/kit/ProgressBar.h"

#include <gtest/gtest.h>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(QelProgressBar, StepsSwitchAnIndeterminateBarToCounting) {
  QWidget form;
  form.resize(300, 40);
  auto* const bar = new TQelProgressBar(&form);
  bar->setGeometry(10, 10, 280, 20);
  bar->SetMax(10);
  bar->SetCaption("Reading folders");
  bar->Show();
  form.show();
  bar->SetMarquee(true);
  EXPECT_TRUE(bar->GetMarquee());
  // The range is 0 to 0 now; the total of 10 set before is kept aside and shows again at GetMax()
  // below.
  EXPECT_EQ(bar->maximum(), 0);
  EXPECT_TRUE(qel::testing::SaveScreenshot(form, "progress_bar_marquee"));

  bar->StepIt(1, {}, {});
  bar->StepBy(3);
  EXPECT_FALSE(bar->GetMarquee());
  EXPECT_EQ(bar->GetMax(), 10);
  // 1 from StepIt() plus 3 from StepBy().
  EXPECT_EQ(bar->value(), 4);
  EXPECT_EQ(bar->toolTip(), "Reading folders");
  EXPECT_TRUE(qel::testing::SaveScreenshot(form, "progress_bar"));

  bar->Cancel();
  EXPECT_TRUE(bar->IsCancellationRequested());
  bar->Close();
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(bar->value(), 0);
  bar->Show();
  EXPECT_TRUE(bar->isVisible());
  // Show() drops the cancel; Close() alone leaves it.
  EXPECT_FALSE(bar->IsCancellationRequested());
}

}  // namespace
}  // namespace qel
