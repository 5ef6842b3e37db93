/*
 * Exercises the ribbon widget built from a small fixed layout and a set of named actions. The
 * fixture makes the actions first, since the ribbon looks its commands up by object name and
 * leaves out those it cannot find. Tests then change an action and read the control, or send mouse
 * events to a control and read the action, so both directions of the binding are covered. The
 * remaining tests cover narrow widths, keyboard focus, menus, application modes, minimising and
 * tab changes.
 */
#include "ui/kit/Ribbon.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using K = TRibbonControlKind;

// Delivers the event straight to the widget and returns once it is handled, so results can be
// checked on the next line. A release carries no held buttons, while a press or double-click
// carries the left one, as Qt reports them.
void RbSend(QWidget& pWidget, QEvent::Type pType, QPoint pAt) {
  const Qt::MouseButtons buttons = pType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(pType, pAt, pWidget.mapToGlobal(pAt), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(&pWidget, &event);
}

// A negative x stands for the centre of the widget. A null widget fails the test but ends only
// this helper, not the calling test.
void RbClick(QWidget* pWidget, QPoint pAt = {-1, -1}) {
  ASSERT_NE(pWidget, nullptr);
  if (pAt.x() < 0) pAt = pWidget->rect().center();
  RbSend(*pWidget, QEvent::MouseButtonPress, pAt);
  RbSend(*pWidget, QEvent::MouseButtonRelease, pAt);
}

// Follows Qt's order for a double-click: press, release, double-click, release. The widget
// therefore handles a complete single click first.
void RbDoubleClick(QWidget* pWidget, QPoint pAt) {
  ASSERT_NE(pWidget, nullptr);
  RbClick(pWidget, pAt);
  RbSend(*pWidget, QEvent::MouseButtonDblClick, pAt);
  RbSend(*pWidget, QEvent::MouseButtonRelease, pAt);
}

// Two tabs: the first with a group always shown and one of mode 11; the
// second with a single button. "Missing" has no action.
TRibbonLayout RbFixtureLayout() {
  TRibbonLayout layout;
  // The button face runs SplitPart, while SplitCmd names the control itself; the nested entries
  // become its menu.
  TRibbonControl split{"SplitCmd", K::SplitButton, TRibbonControlSize::Large, "SplitPart",
                       {{"Header", K::MenuHeader, TRibbonControlSize::Small, "", {{"ItemA", K::Toggle, {}, "", {}}}},
                        {"ItemB", K::Button, TRibbonControlSize::Small, "", {}},
                        // A header none of whose commands exists here.
                        {"EmptyHeader",
                         K::MenuHeader,
                         TRibbonControlSize::Small,
                         "",
                         {{"Missing", K::Toggle, {}, "", {}}}}}};
  // The mode value is a bit mask: 0x800 is bit 11, so GrpStart stays hidden until that bit is
  // among the ribbon's application modes.
  layout.Tabs.push_back(
      {"TabOne",
       {{"GrpMain",
         kRibbonModeAlways,
         {{"Run", K::Button, TRibbonControlSize::Large, "", {}},
          {"Missing", K::Button, TRibbonControlSize::Small, "", {}},
          {"Flag", K::Toggle, TRibbonControlSize::Small, "", {}},
          {"DateBox", K::DateRow, TRibbonControlSize::Small, "DateButton", {}},
          split,
          {"Gallery", K::Gallery, TRibbonControlSize::Large, "", {}}}},
        {"GrpStart", 0x800U, {{"Start", K::Button, TRibbonControlSize::Large, "", {}}}}}});
  layout.Tabs.push_back({"TabTwo", {{"GrpOther", kRibbonModeAlways, {{"Other", K::Button, {}, "", {}}}}}});
  layout.HelpAction = "Help";
  return layout;
}

class RibbonTest : public ::testing::Test {
 protected:
  RibbonTest() {
    for (const char* name :
         {"TabOne", "TabTwo", "GrpMain", "GrpStart", "GrpOther", "Run", "Flag", "DateBox", "DateButton", "SplitCmd",
          "SplitPart", "Header", "EmptyHeader", "ItemA", "ItemB", "Gallery", "Start", "Other", "Help"}) {
      // The text differs from the object name and holds an accelerator mark, so a test can tell a
      // caption from a name and see whether the mark was removed: "Header&Caption" should show as
      // "HeaderCaption".
      auto* action = new QAction(QString::fromLatin1(name) + "&Caption", &fActions);
      action->setObjectName(QString::fromLatin1(name));
    }
    for (const char* name : {"Flag", "DateBox", "ItemA"}) Action(name).setCheckable(true);
    // Made without a parent, so the fixture's destructor has to delete it.
    auto* galleryMenu = new QMenu;
    galleryMenu->addSection("Category");
    galleryMenu->addAction("Entry")->setCheckable(true);
    Action("Gallery").setMenu(galleryMenu);
    fRibbon = std::make_unique<TQelRibbon>(RbFixtureLayout(), fActions);
    fRibbon->resize(900, 140);
    fRibbon->show();
  }
  ~RibbonTest() override {
    // The ribbon goes first, while its actions and the gallery's menu still exist.
    fRibbon.reset();
    delete Action("Gallery").menu();
  }
  // The name must be one the constructor created, because the result of the search is dereferenced
  // directly.
  QAction& Action(const char* pName) { return *fActions.findChild<QAction*>(pName); }
  template <typename T>
  T& Control(const char* pName) {
    // The cast gives null both for a command without a control and for a control of another class;
    // the expectation then reports the name.
    auto* widget = qobject_cast<T*>(fRibbon->ControlOf(pName));
    EXPECT_NE(widget, nullptr) << pName;
    return *widget;
  }

  QObject fActions;
  std::unique_ptr<TQelRibbon> fRibbon;
};

TEST_F(RibbonTest, ControlsStandInLayoutOrderAndFollowTheirActions) {
  testing::SaveScreenshot(*fRibbon, "ribbon_widget");
  EXPECT_EQ(fRibbon->TabCount(), 2);
  EXPECT_EQ(fRibbon->GroupNames(0), QStringList{"GrpMain"});
  // Missing is skipped without leaving a gap, and the date row counts as two controls, the box
  // followed by its button.
  EXPECT_EQ(fRibbon->ControlNames(0, "GrpMain"),
            (QStringList{"Run", "Flag", "DateBox", "DateButton", "SplitCmd", "Gallery"}));
  EXPECT_EQ(fRibbon->ControlOf("Missing"), nullptr);

  auto& run = Control<QToolButton>("Run");
  Action("Run").setText("Go &now");
  // The button shows the caption without its accelerator mark; CommandCaption below still returns
  // it with the mark.
  EXPECT_EQ(run.text(), "Go now");
  Action("Run").setEnabled(false);
  EXPECT_FALSE(run.isEnabled());
  Action("Run").setVisible(false);
  // isHidden tells that the control itself was hidden, whereas isVisible would also be false
  // because of a hidden parent.
  EXPECT_TRUE(run.isHidden());
  EXPECT_FALSE(fRibbon->IsCurrentlyDisplayed("Run"));
  Action("Run").setVisible(true);
  EXPECT_TRUE(fRibbon->IsCurrentlyDisplayed("Run"));
  EXPECT_EQ(fRibbon->CommandCaption("Run"), "Go &now");

  // A toggle shows and inverts the checked state.
  auto& flag = Control<QToolButton>("Flag");
  RbClick(&flag);
  EXPECT_TRUE(Action("Flag").isChecked());
  Action("Flag").setChecked(false);
  EXPECT_FALSE(flag.isChecked());

  // The date row: a check box of its own bound both ways, and its button.
  auto& box = Control<QCheckBox>("DateBox");
  // Aims at the indicator near the left edge, because a check box ignores clicks outside its
  // indicator and label, and the centre of a stretched row may lie there.
  RbClick(&box, QPoint(4, box.height() / 2));
  EXPECT_TRUE(Action("DateBox").isChecked());
  Action("DateBox").setChecked(false);
  EXPECT_FALSE(box.isChecked());
  Action("DateBox").setEnabled(false);
  EXPECT_FALSE(box.isEnabled());
  EXPECT_NE(fRibbon->ControlOf("DateButton"), nullptr);
}

TEST_F(RibbonTest, ANarrowRibbonScrollsItsGroupsAndKeepsEveryCaptionWhole) {
  // 120 pixels is too narrow for the groups, so they have to scroll instead of being squeezed
  // below their size hints.
  fRibbon->resize(120, fRibbon->sizeHint().height());
  QCoreApplication::processEvents();
  testing::SaveScreenshot(*fRibbon, "ribbon_narrow");
  for (const char* name : {"Run", "Flag", "SplitCmd", "Gallery"}) {
    const QWidget* control = fRibbon->ControlOf(name);
    ASSERT_NE(control, nullptr) << name;
    EXPECT_GE(control->width(), control->sizeHint().width()) << name;
  }
  // The group captions stay above the scroll bar.
  const QWidget* caption = fRibbon->findChild<QWidget*>("GrpMainCaption");
  ASSERT_NE(caption, nullptr);
  const auto* scroller = fRibbon->findChild<QScrollArea*>("TabOneScroller");
  ASSERT_NE(scroller, nullptr);
  EXPECT_TRUE(scroller->horizontalScrollBar()->isVisible());
  // Maps the caption's lower edge into the scroller's coordinates; it may touch the top of the
  // scroll bar but not pass it.
  EXPECT_LE(caption->mapTo(scroller, QPoint(0, caption->height())).y(),
            scroller->height() - scroller->horizontalScrollBar()->height());
}

// Clicking a command, or the room between commands, leaves the keyboard
// with the field the user was typing in.
TEST_F(RibbonTest, ClicksOnTheGroupsLeaveTheFocusWhereItWas) {
  auto* edit = new QLineEdit(fRibbon.get());
  edit->show();
  fRibbon->activateWindow();
  // Activation is up to the window system and may take a while, and the field gets the keyboard
  // focus only in an active window.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fRibbon->isActiveWindow(); }));
  edit->setFocus();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fRibbon->focusWidget() == edit; }));
  RbClick(&Control<QToolButton>("Run"));
  EXPECT_EQ(fRibbon->focusWidget(), edit) << "a command";
  QWidget* const page = fRibbon->findChild<QWidget*>("TabOne");
  ASSERT_NE(page, nullptr);
  // Five pixels from the right edge lies beyond the last group, so the page itself gets the click.
  RbClick(page, QPoint(page->width() - 5, page->height() / 2));
  EXPECT_EQ(fRibbon->focusWidget(), edit) << "the room after the groups";
}

