#pragma once
// The search box's rules as plain functions: what a key in its edit does to
// the drop-down list, how the highlight cycles through the list, which
// pictures its buttons show and where its buttons and edit sit.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/Qt>

#include "core/EnumTexts.h"

namespace qel {

// What a key pressed in the edit does before the edit sees it.
QEL_ENUM(TDropdownKeyAction,
         dkaNone,           // nothing of the drop-down's
         dkaClearAndClose,  // Delete: the list is emptied and closed, the text stays
         dkaToggle,         // Alt+Down: opens the full list, or closes an open one
         dkaClose,          // Alt+Up: closes the list
         dkaMoveHighlight,  // Up or Down: opens a closed list, then moves the highlight by Step
         dkaTakeEntry,      // Enter: the highlighted entry becomes the text, the list closes
         dkaDeselect);      // Left or Right over the whole text: the selection goes, the caret stays

struct TDropdownKeyDown {
  int Key = 0;
  Qt::KeyboardModifiers Modifiers;
  bool PopupVisible = false;
  // The edit's whole text is selected and it is not empty.
  bool WholeTextSelected = false;
};

struct TDropdownKeyDecision {
  TDropdownKeyAction Action = TDropdownKeyAction::dkaNone;
  // dkaMoveHighlight: +1 for Down, -1 for Up.
  int Step = 0;
  // The edit does not see the key (the owner's key handler sees key 0 for
  // a swallowed dkaDeselect).
  bool Swallow = false;
  // The owner's key handler hears of the key.
  bool ReachesOwner = true;
};

[[nodiscard]] TDropdownKeyDecision DecideDropdownKeyDown(const TDropdownKeyDown& input);

// What a typed character (Backspace and Escape included) does to the list.
QEL_ENUM(TDropdownPressAction,
         dpaCancel,   // Escape over an open list: swallowed, the list emptied and closed
         dpaSuggest,  // auto-suggest: the list is filled with the matching entries
         dpaClose);   // the list closes (an entry equal to the text ignoring case lends it its case)

[[nodiscard]] TDropdownPressAction DecideDropdownKeyPress(const QString& typed, bool popupVisible, bool autoSuggest);

// The highlight after Down (+1) or Up (-1) in a list of count entries, -1
// standing for none (the edit's own text): none, first, ..., last, none.
[[nodiscard]] int NextDropdownHighlight(int current, int count, int step);

// The pictures of the bookmark (star) button.
struct TBookmarkImages {
  int Image = -1;
  int HotImage = -1;
  friend bool operator==(const TBookmarkImages&, const TBookmarkImages&) = default;
};
[[nodiscard]] TBookmarkImages BookmarkButtonImages(bool isBookmark, bool darkStyle);

// The left button's picture: the dark one in a dark style when it is set.
[[nodiscard]] int LeftButtonImage(int lightIndex, int darkIndex, bool darkStyle);

// The delete-text button's picture: a cross while there is text, none
// without.
[[nodiscard]] int DeleteTextButtonImage(const QString& text);

// Where the parts of the search box sit inside its client rectangle (device
// pixels). From the right edge: the drop-down button (placed by the panel
// over its right edge), the bookmark button, the delete-text button, then the
// edit filling the rest; the left button at the left edge.
struct TDropdownLayoutInput {
  QRect Client;
  int ButtonWidth = 22;
  int LeftButtonWidth = 22;
  int ComboButtonWidth = 18;
  bool ShowComboButton = true;
  bool ShowBookmarkButton = false;
  bool ShowDeleteTextButton = true;
  bool ShowLeftButton = false;
  // The edit's gap to its neighbours, and to the left button when shown.
  int EditMargin = 1;
  int LeftButtonGap = 5;
};

struct TDropdownLayout {
  QRect Edit;
  QRect LeftButton;
  QRect DeleteTextButton;
  QRect BookmarkButton;
};

[[nodiscard]] TDropdownLayout LayOutDropdown(const TDropdownLayoutInput& input);

}  // namespace qel
