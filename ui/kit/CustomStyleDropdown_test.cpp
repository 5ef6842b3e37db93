/*
 * Drives the search box the way a user would, with synthetic key and mouse events and button
 * clicks, then checks the drop-down list, the text, the focus, the child buttons and the
 * callbacks. GoogleTest builds a new fixture per test, so SetUp gives the test body a shown,
 * focused box with five history entries. Keys go straight to the inner edit, and results are read
 * back from the popup's rows, the box's text and highlight, and the records that the callbacks
 * fill. Several tests also save a picture of the state they reached.
 */
#include "ui/kit/CustomStyleDropdown.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "ui/kit/CustomStyleDropdownTesting.h"
#include "ui/kit/Form.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ResourcesIndices.h"

namespace qel {
namespace {

// A form with the search box and another edit, the box showing its history.
class CustomStyleDropdownFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    fForm.setObjectName("CustomStyleDropdownTestForm");
    fForm.SetPreserveFormSettings(false);
    fForm.setGeometry(40, 40, 420, 260);
    fBox = new TQelCustomStyleDropdown(&fForm);
    fBox->setGeometry(10, 10, 300, 26);
    fBox->SetTextHint("Search");
    fOther = new QLineEdit(&fForm);
    fOther->setGeometry(10, 200, 200, 24);
    fItems = std::make_shared<QStringList>(QStringList{"Abc", "xab", "ABD", "report.pdf", "*.txt"});
    fBox->SetItems(fItems);
    // The key arrives by reference, so the box and its owner can change it for one another. What
    // is stored is the value at the time of the call: 0 means the box had already used up the key.
    fBox->SetOnKeyDown([this](QWidget&, int& key, Qt::KeyboardModifiers) { fOwnerKeys.push_back(key); });
    fBox->SetOnClick([this](QWidget&) { ++fClicks; });
    fForm.show();
    fForm.activateWindow();
    // Focus comes after the form is shown and activated, because a widget in an inactive window
    // does not become QApplication::focusWidget(). The event loop then runs once so that pending
    // show and focus events are handled before the test body.
    fBox->SetFocus();
    QApplication::processEvents();
  }

  QListWidget& List() const { return fBox->Popup()->Dropdown(); }
  bool ListOpen() const { return fBox->Popup()->isVisible(); }
  QStringList Shown() const {
    QStringList entries;
    for (int row = 0; row < List().count(); ++row) entries.append(List().item(row)->text());
    return entries;
  }

  // Sends press and release synchronously to the inner edit, so a test can check the result on the
  // next line. QLineEdit inserts the event's text, not its key code, so a key that should type
  // something needs text as well.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&fBox->EditField(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&fBox->EditField(), &release);
  }
  // Works for the letters A to Z, whose Qt key codes are consecutive: 'd' gives Key_A + 3, which
  // is Key_D. The text keeps the case as typed, while the key code is the same for both cases.
  void Type(const QString& text) {
    for (const QChar c : text) Key(Qt::Key_A + (c.toUpper().unicode() - 'A'), Qt::NoModifier, QString(c));
  }

  TQELForm<QWidget> fForm;
  // Raw pointers are enough here: the box and the other edit are created with the form as parent,
  // and the form deletes its children.
  TQelCustomStyleDropdown* fBox = nullptr;
  QLineEdit* fOther = nullptr;
  std::shared_ptr<QStringList> fItems;
  std::vector<int> fOwnerKeys;
  int fClicks = 0;
};

