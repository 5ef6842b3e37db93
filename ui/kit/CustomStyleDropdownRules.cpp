/*
 * Decides what the search box does without touching a widget: callers pass in the state and get
 * back a decision, an index or a set of rectangles. Nothing is kept between calls, so equal input
 * gives equal output and the caller has to carry out the result.
 */
#include "ui/kit/CustomStyleDropdownRules.h"

#include <algorithm>

#include "ui/kit/ResourcesIndices.h"

namespace qel {
namespace {

// The keypad flag is no modifier the user holds.
Qt::KeyboardModifiers DropdownHeldModifiers(const Qt::KeyboardModifiers modifiers) {
  return modifiers & ~Qt::KeypadModifier;
}

}  // namespace

// The decision starts as no action, not swallowed and reported to the owner; a case changes just
// what differs, so a key not listed reaches the edit untouched.
TDropdownKeyDecision DecideDropdownKeyDown(const TDropdownKeyDown& input) {
  const Qt::KeyboardModifiers held = DropdownHeldModifiers(input.Modifiers);
  TDropdownKeyDecision decision;
  switch (input.Key) {
    case Qt::Key_Delete:
      // Not swallowed, so the edit still gets the key and does its own deleting. Modifiers are not
      // looked at.
      decision.Action = TDropdownKeyAction::dkaClearAndClose;
      return decision;
    case Qt::Key_Down:
    case Qt::Key_Up:
      // The edit has no use for Up and Down; unswallowed they would reach
      // the panel, which opens its pop-up on Alt+Down its own way.
      decision.Swallow = true;
      if (held.testFlag(Qt::AltModifier)) {
        decision.Action = input.Key == Qt::Key_Down ? TDropdownKeyAction::dkaToggle : TDropdownKeyAction::dkaClose;
        decision.ReachesOwner = false;
        return decision;
      }
      decision.Action = TDropdownKeyAction::dkaMoveHighlight;
      decision.Step = input.Key == Qt::Key_Down ? 1 : -1;
      return decision;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Keypad Enter arrives with the keypad flag set; comparing the raw modifiers with none would
      // reject it.
      if (held == Qt::NoModifier) decision.Action = TDropdownKeyAction::dkaTakeEntry;
      return decision;
    case Qt::Key_Left:
    case Qt::Key_Right:
      if (!input.PopupVisible && held == Qt::NoModifier && input.WholeTextSelected) {
        decision.Action = TDropdownKeyAction::dkaDeselect;
        decision.Swallow = true;
      }
      return decision;
    default:
      return decision;
  }
}

TDropdownPressAction DecideDropdownKeyPress(const QString& typed, const bool popupVisible, const bool autoSuggest) {
  // Escape over a closed list falls through and is treated like a typed character.
  if (popupVisible && typed == QString(QChar(u'\x1b'))) return TDropdownPressAction::dpaCancel;
  return autoSuggest ? TDropdownPressAction::dpaSuggest : TDropdownPressAction::dpaClose;
}

// The positions form a ring of count + 1 places. With three entries, 2 + 1 = 3 is past the end and
// gives -1, while -1 - 1 = -2 gives 2. With no entries both branches give -1.
int NextDropdownHighlight(const int current, const int count, const int step) {
  const int next = current + step;
  if (next < -1) return count - 1;
  if (next > count - 1) return -1;
  return next;
}

TBookmarkImages BookmarkButtonImages(const bool isBookmark, const bool darkStyle) {
  if (isBookmark) {
    const int image = darkStyle ? ImageIndex::Favorites_white_full : ImageIndex::Favorites_black_full;
    return {image, image};
  }
  // The hot star differs from the normal one here; a bookmarked star above looks the same under
  // the mouse.
  return {ImageIndex::Favorites_grey, darkStyle ? ImageIndex::Favorites_white : ImageIndex::Favorites_black};
}

int LeftButtonImage(const int lightIndex, const int darkIndex, const bool darkStyle) {
  return darkStyle && darkIndex >= 0 ? darkIndex : lightIndex;
}

int DeleteTextButtonImage(const QString& text) { return text.isEmpty() ? -1 : ImageIndex::XButton; }

// Parts that are not shown keep a null rectangle. With a client 300 wide at x 0 and the default
// input, the drop-down button leaves 282, delete-text sits at 260, and the edit runs from 1 to
// 259, 258 wide.
TDropdownLayout LayOutDropdown(const TDropdownLayoutInput& input) {
  const QRect& client = input.Client;
  TDropdownLayout layout;
  // Right-aligned parts, from the right edge inwards.
  int right = client.left() + client.width() - (input.ShowComboButton ? input.ComboButtonWidth : 0);
  if (input.ShowBookmarkButton) {
    layout.BookmarkButton = QRect(right - input.ButtonWidth, client.top(), input.ButtonWidth, client.height());
    right -= input.ButtonWidth;
  }
  if (input.ShowDeleteTextButton) {
    layout.DeleteTextButton = QRect(right - input.ButtonWidth, client.top(), input.ButtonWidth, client.height());
    right -= input.ButtonWidth;
  }
  int left = client.left();
  if (input.ShowLeftButton) {
    layout.LeftButton = QRect(left, client.top(), input.LeftButtonWidth, client.height());
    left += input.LeftButtonWidth + input.LeftButtonGap;
  } else {
    left += input.EditMargin;
  }
  // The margin is taken off even when no button stands to the right.
  const int editRight = right - input.EditMargin;
  layout.Edit = QRect(left, client.top(), std::max(0, editRight - left), client.height());
  return layout;
}

}  // namespace qel
