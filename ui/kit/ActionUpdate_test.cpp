/*
 * Checks that update handlers run for actions at any depth below an owner, and that a handler can
 * be replaced, removed, or remove itself while it runs.
 */
#include "ui/kit/ActionUpdate.h"

#include <gtest/gtest.h>

#include <QtCore/QObject>
#include <QtGui/QAction>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(ActionUpdateTest, RunsTheHandlersOfEveryActionBelowTheOwnerOnce) {
  QObject owner;
  auto* direct = new QAction("direct", &owner);
  // Declared after its parent so that it is destroyed first and leaves the owner's children;
  // otherwise the owner would delete an object on the stack.
  QObject group(&owner);
  auto* nested = new QAction("nested", &group);
  auto* without = new QAction("without", &owner);
  int runs = 0;
  SetActionUpdateHandler(*direct, [&](QAction& a) { a.setChecked(true);
    ++runs;
   });
  SetActionUpdateHandler(*nested, [&](QAction& a) { a.setEnabled(false);
    ++runs;
   });
  // Must come before the run: the tick set by the handler shows only on a checkable action.
  direct->setCheckable(true);
  RunActionUpdates(owner);
  // One run for the direct action and one for the action inside the group.
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(direct->isChecked());
  EXPECT_FALSE(nested->isEnabled());
  EXPECT_FALSE(HasActionUpdateHandler(*without));
  RunActionUpdates(*without);  // no handler: nothing happens
}

TEST(ActionUpdateTest, ReplacingAndRemovingTheHandler) {
  QAction action("a");
  // Other children of the action are no handlers.
  QObject other(&action);
  EXPECT_FALSE(HasActionUpdateHandler(action));
  RunActionUpdate(action);
  int first = 0, second = 0;
  SetActionUpdateHandler(action, [&](QAction&) { ++first; });
  SetActionUpdateHandler(action, [&](QAction&) { ++second; });
  RunActionUpdate(action);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  SetActionUpdateHandler(action, {});
  EXPECT_FALSE(HasActionUpdateHandler(action));
  RunActionUpdate(action);
  EXPECT_EQ(second, 1);
  // The handler may replace itself while it runs.
  SetActionUpdateHandler(action, [&](QAction& a) { SetActionUpdateHandler(a, {});
    ++first;
   });
  // Removal deletes the holder in the middle of the call; the counter still reaches 1 because
  // RunActionUpdate calls a copy.
  RunActionUpdate(action);
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(HasActionUpdateHandler(action));
}

}  // namespace
}  // namespace qel
