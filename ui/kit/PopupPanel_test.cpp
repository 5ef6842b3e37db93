#include "ui/kit/PopupPanel.h"

#include <gtest/gtest.h>

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

class TTestPopup final : public TQelAutoHideForm {
 public:
  using TQelAutoHideForm::TQelAutoHideForm;
};

// A panel that counts its caption changes.
class TCountingPanel final : public TQelPopupPanel<TTestPopup> {
 public:
  using TQelPopupPanel<TTestPopup>::TQelPopupPanel;
  int fCaptionChanges = 0;
  int fCaptionKeys = 0;

 protected:
  void CaptionChange(QObject* /*sender*/) override { ++fCaptionChanges; }
  // Counts the keys and swallows F4.
  void CaptionKeyDown(QObject* /*sender*/, int& key, Qt::KeyboardModifiers /*shift*/) override {
    ++fCaptionKeys;
    if (key == Qt::Key_F4) key = 0;
  }
};

// A program form with a pop-up panel at the given place.
class PopupPanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fForm.setObjectName("PopupPanelTestForm");
    fForm.SetPreserveFormSettings(false);
    fPanel = new TCountingPanel(&fForm);
    fPopup = new TTestPopup(&fForm);
    fPopup->resize(150, 300);
    fPanel->SetPopup(fPopup);
  }

  // Shows the form so that the panel's bottom edge lies at screen row y.
  void PlacePanel(int bottom) {
    fForm.setGeometry(0, 0, 400, 1000);
    fPanel->setGeometry(20, 0, 250, 24);
    fForm.show();
    QApplication::processEvents();
    // Whatever frame the platform adds: move until the panel is in place.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int delta = bottom - fPanel->mapToGlobal(QPoint(0, fPanel->height())).y();
      if (delta == 0) break;
      fForm.move(fForm.pos() + QPoint(0, delta));
      QApplication::processEvents();
    }
  }

  void Key(QWidget& target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&target, &press);
  }

  void Press(QWidget& target, Qt::MouseButton button) {
    const QPoint local(target.width() / 2, target.height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), QPointF(target.mapToGlobal(local)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
  }

  TQELForm<QWidget> fForm;
  TCountingPanel* fPanel = nullptr;
  TTestPopup* fPopup = nullptr;
};

TEST_F(PopupPanelFixture, OpensBelowWhenItFitsAndAboveOtherwise) {
  const int monitorHeight = fForm.screen()->geometry().height();
  const int monitorTop = fForm.screen()->geometry().top();
  // Room for exactly the pop-up below the panel.
  const int bottom = monitorTop + monitorHeight - 300;
  PlacePanel(bottom);
  ASSERT_EQ(fPanel->mapToGlobal(QPoint(0, fPanel->height())).y(), bottom);

  fPanel->TogglePopup(fPanel);
  ASSERT_TRUE(fPopup->isVisible());
  EXPECT_EQ(fPopup->geometry().topLeft(), fPanel->mapToGlobal(QPoint(0, 24)));
  EXPECT_EQ(fPopup->width(), 250) << "takes the panel's width";
  EXPECT_TRUE(fPanel->Focused());
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsPressed);
  EXPECT_TRUE(fPanel->ComboButton().isDown());
  fPanel->TogglePopup(fPanel);
  ASSERT_FALSE(fPopup->isVisible());
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsNormal);

  // One pixel taller: above, its bottom at the panel's top.
  fPopup->resize(150, 301);
  fPanel->TogglePopup(fPanel);
  ASSERT_TRUE(fPopup->isVisible());
  EXPECT_EQ(fPopup->geometry().bottom() + 1, fPanel->mapToGlobal(QPoint(0, 0)).y());
  fPopup->close();
}

TEST_F(PopupPanelFixture, AltDownAndAnyMouseButtonToggle) {
  PlacePanel(200);
  struct TCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    bool Toggles;
  };
  const TCase cases[] = {
      {Qt::Key_Down, Qt::AltModifier, true},
      {Qt::Key_Down, Qt::NoModifier, false},
      {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier, false},
      {Qt::Key_Up, Qt::AltModifier, false},
  };
  for (const TCase& c : cases) {
    Key(*fPanel, c.Key, c.Modifiers);
    EXPECT_EQ(fPopup->isVisible(), c.Toggles) << c.Key << " " << c.Modifiers;
    fPopup->close();
  }
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    Press(*fPanel, button);
    EXPECT_TRUE(fPopup->isVisible()) << button;
    Press(*fPanel, button);
    EXPECT_FALSE(fPopup->isVisible()) << button;
  }
}

