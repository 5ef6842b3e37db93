/*
 * Drives a minimal derived bar with hand-made Qt events and checks what clicks, keys, focus and
 * rejected paths do to it. The test bar records drop-downs and errors in vectors and edits in a
 * plain QLineEdit. Events are sent synchronously and straight to their target, so each result can
 * be checked on the next line. Positions are taken from the model after LayoutNow, as the crumb
 * rectangles depend on the layout.
 */
#include "shell/controls/BreadCrumbControl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include "core/ShellErrors.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Owns its line edit although that is also a child of the bar. Deleting it here removes it from
// the parent, and the bar's fEditor is destroyed before the QWidget base deletes its children, so
// it is not deleted twice. Once an edit ends, pointers to the line edit dangle.
class TLineEditEditor final : public IBreadCrumbEditor {
 public:
  explicit TLineEditEditor(QWidget& host) : fEdit(new QLineEdit(&host)) {}
  ~TLineEditEditor() override { delete fEdit; }
  void ShowAndActivate() override {
    fEdit->show();
    fEdit->setFocus();
  }
  [[nodiscard]] QString Text() const override { return fEdit->text(); }
  void SetText(const QString& text) override { fEdit->setText(text); }
  void Hide() override { fEdit->hide(); }
  [[nodiscard]] QWidget* Control() const override { return fEdit; }

 private:
  QLineEdit* fEdit;
};

// A bar whose paths are the text as typed; "bad" ones are refused.
class TTestBreadCrumbBar final : public TCustomBreadCrumbControl {
 public:
  using TCustomBreadCrumbControl::TCustomBreadCrumbControl;
  std::vector<int> DroppedDown;
  std::vector<QString> Errors;

 protected:
  void DropDown(int index) override { DroppedDown.push_back(index); }
  void CloseMenu() override {}
  std::unique_ptr<IBreadCrumbEditor> CreateEditor() override { return std::make_unique<TLineEditEditor>(*this); }
  QString TranslateEditText(const QString& text) override { return text; }
  void ParsePath(const QString& text) override {
    // Thrown before the base version runs, so the crumbs stay as they were.
    if (text.contains(QStringLiteral("bad"))) throw EPaneviewError(3, "Cannot show the path");
    TCustomBreadCrumbControl::ParsePath(text);
  }
  void ReportError(const QString& message) override { Errors.push_back(message); }
};

void BarClick(QWidget& target, QPoint point) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(point), target.mapToGlobal(QPointF(point)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &press);
  // In a release event the button that changed is the left one, but none is held any more, hence
  // NoButton as the second value.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), target.mapToGlobal(QPointF(point)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&target, &release);
}

TEST(BreadCrumbControl, CrumbClickOpensItsDropDownAndEmptySpaceStartsEditing) {
  TTestBreadCrumbBar bar;
  bar.resize(500, bar.height());
  bar.show();
  bar.SetPath(QStringLiteral("/home/user/documents"));
  EXPECT_EQ(bar.Path(), "/home/user/documents/");
  bar.LayoutNow();
  // Index 2 because the root, with its empty caption, is crumb 0 and "home" is crumb 1.
  const auto& user = bar.Model().Items()[2];
  // A few pixels past the caption lies the crumb's button zone, which leads to DropDown; the
  // caption would lead to CloseMenu.
  BarClick(bar, QPoint(user.BoundsRect.left() + user.CaptionWidth + 3, bar.height() / 2));
  EXPECT_EQ(bar.DroppedDown, std::vector<int>{2});
  EXPECT_FALSE(bar.EditMode()) << "releasing over a crumb starts no editing";

  // CloseMenu does nothing in this bar, so the state left by the drop-down is cleared by hand.
  bar.Model().ResetState();
  // To the right of the last crumb the press hits nothing, so the release starts the edit.
  BarClick(bar, QPoint(bar.Model().Items().back().BoundsRect.right() + 20, bar.height() / 2));
  ASSERT_TRUE(bar.EditMode());
  // Escape ends without applying.
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent to the line edit, not the bar: the key has to come through the event filter that
  // BeginEdit installed.
  QApplication::sendEvent(bar.findChild<QLineEdit*>(), &escape);
  EXPECT_FALSE(bar.EditMode());
  EXPECT_EQ(bar.Path(), "/home/user/documents/");

  bar.SetReadOnly(true);
  BarClick(bar, QPoint(bar.width() - 40, bar.height() / 2));
  EXPECT_FALSE(bar.EditMode());
}