TEST_F(CustomStyleDropdownFixture, TheButtonShowsTheFirstEntriesInOrderAfterTheOwnerRefreshedThem) {
  qel::testing::SaveDropdownScreenshot(fForm, *fBox, "CustomStyleDropdownClosed");
  for (int i = 0; i < 12; ++i) fBox->Add(QString("search %1").arg(i));
  // The handler has to run before the list is filled, otherwise "fresh" would be missing from the
  // rows expected below.
  fBox->SetOnComboButtonClick([this](QWidget&) { fBox->Items()->prepend("fresh"); });
  fBox->ComboButton().click();
  ASSERT_TRUE(ListOpen());
  // Five rows although the history now holds 18 entries (5 + 12 + "fresh"): the default row limit
  // applies, and Add has put the "search" entries behind the older ones.
  EXPECT_EQ(Shown(), (QStringList{"fresh", "Abc", "xab", "ABD", "report.pdf"}));
  EXPECT_EQ(fBox->ItemIndex(), -1);
  // Directly below the box, as wide as the box less its drop-down button.
  EXPECT_EQ(fBox->Popup()->geometry().topLeft(), fBox->mapToGlobal(QPoint(0, fBox->height())));
  EXPECT_EQ(fBox->Popup()->width(), fBox->width() - fBox->ComboButton().width());
  EXPECT_EQ(QApplication::focusWidget(), &fBox->EditField());
  List().setCurrentRow(1);
  qel::testing::SaveDropdownScreenshot(fForm, *fBox, "CustomStyleDropdownHistory");

  // The list is still open, so the next click closes it and the one after opens it again with the
  // new limit.
  fBox->SetDropDownCount(12);
  fBox->ComboButton().click();
  EXPECT_FALSE(ListOpen());
  fBox->ComboButton().click();
  EXPECT_EQ(List().count(), 12);
  fBox->ComboButton().click();

  // No entries: nothing opens.
  fBox->SetOnComboButtonClick(nullptr);
  // The button handler is removed first because it writes through Items(), which needs a list
  // behind it.
  fBox->SetItems(nullptr);
  fBox->ComboButton().click();
  EXPECT_FALSE(ListOpen());
}

TEST_F(CustomStyleDropdownFixture, AutoSuggestNarrowsTheListAndTypingPastItKeepsTheText) {
  fBox->SetAutoSuggest(true);
  Type("a");
  EXPECT_TRUE(ListOpen());
  // Matching looks at the start of an entry and ignores case: "xab" contains an "a" but does not
  // begin with it.
  EXPECT_EQ(Shown(), (QStringList{"Abc", "ABD"}));
  Type("b");
  EXPECT_EQ(Shown(), (QStringList{"Abc", "ABD"}));
  EXPECT_EQ(QApplication::focusWidget(), &fBox->EditField());
  qel::testing::SaveDropdownScreenshot(fForm, *fBox, "CustomStyleDropdownAutoSuggest");
  Type("x");
  EXPECT_FALSE(ListOpen());
  // The closing list selects nothing that the typed key would overwrite.
  EXPECT_EQ(fBox->Text(), "abx");

  Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_TRUE(ListOpen());
  EXPECT_EQ(fBox->Text(), "ab");
  // Deleting everything matches nothing.
  fBox->SelectAll();
  Key(Qt::Key_Backspace, Qt::NoModifier, "\b");
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(fBox->Text(), "");
}

TEST_F(CustomStyleDropdownFixture, DownAndUpCycleTheHighlightAndEnterTakesIt) {
  fBox->SetText("typed");
  Key(Qt::Key_Down);
  ASSERT_TRUE(ListOpen());
  EXPECT_EQ(fBox->ItemIndex(), 0);
  // The cycle has one extra stop, -1 for no highlight, between the first and the last entry. With
  // five entries the keys here give 0, -1, 4, -1, 0, 1.
  Key(Qt::Key_Up);
  EXPECT_EQ(fBox->ItemIndex(), -1);
  Key(Qt::Key_Up);
  EXPECT_EQ(fBox->ItemIndex(), 4);
  Key(Qt::Key_Down);
  EXPECT_EQ(fBox->ItemIndex(), -1);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  EXPECT_EQ(fBox->ItemIndex(), 1);
  // Moving the highlight leaves the text alone; the owner hears the keys.
  EXPECT_EQ(fBox->Text(), "typed");
  EXPECT_EQ(fOwnerKeys.size(), 6U);

  Key(Qt::Key_Return);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(fBox->Text(), "xab");
  EXPECT_EQ(fClicks, 1);
  EXPECT_EQ(QApplication::focusWidget(), &fBox->EditField());
}

