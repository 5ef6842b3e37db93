/*
 * Drives the combo boxes as a user or caller would and checks what they then report. Calls, key
 * strokes and wheel events go in; captions, checked items, indexes, exceptions and the pixels of a
 * grabbed image come out. Tests that depend on painting use grab(), which renders a widget without
 * showing it. Those that depend on focus or on a popup show a real window first and wait until it
 * has reached the state they need.
 */
#include "ui/kit/ComboBoxes.h"

#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>

#include "core/EnumTexts.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

// Returns names in list order and without their group, so two checked items of the same name
// appear as {"c", "c"}. The caller must look at indexes to tell which one is meant.
QStringList CheckListCheckedItems(const TCheckListCombobox& combo) {
  QStringList checked;
  for (int i = 0; i < combo.Items().size(); ++i) {
    if (combo.Checked(i)) checked << combo.Items()[i];
  }
  return checked;
}

TEST(CheckListCombobox, CaptionNamesEachGroupOnceAndATypedCaptionChecksWithinItsGroup) {
  TCheckListCombobox combo;
  // A "//" entry opens a group and takes up an index of its own: the c of G1 is item 3, the c of
  // G2 item 5.
  combo.SetItems({"//G1", "a", "b", "c", "//G2", "c", "d"});
  int changes = 0;
  combo.SetOnChange([&](QObject&) { ++changes; });
  combo.SetChecked(1, true);
  combo.SetChecked(2, true);
  combo.SetChecked(5, true);
  EXPECT_EQ(combo.Text(), "G1: a, b, G2: c");
  EXPECT_EQ(changes, 3);

  struct TCase {
    const char* typed;
    QStringList checked;
  };
  const TCase cases[] = {
      {"G2: c", {"c"}},           // only the c of G2
      {"g1:C", {"c"}},            // case and blanks do not matter
      {"c", {"c", "c"}},          // a name before any group checks it everywhere
      {"G1: a, x, d", {"a"}},     // x names nothing; d lies outside G1
      {"", {}},
  };
  for (const TCase& test : cases) {
    // The cases share one combo, so each typed caption must also clear the checks left by the case
    // before it; the empty one leaves nothing checked.
    combo.SetText(test.typed);
    EXPECT_EQ(CheckListCheckedItems(combo), test.checked) << test.typed;
    EXPECT_EQ(combo.Text(), test.typed) << "the typed caption stays as typed";
  }
  // The typed "G2: c" checked the second c: the caption built from it.
  combo.SetText("G2: c");
  // The name list cannot tell the two c items apart, so their indexes are asked for here.
  EXPECT_TRUE(combo.Checked(5));
  EXPECT_FALSE(combo.Checked(3));
}

TEST(CheckListCombobox, UngroupedItemsComeFirstAndEmptyGroupsAreLeftOut) {
  TCheckListCombobox combo;
  // Docs has an unchecked item only, so its name is missing from the caption. Notes stands before
  // the first "//" entry and is written without a group name.
  combo.SetItems({"Notes", "//Docs", "Letters", "//Media", "Images", "Music"});
  for (int index : {0, 4, 5}) combo.SetChecked(index, true);
  EXPECT_EQ(combo.Text(), "Notes, Media: Images, Music");
}

// Stands in as the parent that receives a wheel event its child has ignored. Accepting the event
// ends its way up the parent chain.
class TWheelCounter final : public QWidget {
 public:
  int wheels = 0;

 protected:
  void wheelEvent(QWheelEvent* event) override {
    ++wheels;
    event->accept();
  }
};

