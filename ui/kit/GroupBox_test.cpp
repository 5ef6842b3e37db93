/*
 * Checks TQelGroupBox through its public interface and through the pixels it paints. A fixture
 * gives each test a fresh box on a form; the tests then change children, padding, caption or
 * button mode and read back heights, positions and the column where the header line begins. Header
 * positions are computed from the measured caption, so they hold whatever width the font gives it.
 * A test that asks for real visibility shows the form first, since Qt counts a child as visible
 * only when its ancestors are shown too.
 */
#include "ui/kit/GroupBox.h"

#include <gtest/gtest.h>

#include <QtGui/QEnterEvent>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "ui/kit/ControlMargins.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/Resources.h"

namespace qel {
namespace {

struct GroupBoxFixture : ::testing::Test {
  GroupBoxFixture() {
    fForm.resize(400, 300);
    fBox = new TQelGroupBox("Options", &fForm);
    fBox->setGeometry(0, 0, 300, 50);
  }
  // Row y of the box's picture: where the line starts right of the caption,
  // -1 without one.
  int LineStart(int y) {
    // The search starts at the caption's right edge, so text pixels of the same colour cannot be
    // taken for the line; the result still counts from the picture's left edge. RGB32 pixels are
    // opaque, as is the value of rgb(), so the two compare directly.
    const int from = fBox->GetHeaderTextRect().width();
    const QImage picture = fBox->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb line = ToQColor(clActiveBorder).rgb();
    for (int x = from; x < picture.width(); ++x)
      if (picture.pixel(x, y) == line) return x;
    return -1;
  }
  void Enter() {
    // sendEvent delivers synchronously: the box has reacted when this returns, without a real
    // pointer or an event loop.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(fBox, &enter);
  }
  // The info button's pictures, for this test only.
  TQelResources fResources{false};
  // Members are destroyed in reverse order, so the form goes before the resources and deletes the
  // box as its child.
  QWidget fForm;
  TQelGroupBox* fBox = nullptr;
};

TEST_F(GroupBoxFixture, HeightFollowsTheLowestVisibleChildItsMarginAndThePadding) {
  // Shown: a hidden form's children report their moves only when shown.
  fForm.show();
  fBox->SetPadding(QMargins(0, 0, 0, 8));
  EXPECT_EQ(fBox->height(), 1 + 8) << "no visible children";
  auto* const upper = new QLineEdit(fBox);
  upper->setGeometry(10, 40, 100, 20);
  auto* const lower = new QLineEdit(fBox);
  SetControlMargins(*lower, QMargins(0, 0, 0, 3));
  lower->setGeometry(10, 100, 100, 20);
  upper->show();
  lower->show();
  // The lower edit ends at 100 + 20 = 120; its margin of 3 and the padding of 8 make 131.
  EXPECT_EQ(fBox->height(), 120 + 3 + 8);
  lower->hide();
  EXPECT_EQ(fBox->height(), 60 + 8) << "a hidden child does not count";
  upper->move(10, 50);
  EXPECT_EQ(fBox->height(), 70 + 8);

  // With auto-sizing off, the height set by hand survives the return of the lower edit. Switching
  // it on again recomputes at once, with no further change to a child.
  fBox->SetAutoSize(false);
  fBox->resize(300, 200);
  lower->show();
  EXPECT_EQ(fBox->height(), 200);
  fBox->SetAutoSize(true);
  EXPECT_EQ(fBox->height(), 131);
}

// Layout and auto-sizing feed each other: the layout places the children by the box's height, and
// the box takes its height from the children. The test wants this to reach a fixed point.
TEST_F(GroupBoxFixture, ABoxWithALayoutSettlesAtItsChildrensHeight) {
  auto* const layout = new QVBoxLayout(fBox);
  layout->setContentsMargins(6, 0, 6, 0);
  auto* const first = new QLineEdit(fBox);
  auto* const second = new QLineEdit(fBox);
  layout->addWidget(first);
  layout->addWidget(second);
  fBox->SetPadding(QMargins(0, 0, 0, 4));
  fForm.show();
  // Layout requests are posted events, and a resize can post another, hence two rounds before the
  // height is read.
  QApplication::processEvents();
  QApplication::processEvents();
  const int settled = fBox->height();
  // QRect::bottom() is y + height - 1, so the 1 brings back the true lower edge before the padding
  // of 4 is added.
  EXPECT_EQ(settled, second->geometry().bottom() + 1 + 4);
  EXPECT_GT(second->y(), first->geometry().bottom()) << "the children do not overlap";
  QApplication::processEvents();
  EXPECT_EQ(fBox->height(), settled) << "no creeping";
}

TEST_F(GroupBoxFixture, TheModernLineStartsAfterTheCaptionAndTheChildrenBelowIt) {
  fBox->SetAutoSize(false);
  fBox->resize(300, 80);
  const QRect caption = fBox->GetHeaderTextRect();
  EXPECT_EQ(caption.topLeft(), QPoint(0, 0));
  EXPECT_EQ(fBox->GetHeaderFont().pixelSize(), 16);
  EXPECT_GE(fBox->contentsRect().top(), caption.height()) << "children start below the large caption";
  // The line runs through the caption's middle row: a caption 21 pixels high gives 10.5, rounded
  // to row 11.
  const int lineY = qRound(caption.height() / 2.0);
  EXPECT_EQ(LineStart(lineY), caption.width() + 6);

  fBox->SetCaption("");
  EXPECT_TRUE(fBox->GetHeaderTextRect().isEmpty());
  EXPECT_EQ(LineStart(0), 6) << "an empty caption: the line starts at 6 and no text is drawn";

  fBox->SetHeaderFontHeight(-30);
  EXPECT_EQ(fBox->GetHeaderFont().pixelSize(), 16) << "the font that exists stays";
}

TEST_F(GroupBoxFixture, TheInfoButtonShowsOnEnteringUnlessVetoedAndGoesWithModeNever) {
  fBox->SetAutoSize(false);
  fBox->resize(300, 80);
  bool allow = false;
  // The handler reads allow by reference, so changing the variable later changes the answer at the
  // next Enter().
  fBox->OnCanShowHelpButton = [&](QObject& sender, bool& canShow) {
    EXPECT_EQ(&sender, fBox);
    canShow = allow;
  };
  fBox->SetShowHelpButton(true);
  EXPECT_EQ(fBox->ShowInfoButtonMode(), TShowButtonMode::OnMouseOver);
  ASSERT_NE(fBox->HelpButton(), nullptr);
  Enter();
  // isHidden() looks at the button's own state, so it means something even though the form has not
  // been shown yet.
  EXPECT_TRUE(fBox->HelpButton()->isHidden()) << "vetoed";

  allow = true;
  fForm.show();
  Enter();
  const QRect caption = fBox->GetHeaderTextRect();
  QPushButton* const button = fBox->HelpButton();
  EXPECT_TRUE(button->isVisible());
  EXPECT_EQ(button->pos(), QPoint(caption.width() + 6, 0));
  EXPECT_EQ(button->size(), QSize(24, 24));
  const int lineY = qRound(caption.height() / 2.0);
  // From the caption's edge: a gap of 6, the button's 24 and another gap of 6, so the line starts
  // 36 pixels after the caption.
  EXPECT_EQ(LineStart(lineY), caption.width() + 6 + 24 + 6) << "the line leaves room for the button";

  std::vector<QObject*> clicks;
  fBox->OnInfoButtonClick = [&](QObject& sender) { clicks.push_back(&sender); };
  button->click();
  // The handler's sender is the button, not the box.
  EXPECT_EQ(clicks, std::vector<QObject*>{button});

  // A QPointer turns null when its object is deleted, which tells a deleted button from one that
  // is merely hidden.
  const QPointer<QPushButton> guard(button);
  fBox->SetShowInfoButtonMode(TShowButtonMode::Never);
  EXPECT_TRUE(guard.isNull());
  EXPECT_FALSE(fBox->ShowHelpButton());
  EXPECT_EQ(LineStart(lineY), caption.width() + 6);

  fBox->SetShowInfoButtonMode(TShowButtonMode::Always);
  EXPECT_FALSE(fBox->HelpButton()->isHidden());
  EXPECT_EQ(fBox->HelpButton()->x(), caption.width() + 6) << "right after the caption";
}

TEST_F(GroupBoxFixture, WithoutAHandlerTheInfoButtonAsksForTheBoxsHelp) {
  std::vector<std::pair<std::uint32_t, std::int64_t>> requests;
  SetApplicationHelpHandler([&](std::uint32_t command, std::int64_t data) {
    requests.emplace_back(command, data);
    return true;
  });
  fBox->setProperty(kHelpContextProperty, 4711);
  fBox->SetShowInfoButtonMode(TShowButtonMode::Always);
  fBox->HelpButton()->click();
  // Removed before the assertions: a failing ASSERT_EQ leaves the test at once, and the
  // application-wide handler would still refer to the local vector.
  SetApplicationHelpHandler(nullptr);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].second, 4711);
}

TEST_F(GroupBoxFixture, ChildControlsAreEnabledAtEveryDepthButNotTheBox) {
  auto* const panel = new QWidget(fBox);
  auto* const nested = new QCheckBox("nested", panel);
  fBox->SetChildControlsEnabled(false);
  EXPECT_TRUE(fBox->isEnabled());
  EXPECT_FALSE(panel->isEnabled());
  // Qt reports a widget as disabled when an ancestor is, so the panel alone would explain this;
  // the check after enabling needs both the panel and the check box to be enabled again.
  EXPECT_FALSE(nested->isEnabled());
  fBox->SetChildControlsEnabled(true);
  EXPECT_TRUE(nested->isEnabled());
}

}  // namespace
}  // namespace qel
