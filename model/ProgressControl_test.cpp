/*
 * Checks that an installed factory receives the options and texts unchanged, and that the headless
 * display stands in without one and keeps its values. The factory is global to the process, so a
 * scope object removes it again.
 */
#include "model/ProgressControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Core.h"

namespace qel {
namespace {

// Brings back the headless default however a test ends.
class ProgressFactoryScope {
 public:
  explicit ProgressFactoryScope(TProgressControlFactory factory) { SetProgressControlFactory(std::move(factory)); }
  // The null pointer becomes an empty factory, which selects the headless display.
  ~ProgressFactoryScope() { SetProgressControlFactory(nullptr); }
  // A copy would remove the factory a second time, possibly while another scope relies on its own.
  ProgressFactoryScope(const ProgressFactoryScope&) = delete;
  ProgressFactoryScope& operator=(const ProgressFactoryScope&) = delete;
};

TEST(ProgressControlFactory, InstalledFactoryGetsOptionsAndTextsUntilRemoved) {
  const auto headless = CreateProgressControl(pdoModal, "Files");
  const auto* dummy = dynamic_cast<const TDummyProgressControl*>(headless.get());
  ASSERT_NE(dummy, nullptr);
  EXPECT_EQ(dummy->Options(), pdoModal);
  EXPECT_EQ(dummy->Strings().UnitString, "Files");

  struct TFactoryCall {
    TProgressDialogOptions options;
    TProgressDialogStrings strings;
  };
  // The factory captures both this list and the display below by reference, so they are declared
  // outside its scope.
  std::vector<TFactoryCall> calls;
  const auto made = New<TDummyProgressControl>();
  {
    const ProgressFactoryScope scope([&](TProgressDialogOptions options, const TProgressDialogStrings& strings) {
      calls.push_back({options, strings});
      return made;
    });
    const auto strings = TProgressDialogStrings::Create("Caption", "Upper", "Lower", "Items", "Footer");
    // 2058 is 2048 + 8 + 2, that is pdoNoDelay, pdoNoMinimize and pdoAutoTime together.
    EXPECT_EQ(CreateProgressControl(2058, strings), made);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].options, 2058u);
    EXPECT_EQ(calls[0].strings.Caption, "Caption");
    EXPECT_EQ(calls[0].strings.UpperLine, "Upper");
    EXPECT_EQ(calls[0].strings.LowerLine, "Lower");
    EXPECT_EQ(calls[0].strings.UnitString, "Items");
    EXPECT_EQ(calls[0].strings.Footer, "Footer");
  }
  EXPECT_NE(CreateProgressControl(0), made);
  // Still one call: the display made after the scope did not come from the removed factory.
  EXPECT_EQ(calls.size(), 1u);
}

TEST(ProgressControlFactory, HeadlessDisplayKeepsItsValues) {
  const auto progress = CreateProgressControl(0, TProgressDialogStrings::Create("Export", "", "", "", ""));
  EXPECT_EQ(progress->GetCaption(), "Export");
  progress->SetMax(300);
  progress->SetCaption("Export - Text");
  progress->SetMarquee(true);
  // Must precede the steps, because Show sets the position to 0. The steps then add 1 and 5 to
  // give 6, while maximum and caption survive.
  progress->Show();
  progress->StepIt();
  progress->StepIt(5, "line 1", "line 2");
  EXPECT_EQ(progress->GetMax(), 300);
  EXPECT_EQ(progress->GetCaption(), "Export - Text");
  EXPECT_FALSE(progress->GetMarquee());
  const auto& dummy = dynamic_cast<const TDummyProgressControl&>(*progress);
  EXPECT_EQ(dummy.GetPosition(), 6);

  progress->Cancel();
  EXPECT_TRUE(progress->IsCancellationRequested());
  progress->Show();
  EXPECT_FALSE(progress->IsCancellationRequested()) << "a new display starts uncancelled";
  EXPECT_EQ(dummy.GetPosition(), 0);
}

}  // namespace
}  // namespace qel