TEST_F(PopupPanelFixture, ComboButtonClosesAnOpenPopupOnceAndEveryHideReachesThePanel) {
  PlacePanel(200);
  int shown = 0;
  int hidden = 0;
  fPanel->SetOnPopupShow([&shown](QWidget&) { ++shown; });
  fPanel->SetOnPopupHide([&hidden](QWidget&) { ++hidden; });
  fPanel->ComboButton().click();
  ASSERT_TRUE(fPopup->isVisible());
  fPanel->ComboButton().click();
  QApplication::processEvents();
  EXPECT_FALSE(fPopup->isVisible());
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsNormal);

  // Closed by the pop-up itself (Escape): the panel hears of it.
  fPanel->TogglePopup(fPanel);
  Key(*fPopup, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(fPopup->isVisible());
  EXPECT_EQ(fPopup->ModalResult(), TPopupResult::mrCancel);
  EXPECT_EQ(hidden, 2);
  EXPECT_FALSE(fPanel->ComboButton().isDown());
}

TEST_F(PopupPanelFixture, SameTextChangesNothingANewOneShowsTheCaption) {
  EXPECT_TRUE(fPanel->ReadOnly());
  fPanel->SetText("");
  EXPECT_FALSE(fPanel->CaptionPanel().isVisibleTo(fPanel));
  EXPECT_EQ(fPanel->fCaptionChanges, 0);
  fPanel->SetText("All drives");
  EXPECT_TRUE(fPanel->CaptionPanel().isVisibleTo(fPanel));
  EXPECT_EQ(fPanel->fCaptionChanges, 1);
  fPanel->SetText("All drives");
  EXPECT_EQ(fPanel->fCaptionChanges, 1);
  EXPECT_EQ(fPanel->toolTip(), "All drives");

  // Read-only: a press on the caption opens the pop-up like one on the
  // panel.
  PlacePanel(200);
  EXPECT_TRUE(fPanel->CaptionPanel().testAttribute(Qt::WA_TransparentForMouseEvents));
  fPanel->SetReadOnly(false);
  EXPECT_FALSE(fPanel->CaptionPanel().testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_TRUE(fPanel->CaptionEdit().isEnabled());

  // Keys typed into the caption reach the hook once each, the pop-up open
  // or not; a swallowed key never reaches the edit.
  fPanel->TogglePopup(fPanel);
  Key(fPanel->CaptionEdit(), Qt::Key_A, Qt::NoModifier);
  fPopup->close();
  Key(fPanel->CaptionEdit(), Qt::Key_F4, Qt::NoModifier);
  EXPECT_EQ(fPanel->fCaptionKeys, 2);
  qel::testing::SaveScreenshot(*fPanel, "PopupPanel");
}

TEST_F(PopupPanelFixture, ButtonIsHotWhileTheMouseIsOverThePanelUnlessPressed) {
  PlacePanel(200);
  const QPointF inside(5, 5);
  QEnterEvent enter(inside, fPanel->mapToGlobal(inside), fPanel->mapToGlobal(inside));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(fPanel, &enter);
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsHot);
  QApplication::sendEvent(fPanel, &leave);
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsNormal);

  // Open, the button stays pressed through enter and leave; closed, it is
  // normal (not hot) until the mouse enters again.
  fPanel->TogglePopup(fPanel);
  QApplication::sendEvent(fPanel, &enter);
  QApplication::sendEvent(fPanel, &leave);
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsPressed);
  QApplication::sendEvent(fPanel, &enter);
  fPanel->TogglePopup(fPanel);
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsNormal);
  QApplication::sendEvent(fPanel, &leave);
  QApplication::sendEvent(fPanel, &enter);
  EXPECT_EQ(fPanel->ComboButtonState(), TComboButtonState::bsHot);
}

TEST_F(PopupPanelFixture, AutoHeightFollowsTheFontAndTheButtonSitsAtTheRightEdge) {
  PlacePanel(200);
  fPanel->SetAutoHeight(true);
  const int expected = QFontMetrics(fPanel->font()).height() + 8;
  EXPECT_EQ(fPanel->height(), expected);
  QFont larger = fPanel->font();
  larger.setPointSizeF(larger.pointSizeF() * 2);
  fPanel->setFont(larger);
  EXPECT_EQ(fPanel->height(), QFontMetrics(larger).height() + 8);
  EXPECT_EQ(fPanel->CaptionEdit().font().pointSizeF(), larger.pointSizeF());
  QApplication::processEvents();
  EXPECT_EQ(fPanel->ComboButton().geometry(), QRect(250 - 18, 0, 18, fPanel->height()));
}

TEST_F(PopupPanelFixture, WithoutAPopupTogglingDoesNothing) {
  TQelPopupPanel<TTestPopup> bare(&fForm);
  bare.TogglePopup(&bare);
  EXPECT_EQ(bare.Popup(), nullptr);
  Key(bare, Qt::Key_Down, Qt::AltModifier);
}

}  // namespace
}  // namespace qel
