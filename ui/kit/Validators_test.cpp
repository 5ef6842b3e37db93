/*
 * Drives the regular expression edit with simulated keys and checks its verdict, tip and frame,
 * then checks the fonts, colours and visibility of the dialog header's labels. The key presses
 * take the same textChanged path as a user's typing.
 */
#include "ui/kit/Validators.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

#include "ui/kit/DialogHeader.h"
#include "ui/kit/KitTesting.h"

#include <QtWidgets/QLabel>

namespace qel {
namespace {

TEST(RegExEdit, AnInvalidPatternShowsTheErrorAndTheOldHintReturns) {
  TRegExEdit edit;
  edit.setToolTip("Type a pattern");
  // Without a frame at the start, both the forced frame and its removal can be seen.
  edit.setFrame(false);
  EXPECT_TRUE(edit.IsValid());
  // Without automatic checking, nothing is checked while typing.
  QTest::keyClicks(&edit, "(");
  EXPECT_TRUE(edit.IsValid());
  // Switching on checks the text already there, without another key press.
  edit.SetAutoValidateRegEx(true);
  EXPECT_FALSE(edit.IsValid());
  EXPECT_TRUE(edit.hasFrame());
  EXPECT_NE(edit.toolTip().indexOf("missing closing parenthesis"), -1) << edit.toolTip().toStdString();
  // Still invalid with another message: the saved hint stays the first one.
  QTest::keyClicks(&edit, "[");
  EXPECT_FALSE(edit.IsValid());
  EXPECT_NE(edit.toolTip().indexOf("missing terminating ]"), -1) << edit.toolTip().toStdString();
  // The text goes from "([" to "(", which is still invalid, and then to empty, which brings back
  // the saved tip and frame.
  QTest::keyClick(&edit, Qt::Key_Backspace);
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_TRUE(edit.IsValid());
  EXPECT_EQ(edit.toolTip(), "Type a pattern");
  EXPECT_FALSE(edit.hasFrame());

  QTest::keyClicks(&edit, "a)");
  EXPECT_FALSE(edit.IsValid());
  // The text "a)" is still wrong, so only the switching off can make it count as valid.
  edit.SetAutoValidateRegEx(false);
  EXPECT_TRUE(edit.IsValid());
  EXPECT_EQ(edit.toolTip(), "Type a pattern");
}

TEST(RegExEdit, EmptyTextIsAlwaysValid) {
  TRegExEdit edit;
  edit.SetAutoValidateRegEx(true);
  EXPECT_TRUE(edit.IsValid());
  // The literal is a single backslash, an escape with nothing after it.
  edit.setText("\\");
  EXPECT_FALSE(edit.IsValid());
  edit.clear();
  EXPECT_TRUE(edit.IsValid());
}

TEST(DialogHeader, WhiteLabelsBoldTitleAndNoEmptyDescription) {
  TDialogHeaderFrame header;
  header.SetTitle("Rename multiple elements at once");
  header.resize(500, 80);
  // A child of a window that is not shown is never visible, so the check for the hidden
  // description means something only after this.
  header.show();
  QApplication::processEvents();
  EXPECT_TRUE(header.HeaderTitleLabel().font().bold());
  EXPECT_EQ(header.HeaderTitleLabel().font().pixelSize(), 16);
  EXPECT_EQ(header.HeaderTitleLabel().palette().color(QPalette::WindowText), QColor(Qt::white));
  EXPECT_FALSE(header.HeaderDescriptionLabel().isVisible());
  header.SetDescription("Create new renaming rules.");
  QApplication::processEvents();
  EXPECT_TRUE(header.HeaderDescriptionLabel().isVisible());
  EXPECT_EQ(header.HeaderDescriptionLabel().palette().color(QPalette::WindowText), QColor(Qt::white));
  // The description follows the frame's font, while the title keeps its fixed pixel size.
  QFont bigger = header.font();
  bigger.setPointSize(bigger.pointSize() + 4);
  header.setFont(bigger);
  EXPECT_EQ(header.HeaderDescriptionLabel().font().pointSize(), bigger.pointSize());
  EXPECT_EQ(header.HeaderTitleLabel().font().pixelSize(), 16);
}

}  // namespace
}  // namespace qel
