/*
 * Checks that a label reports the application's style until it is given one of its own, and that
 * its text is read back unchanged.
 */
#include "shell/controls/ControlStyle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include "shell/ControlHelpers.h"

namespace qel {
namespace {

class ControlStyleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must run before QApplication is built, which reads it; the 0 keeps a platform already set in
    // the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    fApplication = std::make_unique<QApplication>(fArgc, fArgv);
  }
  static void TearDownTestSuite() { fApplication.reset(); }

  // Static because QApplication holds on to argc and argv for its whole life.
  static inline int fArgc = 1;
  static inline char fProgram[] = "shell_controls_tests";
  static inline char* fArgv[] = {fProgram, nullptr};
  static inline std::unique_ptr<QApplication> fApplication;
};

TEST_F(ControlStyleTest, AControlIsPaintedInItsOwnStyleElseTheApplications) {
  QLabel label("Size on disk");
  EXPECT_EQ(&GetControlStyleServices(label), QApplication::style());
  EXPECT_EQ(GetControlText(label), "Size on disk");

  const std::unique_ptr<QStyle> own(QStyleFactory::create("Fusion"));
  ASSERT_NE(own, nullptr);
  label.setStyle(own.get());
  EXPECT_EQ(&GetControlStyleServices(label), own.get());
  // The label does not own the style, so it lets go before the style is destroyed.
  label.setStyle(nullptr);
}

}  // namespace
}  // namespace qel