// Sends one notch downwards, an angle delta of -120, at the middle of the widget. sendEvent
// delivers before it returns, so the counters can be read straight afterwards; a wheel event the
// widget ignores is passed on to its parent.
void TurnComboWheel(QWidget& widget) {
  const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
  QWheelEvent wheel(at, widget.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
}

TEST(QelComboBox, AClosedComboHandsTheWheelToItsParentUnlessScrollable) {
  TWheelCounter parent;
  // Owned by the parent, which deletes it at the end of the test.
  auto* combo = new TQelComboBox(&parent);
  combo->addItems({"one", "two", "three"});
  combo->setCurrentIndex(0);
  parent.show();
  TurnComboWheel(*combo);
  EXPECT_EQ(parent.wheels, 1);
  EXPECT_EQ(combo->currentIndex(), 0);

  combo->SetScrollable(true);
  TurnComboWheel(*combo);
  // The count staying at 1 shows that the combo kept the second event for itself and moved from
  // item 0 to item 1.
  EXPECT_EQ(parent.wheels, 1);
  EXPECT_EQ(combo->currentIndex(), 1);
}

TEST(QelComboBox, ValidCharsLetDigitsAndEditingKeysThroughAndReplaceMappedOnes) {
  TQelComboBox combo;
  combo.setEditable(true);
  combo.SetValidChars("0123456789/");
  // The slash is a valid character that gets replaced, while its replacement "-" is not in the
  // valid set. Typing "1a2/3" therefore drops the a, turns the slash into "-" and gives "12-3".
  combo.CharacterReplacementMap().insert('/', "-");
  combo.show();
  combo.lineEdit()->setFocus();
  QTest::keyClicks(combo.lineEdit(), "1a2/3");
  EXPECT_EQ(combo.currentText(), "12-3");
  QTest::keyClick(combo.lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(combo.currentText(), "12-");
  // Codes 8 and 22 are control characters outside the configured set; they must pass as well, or
  // editing by keyboard would be blocked.
  for (QChar ch : {QChar(8), QChar(22), QChar('7')}) EXPECT_TRUE(combo.IsValidChar(ch));
  EXPECT_FALSE(combo.IsValidChar('x'));
  // TransformString applies the same two rules to a whole string: the slash is mapped and the x is
  // dropped.
  EXPECT_EQ(combo.TransformString("4/x5"), "4-5");
}

TEST(QelComboBox, AutoValidateMarksAnEditedTextThatNoItemEquals) {
  TQelComboBox combo;
  combo.addItems({"Alpha", "Beta"});
  combo.SetAutoValidate(true);
  combo.setCurrentIndex(1);
  EXPECT_FALSE(combo.IsInvalid()) << "a drop-down list never changes it";
  combo.setEditable(true);
  // No item is called gamma, so the edit marks the combo. "ALPHA" below clears the mark again,
  // because the comparison with "Alpha" ignores case.
  combo.setEditText("gamma");
  EXPECT_TRUE(combo.IsInvalid());
  combo.setEditText("ALPHA");
  EXPECT_FALSE(combo.IsInvalid());
}

TEST(QelComboBox, AnInvalidNormalComboDrawsARedFrame) {
  TQelComboBox combo;
  combo.resize(120, 26);
  combo.SetIsInvalid(true);
  const QImage image = combo.grab().toImage();
  // In a combo of 120 by 26 pixels, (1, 13) lies on the left edge at half height and (60, 1) on
  // the top edge at half width, both one pixel in from the border.
  EXPECT_EQ(image.pixelColor(1, 13), QColor(Qt::red));
  EXPECT_EQ(image.pixelColor(60, 1), QColor(Qt::red));
}

// The items are added below in another order than declared here, so that list index and ordinal
// differ: Pear gets index 0 but has ordinal 1.
QEL_ENUM(TTestFruit, Apple, Pear, Plum);

TEST(TypedComboBox, KeepsOrdinalsAndAnAbsentValueCountsAsSelectedWhenNothingIs) {
  TTypedComboBox<TTestFruit> combo;
  const auto name = [](TTestFruit fruit) { return QString::number(static_cast<int>(fruit)); };
  EXPECT_EQ(combo.AddTypedItem(TTestFruit::Pear, name), 0);
  EXPECT_EQ(combo.AddTypedItem(TTestFruit::Apple, name), 1);
  combo.setCurrentIndex(-1);
  // Nothing is selected and Plum was never added, and the two count as a match. Pear is in the
  // list, so it does not match an empty selection.
  EXPECT_TRUE(combo.IsSelected(TTestFruit::Plum));
  EXPECT_FALSE(combo.IsSelected(TTestFruit::Pear));
  combo.setCurrentIndex(1);
  EXPECT_TRUE(combo.IsSelected(TTestFruit::Apple));
  EXPECT_EQ(combo.GetTypedItemOrdinalValue(0), 1);
  // Two items allow the indexes 0 and 1; 2 and -1 are the nearest ones outside.
  EXPECT_THROW((void)combo.GetTypedItemOrdinalValue(2), EInvalidArgumentValue);
  EXPECT_THROW((void)combo.GetTypedItemOrdinalValue(-1), EInvalidArgumentValue);
}

TEST(ValueComboBox, TextAndIndexSetBeforeTheFirstPaintShowAfterIt) {
  // Each round needs a fresh combo, since the first paint ends the cached state.
  for (const bool byText : {true, false}) {
    TComboBox<std::string> combo;
    combo.AddTypedItem("first", "1");
    combo.AddTypedItem("second", "2");
    combo.AddTypedItem("third", "3");
    if (byText) {
      // Differs from the caption "second" in case and must still find item 1.
      combo.SetText("SECOND");
    } else {
      combo.SetItemIndex(1);
    }
    EXPECT_TRUE(combo.IsCached());
    EXPECT_EQ(combo.count(), 0) << "no item enters the list before the paint";
    combo.resize(120, 26);
    (void)combo.grab();
    // Grabbing painted the combo: the three cached items moved into the list, and the selection
    // requested earlier took effect on them.
    EXPECT_FALSE(combo.IsCached());
    EXPECT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.GetTypedItem(combo.currentIndex()), "2");
    EXPECT_TRUE(combo.IsSelected("2"));
  }
}

TEST(ValueComboBox, DuplicatesGetAPrefixWithoutDebugLogAndAreRefusedWithIt) {
  TComboBox<int> combo;
  combo.AddTypedItem("x", 1);
  combo.AddTypedItem("x", 2);
  combo.AddTypedItem("x", 3);
  // The prefix is put in front until the caption is unique. For the third "x" both "x" and
  // "DUPLICATE_x" are taken, so it gets the prefix twice.
  EXPECT_EQ(combo.Captions(), QStringList({"x", "DUPLICATE_x", "DUPLICATE_DUPLICATE_x"}));
  EXPECT_EQ(combo.GetIndexOfTypedItem(3), 2);
  // The switch belongs to the whole process, not to this combo, so it is turned off again once the
  // exception has been checked.
  TDebug::SetDebugLogActive(true);
  EXPECT_THROW(combo.AddTypedItem("x", 4), EInvalidArgumentValue);
  TDebug::SetDebugLogActive(false);
  combo.Delete(0);
  // The refused item left nothing behind: three items less the deleted one make two. Those after
  // the deleted one move up, so value 2 is now at index 0.
  EXPECT_EQ(combo.ItemCount(), 2);
  EXPECT_EQ(combo.GetTypedItem(0), 2);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST(QelComboBox, AnInvalidRoundedComboDrawsAThinRedFrame) {
  TQelComboBox combo;
  combo.resize(120, 26);
  combo.SetPanelStyle(TPanelStyle::Rounded);
  combo.SetIsInvalid(true);
  const QImage image = combo.grab().toImage();
  EXPECT_EQ(image.pixelColor(60, 0).red(), 255);
  // Row 1 is where the normal combo shows its red frame; here it must already lie inside the
  // frame.
  EXPECT_NE(image.pixelColor(60, 1), QColor(Qt::red)) << "one pixel wide";
}

TEST(QelComboBox, TabAndShiftTabMoveToTheNeighbours) {
  QWidget form;
  // Creation order sets the tab order, so the combo has to be created between the two line edits.
  // The moves below only keep the widgets from overlapping.
  auto* before = new QLineEdit(&form);
  auto* combo = new TQelComboBox(&form);
  combo->setEditable(true);
  auto* after = new QLineEdit(&form);
  combo->move(0, 30);
  after->move(0, 60);
  form.show();
  form.activateWindow();
  // Without an active window there is no focus widget to send the keys to.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  combo->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);
  combo->setFocus();
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift held.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), before);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST(CheckListCombobox, AltDownInTheCaptionOpensTheListAndEnterClosesIt) {
  QWidget form;
  auto* combo = new TCheckListCombobox(&form);
  combo->SetItems({"Notes", "//Media", "Images", "A rather long item name that widens the list"});
  combo->resize(120, 24);
  form.show();
  QTest::keyClick(&combo->CaptionEdit(), Qt::Key_Down, Qt::AltModifier);
  // The popup may need several passes of the event loop to appear. The test stops here if it does
  // not, because the lines below use it.
  ASSERT_TRUE(qel::testing::ProcessEventsUntil([&] { return combo->Popup()->isVisible(); }));
  EXPECT_GT(combo->Popup()->width(), combo->width()) << "the list is as wide as its longest item";
  QTest::keyClick(combo->Popup(), Qt::Key_Return);
  EXPECT_TRUE(qel::testing::ProcessEventsUntil([&] { return !combo->Popup()->isVisible(); }));
}

}  // namespace
}  // namespace qel
