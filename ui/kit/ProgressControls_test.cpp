/*
 * Installs the progress factory and checks both kinds of display it can make, chosen by the
 * process-wide no-GUI switch.
 */
#include "ui/kit/ProgressControls.h"

#include <gtest/gtest.h>

#include "core/CommandLine.h"
#include "core/ProductInfo.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/WinProgressDialog.h"

namespace qel {
namespace {

TEST(ProgressControls, TheFactoryMakesAWindowOrAHeadlessDisplayWithoutUserInterface) {
  InstallProgressControls();
  const auto strings = TProgressDialogStrings::Create("Exporting", "Upper", "", "Rows", "");
  const auto window = std::dynamic_pointer_cast<TWinProgressDialog>(CreateProgressControl(pdoNoMinimize, strings));
  ASSERT_NE(window, nullptr);
  // The window adds the product name to a caption that lacks it.
  EXPECT_EQ(window->GetCaption(), "Exporting - " + TProductInfo::ProductName(TProductInfo::piEdition));
  EXPECT_EQ(window->GetTextLine1(), "Upper");
  // Empty texts leave the defaults.
  EXPECT_EQ(window->GetTextFooter(), " ");
  EXPECT_EQ(window->GetItemUnit(), "Rows");
  EXPECT_EQ(window->GetDelay(), 1000u);

  SetNoGui(true);
  const auto headless = CreateProgressControl(pdoNoMinimize, strings);
  // Switch and factory are put back before the next ASSERT, which would leave the test at a
  // failure and keep later tests in headless mode.
  SetNoGui(false);
  SetProgressControlFactory({});
  ASSERT_NE(std::dynamic_pointer_cast<TDummyProgressControl>(headless), nullptr);
  headless->Show();
  headless->StepIt(5, {}, {});
  EXPECT_EQ(std::dynamic_pointer_cast<TDummyProgressControl>(headless)->GetPosition(), 5);
}

}  // namespace
}  // namespace qel
