/*
 * Checks the search box rules as pure functions, so no widget or application object is created.
 * The key and layout tests run tables of named cases through one loop, and the name is streamed
 * into a failed expectation to show which row broke. The highlight test instead feeds each result
 * into the next call, and the picture test compares single calls.
 */
#include "ui/kit/CustomStyleDropdownRules.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/kit/ResourcesIndices.h"

namespace qel {
namespace {

using A = TDropdownKeyAction;

// The rows cover the listed keys plus a letter for the default branch, and the near misses that
// must do nothing: Enter with Shift or Ctrl, and Left with the list open, without the full
// selection or with Shift.
TEST(CustomStyleDropdownRules, KeyDownInTheEdit) {
  struct TCase {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    // The two flags are neighbours of the same type, so swapping them in a row still compiles and
    // silently tests another case.
    bool PopupVisible;
    bool WholeTextSelected;
    A Action;
    int Step;
    bool Swallow;
    bool ReachesOwner;
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const TCase cases[] = {
      {"Delete empties and closes the list", Qt::Key_Delete, none, true, false, A::dkaClearAndClose, 0, false, true},
      {"Down moves on", Qt::Key_Down, none, false, false, A::dkaMoveHighlight, 1, true, true},
      {"Up moves back", Qt::Key_Up, none, true, false, A::dkaMoveHighlight, -1, true, true},
      {"Shift+Down moves on too", Qt::Key_Down, Qt::ShiftModifier, true, false, A::dkaMoveHighlight, 1, true, true},
      {"Alt+Down toggles, unheard by the owner", Qt::Key_Down, Qt::AltModifier, false, false, A::dkaToggle, 0, true,
       false},
      {"Alt+Up closes, unheard by the owner", Qt::Key_Up, Qt::AltModifier, true, false, A::dkaClose, 0, true, false},
      {"Enter takes the entry", Qt::Key_Return, none, false, false, A::dkaTakeEntry, 0, false, true},
      {"keypad Enter takes the entry", Qt::Key_Enter, Qt::KeypadModifier, true, false, A::dkaTakeEntry, 0, false, true},
      {"Shift+Enter is no choice", Qt::Key_Return, Qt::ShiftModifier, true, false, A::dkaNone, 0, false, true},
      {"Ctrl+Enter is no choice", Qt::Key_Return, Qt::ControlModifier, true, false, A::dkaNone, 0, false, true},
      {"Left over the whole text deselects", Qt::Key_Left, none, false, true, A::dkaDeselect, 0, true, true},
      {"Right over the whole text deselects", Qt::Key_Right, none, false, true, A::dkaDeselect, 0, true, true},
      {"Left with the list open is the edit's", Qt::Key_Left, none, true, true, A::dkaNone, 0, false, true},
      {"Left without the whole text selected", Qt::Key_Left, none, false, false, A::dkaNone, 0, false, true},
      {"Shift+Left over the whole text", Qt::Key_Left, Qt::ShiftModifier, false, true, A::dkaNone, 0, false, true},
      {"a letter", Qt::Key_A, none, true, false, A::dkaNone, 0, false, true},
  };
  for (const TCase& c : cases) {
    // The braces fill TDropdownKeyDown by position: key, modifiers, list visible, whole text
    // selected. Reordering that struct's fields changes what is passed here.
    const TDropdownKeyDecision decision =
        DecideDropdownKeyDown({c.Key, c.Modifiers, c.PopupVisible, c.WholeTextSelected});
    EXPECT_EQ(decision.Action, c.Action) << c.Name;
    EXPECT_EQ(decision.Step, c.Step) << c.Name;
    EXPECT_EQ(decision.Swallow, c.Swallow) << c.Name;
    EXPECT_EQ(decision.ReachesOwner, c.ReachesOwner) << c.Name;
  }
}

// Escape appears with the list open and closed, because only the open list turns it into a cancel.
// The open case is tried with both auto-suggest settings to show that cancel wins over suggest.
TEST(CustomStyleDropdownRules, KeyPressInTheEdit) {
  using P = TDropdownPressAction;
  const QString escape(QChar(u'\x1b'));
  struct TCase {
    const char* Name;
    QString Typed;
    bool PopupVisible;
    bool AutoSuggest;
    P Expected;
  };
  const TCase cases[] = {
      {"Escape over an open list cancels", escape, true, false, P::dpaCancel},
      {"Escape over an open list cancels with auto-suggest", escape, true, true, P::dpaCancel},
      {"Escape with the list closed is an ordinary key", escape, false, true, P::dpaSuggest},
      {"a letter with auto-suggest", "a", true, true, P::dpaSuggest},
      {"Backspace with auto-suggest", "\b", false, true, P::dpaSuggest},
      {"a letter without auto-suggest closes", "a", true, false, P::dpaClose},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(DecideDropdownKeyPress(c.Typed, c.PopupVisible, c.AutoSuggest), c.Expected) << c.Name;
}

TEST(CustomStyleDropdownRules, HighlightCyclesThroughNoneFirstToLastAndNone) {
  // Down from none over three entries, and Up back.
  int highlight = -1;
  std::vector<int> downs;
  // The assignment inside push_back carries the highlight into the next step. Three entries and
  // none make four positions, so the fifth step shows that the cycle starts again.
  for (int i = 0; i < 5; ++i) downs.push_back(highlight = NextDropdownHighlight(highlight, 3, 1));
  EXPECT_EQ(downs, (std::vector<int>{0, 1, 2, -1, 0}));
  std::vector<int> ups;
  // Set explicitly so that the upward run does not depend on where the downward one ended.
  highlight = 0;
  for (int i = 0; i < 5; ++i) ups.push_back(highlight = NextDropdownHighlight(highlight, 3, -1));
  EXPECT_EQ(ups, (std::vector<int>{-1, 2, 1, 0, -1}));
  // An empty list has nothing to highlight either way.
  EXPECT_EQ(NextDropdownHighlight(-1, 0, 1), -1);
  // -1 - 1 = -2 takes the wrap to the last entry, which is count - 1 = -1 in an empty list, so
  // none stays none.
  EXPECT_EQ(NextDropdownHighlight(-1, 0, -1), -1);
}

// The defaulted comparison of TBookmarkImages checks the normal and the hot picture together.
TEST(CustomStyleDropdownRules, ButtonPictures) {
  EXPECT_EQ(BookmarkButtonImages(false, false),
            (TBookmarkImages{ImageIndex::Favorites_grey, ImageIndex::Favorites_black}));
  EXPECT_EQ(BookmarkButtonImages(false, true),
            (TBookmarkImages{ImageIndex::Favorites_grey, ImageIndex::Favorites_white}));
  EXPECT_EQ(BookmarkButtonImages(true, false),
            (TBookmarkImages{ImageIndex::Favorites_black_full, ImageIndex::Favorites_black_full}));
  EXPECT_EQ(BookmarkButtonImages(true, true),
            (TBookmarkImages{ImageIndex::Favorites_white_full, ImageIndex::Favorites_white_full}));

  // 7 and 9 are arbitrary but different, so the result tells which argument was returned. An unset
  // dark index falls back to the light one, even if that is -1 too.
  EXPECT_EQ(LeftButtonImage(7, 9, true), 9);
  EXPECT_EQ(LeftButtonImage(7, 9, false), 7);
  EXPECT_EQ(LeftButtonImage(7, -1, true), 7);
  EXPECT_EQ(LeftButtonImage(-1, -1, true), -1);

  EXPECT_EQ(DeleteTextButtonImage("x"), ImageIndex::XButton);
  EXPECT_EQ(DeleteTextButtonImage(""), -1);
}

TEST(CustomStyleDropdownRules, ButtonsSitRightToLeftBeforeTheDropDownButton) {
  // The client starts at 1, 1 rather than at the origin, so a layout that forgot to add the
  // client's left or top would fail.
  const QRect client(1, 1, 300, 22);  // right edge at x 301 (exclusive)
  struct TCase {
    const char* Name;
    bool Combo, Bookmark, Delete, Left;
    QRect Edit, LeftButton, DeleteText, BookmarkButton;
  };
  // Expected rectangles are written as sums of the part widths: 18 for the drop-down button, 22
  // for a button, 44 for two. In the first row the bookmark button starts at 301 - 18 - 22 = 261,
  // delete-text at 239, and the edit is 236 wide from x 2. An empty QRect stands for a part that
  // is not shown.
  const TCase cases[] = {
      {"bookmark left of the drop-down button, delete-text left of it", true, true, true, false,
       QRect(2, 1, 300 - 18 - 44 - 2, 22), QRect(), QRect(301 - 18 - 44, 1, 22, 22), QRect(301 - 18 - 22, 1, 22, 22)},
      {"bookmark hidden: delete-text takes its place", true, false, true, false, QRect(2, 1, 300 - 18 - 22 - 2, 22),
       QRect(), QRect(301 - 18 - 22, 1, 22, 22), QRect()},
      {"no drop-down button: the buttons reach the edge", false, true, true, false, QRect(2, 1, 300 - 44 - 2, 22),
       QRect(), QRect(301 - 44, 1, 22, 22), QRect(301 - 22, 1, 22, 22)},
      {"only the drop-down button: the edit stops before it", true, false, false, false, QRect(2, 1, 300 - 18 - 2, 22),
       QRect(), QRect(), QRect()},
      {"the left button pushes the edit right", true, false, true, true,
       QRect(1 + 24 + 5, 1, 301 - 18 - 22 - 1 - 30, 22), QRect(1, 1, 24, 22), QRect(301 - 18 - 22, 1, 22, 22), QRect()},
  };
  for (const TCase& c : cases) {
    TDropdownLayoutInput input;
    input.Client = client;
    // Differs from the default button width of 22, so mixing up the two widths would show in the
    // row with the left button. There the edit starts at 1 + 24 + 5 = 30 and is 230 wide.
    input.LeftButtonWidth = 24;
    input.ShowComboButton = c.Combo;
    input.ShowBookmarkButton = c.Bookmark;
    input.ShowDeleteTextButton = c.Delete;
    input.ShowLeftButton = c.Left;
    const TDropdownLayout layout = LayOutDropdown(input);
    EXPECT_EQ(layout.Edit, c.Edit) << c.Name;
    EXPECT_EQ(layout.LeftButton, c.LeftButton) << c.Name;
    EXPECT_EQ(layout.DeleteTextButton, c.DeleteText) << c.Name;
    EXPECT_EQ(layout.BookmarkButton, c.BookmarkButton) << c.Name;
  }
  // A box too narrow for its buttons leaves the edit empty, never negative.
  TDropdownLayoutInput narrow;
  // Of the 30 pixels, the drop-down button and two buttons of 22 take 62, leaving the right limit
  // at -32. Less the margin that is -33, and from the edit's left at 1 the width would be -34,
  // which is raised to 0.
  narrow.Client = QRect(0, 0, 30, 20);
  narrow.ShowBookmarkButton = true;
  EXPECT_EQ(LayOutDropdown(narrow).Edit.width(), 0);
}

}  // namespace
}  // namespace qel