TEST_F(RibbonTest, SplitButtonsAndGalleriesShowTheirMenus) {
  auto& split = Control<QToolButton>("SplitCmd");
  EXPECT_EQ(split.popupMode(), QToolButton::MenuButtonPopup);
  EXPECT_EQ(split.defaultAction(), &Action("SplitPart"));
  ASSERT_NE(split.menu(), nullptr);
  const QList<QAction*> items = split.menu()->actions();
  // Three entries remain: the header as a titled separator, its child ItemA moved up to the same
  // level, and ItemB. EmptyHeader is dropped because its one command has no action.
  ASSERT_EQ(items.size(), 3);
  EXPECT_TRUE(items[0]->isSeparator());
  EXPECT_EQ(items[0]->text(), "HeaderCaption");
  EXPECT_EQ(items[1], &Action("ItemA"));
  EXPECT_EQ(items[2], &Action("ItemB"));

  auto& gallery = Control<QToolButton>("Gallery");
  // The button opens the action's own menu of items.
  ASSERT_EQ(gallery.defaultAction(), &Action("Gallery"));
  EXPECT_EQ(gallery.defaultAction()->menu(), Action("Gallery").menu());
  EXPECT_EQ(gallery.popupMode(), QToolButton::InstantPopup);
}

TEST_F(RibbonTest, ApplicationModesShowAndHideGroupsAtOnce) {
  EXPECT_FALSE(fRibbon->IsCurrentlyDisplayed("Start"));
  // No events are processed between the change and the checks, so the groups have to be updated
  // inside the call.
  fRibbon->SetApplicationModes(kRibbonModeAlways | 0x800U);
  EXPECT_EQ(fRibbon->GroupNames(0), (QStringList{"GrpMain", "GrpStart"}));
  EXPECT_TRUE(fRibbon->IsCurrentlyDisplayed("Start"));
  fRibbon->SetApplicationModes(kRibbonModeAlways);
  EXPECT_EQ(fRibbon->GroupNames(0), QStringList{"GrpMain"});
  // With the second argument set, groups hidden by the current modes are listed too.
  EXPECT_EQ(fRibbon->GroupNames(0, true), (QStringList{"GrpMain", "GrpStart"}));
}

