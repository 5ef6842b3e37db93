/*
 * Checks that a label without a style of its own answers the application's style, and one given
 * its own answers that very object.
 */
#include "ui/kit/ControlStyle.h"

#include <gtest/gtest.h>

#include <memory>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleFactory>

#include "shell/ControlHelpers.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(ControlStyle, AControlIsPaintedInItsOwnStyleElseTheApplications) {
  QLabel label("Size on disk");
  EXPECT_EQ(&GetControlStyleServices(label), QApplication::style());
  EXPECT_EQ(GetControlText(label), "Size on disk");

  const std::unique_ptr<QStyle> own(QStyleFactory::create("Fusion"));
  ASSERT_NE(own, nullptr);
  label.setStyle(own.get());
  EXPECT_EQ(&GetControlStyleServices(label), own.get());
  // setStyle takes no ownership, so the label lets go of the style before `own` deletes it.
  label.setStyle(nullptr);
}

}  // namespace
}  // namespace qel