TEST_F(CustomStyleDropdownFixture, EnterFiresWithTheListClosedButNotWithShiftOrCtrl) {
  // The list still holds the history; the text equal to an entry highlights it.
  fBox->ComboButton().click();
  fBox->ComboButton().click();
  ASSERT_FALSE(ListOpen());
  fBox->SetText("report.PDF");
  // The comparison ignores case, so "report.PDF" finds "report.pdf" at index 3. Enter later
  // replaces the text with the entry's own spelling.
  EXPECT_EQ(fBox->ItemIndex(), 3);
  Key(Qt::Key_Return, Qt::ShiftModifier);
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(fClicks, 0);
  // The keypad's Enter carries KeypadModifier, which must not block it as Shift and Ctrl do.
  Key(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(fClicks, 1);
  EXPECT_EQ(fBox->Text(), "report.pdf");
}

TEST_F(CustomStyleDropdownFixture, AltDownTogglesAltUpClosesAndTheOwnerHearsNeither) {
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(ListOpen());
  // Unlike plain Down, which highlights the first entry as it opens the list, Alt+Down opens it
  // without a highlight.
  EXPECT_EQ(fBox->ItemIndex(), -1);
  Key(Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(ListOpen());
  Key(Qt::Key_Down, Qt::AltModifier);
  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_FALSE(ListOpen());
  EXPECT_TRUE(fOwnerKeys.empty());
}

TEST_F(CustomStyleDropdownFixture, EscapeAndDeleteCloseWithoutTouchingTheTextAnotherKeyLendsTheEntrysCase) {
  // The entry Abc is in the list.
  fBox->SetText("abc");
  Key(Qt::Key_Down);
  ASSERT_TRUE(ListOpen());
  Key(Qt::Key_Escape, Qt::NoModifier, "\x1b");
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(fBox->Text(), "abc");

  Key(Qt::Key_Down);
  ASSERT_TRUE(ListOpen());
  // With the cursor at the end and nothing selected, Delete has no character to remove, so any
  // change in the text would come from the closing list.
  fBox->EditField().end(false);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(fBox->Text(), "abc");

  // Auto-suggest off: typing closes the list, and the equal entry's case wins.
  Key(Qt::Key_Down);
  ASSERT_TRUE(ListOpen());
  fBox->EditField().end(false);
  Type("d");
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(fBox->Text(), "Abcd");

  // Lending the case keeps the selection: a key typed over the whole text
  // still replaces it.
  fBox->SetText("abc");
  Key(Qt::Key_Down);
  ASSERT_TRUE(ListOpen());
  fBox->SelectAll();
  // The text becomes "Abc" before the key is handled. If that dropped the selection, the result
  // would be "Abcz" instead of "z".
  Type("z");
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(fBox->Text(), "z");
}

TEST_F(CustomStyleDropdownFixture, LeftOverTheWholeTextOnlyRemovesTheSelection) {
  fBox->SetText("query");
  fBox->SelectAll();
  Key(Qt::Key_Left);
  EXPECT_FALSE(fBox->EditField().hasSelectedText());
  EXPECT_EQ(fBox->EditField().cursorPosition(), 0);
  ASSERT_EQ(fOwnerKeys.size(), 1U);
  // The box has handled this Left itself and passes 0 on, so the owner still gets a call but sees
  // no key to act on.
  EXPECT_EQ(fOwnerKeys[0], 0);
  // Without the whole text selected Left is the edit's.
  fBox->EditField().end(false);
  Key(Qt::Key_Left);
  EXPECT_EQ(fBox->EditField().cursorPosition(), 4);
  EXPECT_EQ(fOwnerKeys[1], Qt::Key_Left);
}

TEST_F(CustomStyleDropdownFixture, AClickOnAnEntryTakesItAndAClickOutsideCloses) {
  fBox->ComboButton().click();
  ASSERT_TRUE(ListOpen());
  QWidget* const viewport = List().viewport();
  const QPoint centre = List().visualItemRect(List().item(2)).center();
  // Item views take mouse input through their viewport, so the events go there. As in Qt's own
  // events, buttons() gives the state after the event: left is held on the press and already up on
  // the release.
  for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(centre), QPointF(viewport->mapToGlobal(centre)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(fBox->Text(), "ABD");
  EXPECT_EQ(fClicks, 1);

  fBox->ComboButton().click();
  ASSERT_TRUE(ListOpen());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(fOther->mapToGlobal(QPoint(5, 5))), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(fOther, &press);
  EXPECT_FALSE(ListOpen());
  // Closing from outside takes no entry, so the text from the earlier click stays.
  EXPECT_EQ(fBox->Text(), "ABD");
}

TEST_F(CustomStyleDropdownFixture, DeleteTextButtonShowsOnlyWithTextAndClearsBeforeItsEvent) {
  EXPECT_EQ(fBox->DeleteTextButton().ImageIndex(), -1);
  fBox->SetText("x");
  EXPECT_EQ(fBox->DeleteTextButton().ImageIndex(), ImageIndex::XButton);
  // The starting value tells a handler that never ran from one that ran and found the text already
  // cleared.
  QString textAtEvent = "unset";
  fBox->SetOnDeleteTextButtonClick([&](QWidget&) { textAtEvent = fBox->Text(); });
  fBox->DeleteTextButton().click();
  EXPECT_EQ(textAtEvent, "");
  EXPECT_EQ(fBox->DeleteTextButton().ImageIndex(), -1);
}

TEST_F(CustomStyleDropdownFixture, BookmarkSitsLeftOfTheDropDownButtonAndDeleteTextTakesItsPlaceWhenHidden) {
  fBox->SetText("x");
  fBox->SetShowBookmarkButton(true);
  // QRect::right() is left + width - 1, so + 1 gives the first pixel past the edge: a rectangle at
  // 0 that is 300 wide has right() 299. The checks below use the same form to show that neighbours
  // touch without a gap.
  const int comboLeft = fBox->contentsRect().right() + 1 - fBox->ComboButton().width();
  EXPECT_EQ(fBox->BookmarkButton().geometry().right() + 1, comboLeft);
  EXPECT_EQ(fBox->DeleteTextButton().geometry().right() + 1, fBox->BookmarkButton().x());
  EXPECT_LT(fBox->EditField().geometry().right(), fBox->DeleteTextButton().x());
  fBox->BookmarkButton().SetIsBookmark(true);
  EXPECT_EQ(fBox->BookmarkButton().ImageIndex(), ImageIndex::Favorites_black_full);
  qel::testing::SaveDropdownScreenshot(fForm, *fBox, "CustomStyleDropdownBookmark");

  // A dark palette: the white star, and the left button's dark picture.
  fBox->SetShowLeftButton(true);
  fBox->SetLeftButtonImageIndex(ImageIndex::Refresh);
  fBox->SetLeftButtonImageIndexDark(ImageIndex::Refresh + 1);
  EXPECT_EQ(fBox->LeftButton().ImageIndex(), ImageIndex::Refresh);
  QPalette dark = fBox->palette();
  dark.setColor(QPalette::Base, QColor(30, 30, 30));
  dark.setColor(QPalette::Text, Qt::white);
  // Setting the palette must update the pictures at once, as no event loop runs before the checks.
  fBox->setPalette(dark);
  EXPECT_EQ(fBox->BookmarkButton().ImageIndex(), ImageIndex::Favorites_white_full);
  EXPECT_EQ(fBox->LeftButton().ImageIndex(), ImageIndex::Refresh + 1);
  EXPECT_GT(fBox->EditField().x(), fBox->LeftButton().geometry().right());
  qel::testing::SaveDropdownScreenshot(fForm, *fBox, "CustomStyleDropdownDark");
  fBox->setPalette(QPalette());

  fBox->SetShowBookmarkButton(false);
  EXPECT_EQ(fBox->DeleteTextButton().geometry().right() + 1, comboLeft);
  fBox->SetShowDeleteTextButton(false);
  // With both optional buttons hidden the edit reaches almost to the drop-down button, leaving one
  // pixel between them.
  EXPECT_EQ(fBox->EditField().geometry().right() + 1, comboLeft - 1);
}

TEST_F(CustomStyleDropdownFixture, TheFocusLeavingTheBoxClosesTheListAndFiresExit) {
  int exits = 0;
  fBox->SetOnExit([&exits](QWidget&) { ++exits; });
  fBox->ComboButton().click();
  ASSERT_TRUE(ListOpen());
  fOther->setFocus();
  // Lets any work queued by the focus change finish, so that a second exit call would be counted
  // too.
  QApplication::processEvents();
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace qel