TEST_F(RibbonTest, MinimisedOnlyTheTabRowShowsAndATabClickDropsTheGroupsDown) {
  std::vector<bool> changes;
  fRibbon->SetOnMinimizedChanged([&](bool pOn) { changes.push_back(pOn); });
  auto* tabs = fRibbon->findChild<QTabBar*>("RibbonTabs");
  ASSERT_NE(tabs, nullptr);
  const QPoint firstTab = tabs->tabRect(0).center();
  // The double-click includes a plain click on the current tab, which must not count as a change;
  // the list compared at the end would show it.
  RbDoubleClick(tabs, firstTab);
  EXPECT_TRUE(fRibbon->Minimized());
  EXPECT_FALSE(fRibbon->GroupAreaShown());
  EXPECT_FALSE(fRibbon->IsCurrentlyDisplayed("Run"));
  EXPECT_TRUE(fRibbon->ControlScreenRect("Run").isEmpty());
  testing::SaveScreenshot(*fRibbon, "ribbon_minimized");

  // While minimised, one click shows the groups for the time being, and Minimized stays true
  // throughout.
  RbClick(tabs, firstTab);
  EXPECT_TRUE(fRibbon->GroupAreaShown());
  const QRect rect = fRibbon->ControlScreenRect("Run");
  EXPECT_FALSE(rect.isEmpty());
  // The dropped-down groups have to lie within the ribbon's own rectangle, so the ribbon itself
  // must have grown to hold them.
  EXPECT_TRUE(QRect(fRibbon->mapToGlobal(QPoint(0, 0)), fRibbon->size()).contains(rect));
  // A command run from the dropped-down groups folds them up again.
  Action("Run").trigger();
  EXPECT_FALSE(fRibbon->GroupAreaShown());
  EXPECT_TRUE(fRibbon->Minimized());

  RbClick(fRibbon->findChild<QToolButton*>("RibbonMinimize"));
  EXPECT_FALSE(fRibbon->Minimized());
  EXPECT_TRUE(fRibbon->GroupAreaShown());
  // Only minimising and restoring are reported; dropping the groups down and folding them up in
  // between adds no entry.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(RibbonTest, OnlyTheCurrentTabsControlsCountAsDisplayed) {
  EXPECT_FALSE(fRibbon->IsCurrentlyDisplayed("Other"));
  // Tabs are counted from zero, so this selects TabTwo.
  fRibbon->SetCurrentTab(1);
  EXPECT_TRUE(fRibbon->IsCurrentlyDisplayed("Other"));
  EXPECT_FALSE(fRibbon->IsCurrentlyDisplayed("Run"));
  // Help belongs to the layout and not to a tab, so changing tabs does not affect it.
  EXPECT_TRUE(fRibbon->IsCurrentlyDisplayed("Help"));
}

}  // namespace
}  // namespace qel