TEST(BreadCrumbControl, ARejectedPathKeepsTheEditorOpenWithTheError) {
  TTestBreadCrumbBar bar;
  bar.resize(400, bar.height());
  bar.show();
  bar.SetPath(QStringLiteral("/srv/data"));
  bar.BeginEdit();
  auto* edit = bar.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  // The editor starts with Path(), which ends in "/", and not with the text given to SetPath.
  EXPECT_EQ(edit->text(), "/srv/data/");
  edit->setText(QStringLiteral("/srv/bad"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(edit, &enter);
  EXPECT_TRUE(bar.EditMode());
  ASSERT_EQ(bar.Errors.size(), 1U);
  // Checks just the tail, which EndEdit appends to the exception's own text.
  EXPECT_TRUE(bar.Errors[0].endsWith(": /srv/bad")) << bar.Errors[0].toStdString();
  // The pointer is still good, since the rejected edit put the same editor back. After the next
  // Return it is not.
  edit->setText(QStringLiteral("/srv/good"));
  QApplication::sendEvent(edit, &enter);
  EXPECT_FALSE(bar.EditMode());
  EXPECT_EQ(bar.Path(), "/srv/good/");
  // The same path again (one trailing "/" apart) builds nothing anew.
  int changes = 0;
  // Attached after the edit was applied, so that change is not counted.
  bar.OnPathChanged = [&] { ++changes; };
  bar.SetPath(QStringLiteral("/srv/good"));
  EXPECT_EQ(changes, 0);
}

// Asserts no more than that a screenshot of each style could be saved; the look itself has to be
// judged from the images.
TEST(BreadCrumbControl, ThreeStylesPaintTheCrumbsTheirWay) {
  for (const auto style : {TBreadCrumbStyle::bsBreadCrumbThemed, TBreadCrumbStyle::bsWindowsThemed,
                           TBreadCrumbStyle::bsClassic}) {
    TTestBreadCrumbBar bar;
    bar.SetStyle(style);
    bar.resize(360, bar.height());
    bar.show();
    bar.SetPath(QStringLiteral("/home/user/documents/reports/2024"));
    bar.LayoutNow();
    // Crumb 4 is "reports", counting the root as 0, so each image includes a selected and focused
    // crumb.
    bar.Model().SetSelectedIndex(4);
    bar.Model().SetFocused(4, true);
    EXPECT_TRUE(testing::SaveScreenshot(bar, QStringLiteral("breadcrumb_") + QString::fromUtf8(EnumToString(style))));
  }
}

TEST(BreadCrumbControl, FocusStartsTheKeyboardAtTheFirstShownCrumb) {
  TTestBreadCrumbBar bar;
  bar.resize(200, bar.height());
  bar.show();
  bar.SetPath(QStringLiteral("/home/user/documents/reports"));
  bar.LayoutNow();
  // The narrow bar must really fold crumbs: with a count of 0 the bar would select crumb 0, while
  // the check below would expect -1.
  ASSERT_GT(bar.Model().OverflowCount(), 0);
  QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(&bar, &focusIn);
  EXPECT_EQ(bar.Model().SelectedIndex(), bar.Model().OverflowCount() - 1);
  EXPECT_TRUE(bar.Model().Items()[static_cast<std::size_t>(bar.Model().SelectedIndex())].Focused());
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&bar, &right);
  // Right moves from the overflow crumb to the first unfolded one: with 2 folded crumbs, from
  // index 1 to 2.
  EXPECT_EQ(bar.Model().SelectedIndex(), bar.Model().OverflowCount());
  QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&bar, &focusOut);
  // The selected index is still valid here because losing the focus does not clear it.
  EXPECT_FALSE(bar.Model().Items()[static_cast<std::size_t>(bar.Model().SelectedIndex())].Focused());
}

}  // namespace
}  // namespace qel
