/*
 * Tests the kit's buttons in two ways. Rules that are plain functions, such as state changes,
 * widths, wrapping and placement, run through tables of inputs and expected values; the widgets
 * themselves get mouse events, clicks and action changes sent straight to them, mostly without
 * being shown. The last test puts the button kinds into one form and saves a picture for the light
 * and the dark style.
 */
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStyle>

#include "core/Exceptions.h"
#include "ui/kit/BalloonHelpButton.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/SpeedButton.h"
#include "ui/kit/ThemeButton.h"
#include "ui/kit/TouchImageButton.h"
#include "ui/kit/UIStyle.h"

namespace qel {
namespace {

using enum TThemeButtonState;
using enum TThemeButtonEvent;

TEST(ThemeButtonTest, StatesFollowTheMouse) {
  struct Case {
    TThemeButtonState State;
    TThemeButtonEvent Event;
    bool Toggle;
    TThemeButtonState Expected;
  };
  // The third value marks a toggle button. A plain button leaves the pressed state on release or
  // when the mouse leaves. A pressed toggle keeps it through both and turns hot only at the next
  // mouse down.
  const Case cases[] = {
      {bsNormal, tbeMouseDown, false, bsPressed}, {bsHot, tbeMouseDown, false, bsPressed},
      {bsPressed, tbeMouseDown, true, bsHot},     {bsPressed, tbeMouseUp, false, bsHot},
      {bsPressed, tbeMouseUp, true, bsPressed},   {bsHot, tbeMouseUp, true, bsHot},
      {bsNormal, tbeMouseEnter, false, bsHot},    {bsPressed, tbeMouseEnter, false, bsPressed},
      {bsHot, tbeMouseLeave, false, bsNormal},    {bsPressed, tbeMouseLeave, false, bsNormal},
      {bsPressed, tbeMouseLeave, true, bsPressed}, {bsNormal, tbeMouseLeave, true, bsNormal},
  };
  for (const Case& c : cases) {
    // Names the failing row by its numbers, since the expectation sits in a loop.
    SCOPED_TRACE(::testing::Message() << int(c.State) << " " << int(c.Event) << " " << c.Toggle);
    EXPECT_EQ(NextThemeButtonState(c.State, c.Event, c.Toggle), c.Expected);
  }
}

TEST(ThemeButtonTest, AToggleClickedTwiceIsPressedThenHotAndFiresOnEachPress) {
  TThemeButton button;
  button.resize(20, 22);
  button.SetIsToggleButton(true);
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  // Sends a full click straight to the button, so it needs neither a visible window nor a real
  // mouse.
  const auto click = [&] {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
  };
  // The press sets the state and the release leaves it, so the toggle stays down after the first
  // click. The second press moves it to hot, and that release changes nothing either.
  click();
  EXPECT_EQ(button.State(), bsPressed);
  click();
  EXPECT_EQ(button.State(), bsHot);
  EXPECT_EQ(clicks, 2);
}

TEST(ThemeButtonTest, AnElementWithoutDrawingOfItsOwnIsRefusedBeforePainting) {
  TThemeButton button;
  button.SetThemedElementDetails({TThemedElement::tePushButton, bsNormal}, {TThemedElement::tePushButton, bsHot},
                                 {TThemedElement::tePushButton, bsPressed});
  EXPECT_THROW(button.SetStyleElements(false), sys::ENotImplemented);
  // The refused call must leave the setting as it was, so the button goes on drawing with the
  // style.
  EXPECT_TRUE(button.StyleElements());
}

TEST(ButtonExTest, WidthFollowsTheCaptionAboveTheMinimum) {
  struct Case {
    TButtonWidthParts Parts;
    int Expected;
  };
  const Case cases[] = {
      {{20, 8, 75, 0, 0}, 75},      // "OK" stays at its minimum
      {{150, 8, 75, 0, 0}, 158},    // a long caption: text plus padding
      {{150, 8, 75, 16, 10}, 184},  // icon and gap
      {{0, 8, 0, 16, 0}, 24},       // an icon without caption
  };
  // The third row traces as max(150 + 8, 75) + 16 + 10 = 184, the last as max(0 + 8, 0) + 16 = 24.
  for (const Case& c : cases) EXPECT_EQ(ButtonWidthForCaption(c.Parts), c.Expected);

  TButtonEx button("OK");
  button.setMinimumWidth(75);
  // A change of the minimum width does not itself run the caption measuring, so it is called here.
  button.AdjustWidthToCaption();
  EXPECT_EQ(button.width(), 75);
  const QString longCaption = "Search the whole computer for duplicates";
  button.SetCaption(longCaption);
  // The caption has no ampersand, so its plain width equals what the button measures.
  EXPECT_EQ(button.width(), button.fontMetrics().horizontalAdvance(longCaption) + ScaleValue(button, 8));
  button.SetAutoSize(false);
  const int width = button.width();
  button.SetCaption("OK");
  EXPECT_EQ(button.width(), width);
  // 9 matches none of the three alignments and reaches the throw after the switch.
  EXPECT_THROW(button.SetTextAlign(static_cast<TAlignment>(9)), EUnknownEnumException);
}

TEST(BalloonHelpTest, TextWrapsAtBlanksHyphensAndTabs) {
  // Holds all three kinds of break: blanks, a hyphen and a tab.
  const QString text =
      "The search looks in every folder below the chosen ones, well-known system folders\tincluded, unless excluded.";
  const QString wrapped = WrapBalloonText(text, 50);
  for (const QString& line : wrapped.split('\n')) EXPECT_LE(line.size(), 50) << line.toStdString();
  // These are 49 characters; the blank after them is the last break within 50, and it is dropped.
  EXPECT_EQ(wrapped.split('\n').first(), "The search looks in every folder below the chosen");
  EXPECT_EQ(WrapBalloonText("well-known", 6), "well-\nknown");
  // Without any break the word is cut at the full width: 4, 4 and the remaining 2 characters.
  EXPECT_EQ(WrapBalloonText("abcdefghij", 4), "abcd\nefgh\nij");
  EXPECT_EQ(WrapBalloonText(text, 0), text);
}

TEST(BalloonHelpTest, HintStaysBesideTheButtonInsideTheWorkArea) {
  const QRect area(0, 0, 1000, 800);
  const QSize hint(200, 60);
  struct Case {
    const char* Name;
    QRect Control;
    THintPosition Position;
    QPoint Expected;
  };
  // The margin is 3. Left gives 400 - 200 - 3 = 197 and above gives 100 - 60 - 3 = 37. At the
  // screen edge, 993 + 200 passes 1000, so the hint goes to 970 - 200 - 3 = 767. Near the bottom,
  // 780 + 60 passes 800 and y becomes 740. Above the top, 10 - 60 - 3 = -53 becomes 0.
  const Case cases[] = {
      {"right", QRect(100, 100, 20, 20), THintPosition::Right, QPoint(123, 100)},
      {"left", QRect(400, 100, 20, 20), THintPosition::Left, QPoint(197, 100)},
      {"above", QRect(100, 100, 20, 20), THintPosition::Above, QPoint(100, 37)},
      {"below", QRect(100, 100, 20, 20), THintPosition::Below, QPoint(100, 123)},
      {"right at the screen edge goes left", QRect(970, 100, 20, 20), THintPosition::Right, QPoint(767, 100)},
      {"past the bottom moves up", QRect(100, 780, 20, 20), THintPosition::Right, QPoint(123, 740)},
      {"above the top stops there", QRect(100, 10, 20, 20), THintPosition::Above, QPoint(100, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the corner is compared; the hint is smaller than the area in each case, so its size is
    // not cut.
    EXPECT_EQ(PlaceBalloonHint(c.Control, hint, c.Position, 3, area).topLeft(), c.Expected);
  }
}

TEST(BalloonHelpTest, TheHelpButtonTogglesItsHint) {
  QWidget form;
  form.setGeometry(100, 100, 300, 100);
  auto* const button = new TQelBalloonHelpButton(&form);
  button->setGeometry(10, 10, 24, 24);
  form.show();
  button->BalloonHelpText = "Searches only the folders that are ticked.";
  int before = 0;
  button->BeforeOnClick = [&] { ++before; };
  // click() emits the signal directly, so the hint is up when it returns and no events need
  // processing.
  button->click();
  ASSERT_TRUE(button->HelpHint().Showing());
  // The two texts are equal because the button's maximum width is 0 by default, which means no
  // wrapping.
  EXPECT_EQ(button->HelpHint().ShownText(), button->BalloonHelpText);
  // The button's margin is 0 by default, so the hint begins at the first pixel past the button.
  // This needs enough free screen to the right; otherwise the hint would flip to the left.
  EXPECT_EQ(button->HelpHint().x(), button->mapToGlobal(QPoint(0, 0)).x() + button->width());
  EXPECT_EQ(button->toolTip(), "Click here for more information.");
  qel::testing::SaveScreenshot(button->HelpHint(), "balloon_help_hint");
  button->click();
  EXPECT_FALSE(button->HelpHint().Showing());
  // The callback runs on the showing and on the hiding click.
  EXPECT_EQ(before, 2);
}

TEST(SpeedButtonTest, RoundedBackgroundShadesTowardTheMiddleUnderTheMouse) {
  // Under the mouse each channel moves by 26 toward the middle: 0xF0 (240) falls to 0xD6 (214),
  // and 0x20 (32) rises to 0x3A (58). Without the mouse the colour is unchanged.
  EXPECT_EQ(RoundedButtonBackground(0x00F0F0F0, false), TColor(0x00F0F0F0));
  EXPECT_EQ(RoundedButtonBackground(0x00F0F0F0, true), TColor(0x00D6D6D6));
  EXPECT_EQ(RoundedButtonBackground(0x00202020, true), TColor(0x003A3A3A));

  QWidget bar;
  bar.setGeometry(0, 0, 200, 24);
  QAction first("First");
  QAction second("Second");
  second.setEnabled(false);
  TQelSpeedButton* const a = TQelSpeedButton::CreateForAction(first, bar);
  TQelSpeedButton* const b = TQelSpeedButton::CreateForAction(second, bar);
  EXPECT_TRUE(a->autoRaise());
  // Buttons made for the same bar line up without a gap, each starting where the previous one
  // ends.
  EXPECT_EQ(b->x(), a->x() + a->width());
  EXPECT_FALSE(b->isEnabled());
}

TEST(TouchImageButtonTest, ImageSizeAndMarginRules) {
  struct SizeCase {
    QSize Button;
    int Width, Height;
    bool Caption;
    QSize Expected;
  };
  // With a caption and no wanted size, 100 by 60 leaves 58 by 18, which is 42 less on each side;
  // without a caption the image gets the whole button. A wanted size of 32 by 32 is kept when it
  // fits, and in the last row its height is cut to the 18 available.
  const SizeCase sizes[] = {
      {QSize(100, 60), 0, 0, true, QSize(58, 18)},
      {QSize(100, 60), 0, 0, false, QSize(100, 60)},
      {QSize(100, 100), 32, 32, true, QSize(32, 32)},
      {QSize(100, 60), 32, 32, true, QSize(32, 18)},
  };
  for (const SizeCase& c : sizes) EXPECT_EQ(TouchImageSize(c.Button, c.Width, c.Height, c.Caption), c.Expected);
  // For the same 16 pixel image the margin is 8 on the button 40 wide and 10 on the one 64 wide;
  // with an empty image size it is 3.
  EXPECT_EQ(TouchImageMargin(QSize(40, 24), QSize(16, 16)), 8);
  EXPECT_EQ(TouchImageMargin(QSize(64, 24), QSize(16, 16)), 10);
  EXPECT_EQ(TouchImageMargin(QSize(30, 24), QSize()), 3);
  // The colours 1, 2 and 3 only tell the choices apart. The first flag wins when both are set, and
  // the third colour is used when neither is.
  EXPECT_EQ(TouchButtonBackground(true, true, 1, 2, 3), TColor(1));
  EXPECT_EQ(TouchButtonBackground(false, true, 1, 2, 3), TColor(2));
  EXPECT_EQ(TouchButtonBackground(false, false, 1, 2, 3), TColor(3));
}

TEST(TouchImageButtonTest, FollowsItsAction) {
  QAction action("&Close pane");
  action.setCheckable(true);
  action.setToolTip("Closes the pane");
  const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DialogCloseButton);
  const QIcon checkedIcon = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
  action.setIcon(icon);
  // Declared after the action, so the button is destroyed first and the action outlives it.
  TTouchImageButton button;
  button.resize(80, 70);
  button.SetAction(&action);
  EXPECT_EQ(button.Caption(), "&Close pane");
  EXPECT_EQ(button.toolTip(), "Closes the pane");
  // QIcon has no comparison operator; copies of one icon share a cache key, so equal keys show
  // that the same icon is in use.
  EXPECT_EQ(button.ShownImage().cacheKey(), icon.cacheKey());

  button.SetCheckedImage(checkedIcon);
  action.setChecked(true);
  EXPECT_TRUE(button.Checked());
  EXPECT_EQ(button.ShownImage().cacheKey(), checkedIcon.cacheKey());

  int visibilityChanges = 0;
  // Attached only now, so the count covers just the two changes of the enabled state below.
  button.OnChangeVisibility = [&] { ++visibilityChanges; };
  action.setEnabled(false);
  EXPECT_FALSE(button.isEnabled());
  // Disabling the action also hides the button's content, not only its input; enabling it brings
  // both back.
  EXPECT_FALSE(button.ContentVisible());
  EXPECT_TRUE(button.ImageControl().isHidden());
  action.setEnabled(true);
  EXPECT_TRUE(button.ContentVisible());
  EXPECT_FALSE(button.CaptionLabel().isHidden());
  EXPECT_EQ(visibilityChanges, 2);

  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
  // A release alone, without a press before it, is enough to trigger the action, exactly once.
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QCoreApplication::sendEvent(&button, &release);
  EXPECT_EQ(triggered, 1);
  // The button must take over later changes of the action, not only its values at the time of
  // SetAction.
  action.setText("Renamed");
  EXPECT_EQ(button.Caption(), "Renamed");
}

// Every button kind in its states, in the light and the dark style.
TEST(ButtonScreenshotsTest, EachKindInLightAndDark) {
  // ApplyUIStyle works on the whole application, so the palette is saved here and put back at the
  // end for the tests that follow.
  const QPalette before = QApplication::palette();
  for (const TUIStyle style : {TUIStyle::Light, TUIStyle::Dark}) {
    // Applied before the form is built, so that the widgets are created under the style they are
    // drawn in.
    ApplyUIStyle(style);
    QWidget form;
    form.setAutoFillBackground(true);
    auto* const layout = new QHBoxLayout(&form);
    const TThemeButtonState states[] = {bsNormal, bsHot, bsPressed};
    for (const TThemeButtonState state : states) {
      auto* const theme = new TThemeButton(&form);
      theme->setFixedSize(20, 24);
      // Sets the state directly, so hot and pressed can be pictured without a mouse.
      theme->SetState(state);
      layout->addWidget(theme);
    }
    auto* const fallback = new TThemeButton(&form);
    fallback->setFixedSize(20, 24);
    // Makes this button use its own drawing instead of the style's.
    fallback->SetStyleElements(false);
    layout->addWidget(fallback);
    auto* const left = new TButtonEx("Left aligned", &form);
    left->SetTextAlign(TAlignment::taLeftJustify);
    // Wider than the caption is likely to need, so that the left alignment shows in the picture.
    left->setMinimumWidth(140);
    layout->addWidget(left);
    layout->addWidget(new TButtonEx("OK", &form));
    auto* const rounded = new TQelSpeedButton(&form);
    rounded->setText("Rounded");
    rounded->SetStyle(TSpeedButtonStyle::Rounded);
    rounded->setPopupMode(QToolButton::MenuButtonPopup);
    rounded->setFixedSize(90, 24);
    layout->addWidget(rounded);
    layout->addWidget(new TQelBalloonHelpButton(&form));
    for (const bool checked : {false, true}) {
      auto* const touch = new TTouchImageButton(&form);
      touch->setFixedSize(70, 70);
      touch->SetImage(QApplication::style()->standardIcon(QStyle::SP_DirHomeIcon), QSize(32, 32));
      touch->SetCaption(checked ? "Checked" : "Home");
      touch->SetChecked(checked);
      layout->addWidget(touch);
    }
    form.show();
    // Lets the show and layout events run before the picture is taken.
    QCoreApplication::processEvents();
    EXPECT_TRUE(qel::testing::SaveScreenshot(form, style == TUIStyle::Dark ? "buttons_dark" : "buttons_light"));
  }
  QApplication::setPalette(before);
}

}  // namespace
}  // namespace qel
