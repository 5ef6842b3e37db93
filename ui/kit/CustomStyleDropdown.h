#pragma once
// The program's search box: a rounded pop-up panel filled by a styled edit,
// with a delete-text button, an optional bookmark (star) button and an
// optional picture button at the left, and a drop-down button that opens the
// list of earlier entries (the search history) below the box, or above it
// where the screen has no room below. With auto-suggest the list narrows, as
// the user types, to the entries that begin with the typed text. The list
// never takes the focus from the edit; Up and Down move its highlight through
// none, the first, ..., the last entry and none again; Enter takes the
// highlighted entry; Escape, Delete and a click outside close it without
// changing the text.
//
// The owner shares the entries with the box, colours the text through the
// edit's mapping and reacts to the events:
//
//   auto* box = new TQelCustomStyleDropdown(form);
//   box->SetItems(history);                      // std::shared_ptr<QStringList>
//   box->SetAutoSuggest(true);
//   box->SetOnClick([](QWidget&) { /* an entry was chosen or Enter pressed */ });
//
// GUI thread only.

#include <functional>
#include <memory>

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "ui/kit/CustomStyleDropdownButton.h"
#include "ui/kit/CustomStyleEdit.h"
#include "ui/kit/ListBoxPopup.h"
#include "ui/kit/PopupPanel.h"

namespace qel {

class TQelCustomStyleDropdown : public TQelPopupPanel<TQelListBoxPopup> {
 public:
  // A key of the edit; setting key to 0 swallows it.
  using TKeyEvent = std::function<void(QWidget& sender, int& key, Qt::KeyboardModifiers shift)>;
  // The entries, shared with the owner.
  using TItems = std::shared_ptr<QStringList>;

  explicit TQelCustomStyleDropdown(QWidget* parent = nullptr);
  ~TQelCustomStyleDropdown() override;
  TQelCustomStyleDropdown(const TQelCustomStyleDropdown&) = delete;
  TQelCustomStyleDropdown& operator=(const TQelCustomStyleDropdown&) = delete;

  [[nodiscard]] TQelCustomStyleEdit& EditField() const noexcept { return *fEdit; }
  [[nodiscard]] TQelBookmarkButton& BookmarkButton() const noexcept { return *fBookmarkButton; }
  [[nodiscard]] TQelCustomStyleDropdownButton& LeftButton() const noexcept { return *fLeftButton; }
  [[nodiscard]] TQelCustomStyleDropdownButton& DeleteTextButton() const noexcept { return *fDeleteTextButton; }

  // The entries; assigning replaces the shared list (null: a new empty one).
  [[nodiscard]] const TItems& Items() const noexcept { return fItems; }
  void SetItems(TItems items);
  // Appends to the entries; the new entry's index.
  int Add(const QString& entry);
  // The list's highlighted entry, -1 for none.
  [[nodiscard]] int ItemIndex() const;
  // The most entries the list shows; 5 at the start.
  [[nodiscard]] int DropDownCount() const noexcept { return fListCount; }
  void SetDropDownCount(int value) noexcept { fListCount = value; }
  // Narrow the list while typing; off at the start.
  [[nodiscard]] bool AutoSuggest() const noexcept { return fAutoSuggest; }
  void SetAutoSuggest(bool value) noexcept { fAutoSuggest = value; }
  // The edit's: select the whole text when it gets the focus by a click,
  // and when the list closes.
  [[nodiscard]] bool AutoSelect() const { return fEdit->AutoSelect(); }
  void SetAutoSelect(bool value) { fEdit->SetAutoSelect(value); }

  // The edit's text; setting it runs the text-change handling.
  [[nodiscard]] QString Text() const;
  void SetText(const QString& value);
  [[nodiscard]] QString TextHint() const;
  void SetTextHint(const QString& value);
  [[nodiscard]] bool TextHintShowFocused() const { return fEdit->TextHintShowFocused(); }
  void SetTextHintShowFocused(bool value) { fEdit->SetTextHintShowFocused(value); }
  [[nodiscard]] int SelStart() const;
  void SetSelStart(int value);
  [[nodiscard]] int SelLength() const;
  void SetSelLength(int value);
  [[nodiscard]] const TStringCustomStyleMappingFunction& CustomStyleMapping() const {
    return fEdit->CustomStyleMapping();
  }
  void SetCustomStyleMapping(TStringCustomStyleMappingFunction mapping);

  [[nodiscard]] bool ShowComboButton() const;
  void SetShowComboButton(bool value);
  [[nodiscard]] bool ShowBookmarkButton() const;
  void SetShowBookmarkButton(bool value);
  [[nodiscard]] bool ShowLeftButton() const;
  void SetShowLeftButton(bool value);
  [[nodiscard]] bool ShowDeleteTextButton() const;
  void SetShowDeleteTextButton(bool value);
  // The left button's picture in a light style, and in a dark one (-1: the
  // light one); -1 at the start.
  [[nodiscard]] int LeftButtonImageIndex() const noexcept { return fLeftButtonImageIndex; }
  void SetLeftButtonImageIndex(int value);
  [[nodiscard]] int LeftButtonImageIndexDark() const noexcept { return fLeftButtonImageIndexDark; }
  void SetLeftButtonImageIndexDark(int value);

  // An entry was taken from the list, or Enter was pressed in the edit.
  void SetOnClick(TNotifyEvent handler) { fOnPopupClick = std::move(handler); }
  // The drop-down button was pressed, before the list is filled: the owner
  // may refresh the entries.
  void SetOnComboButtonClick(TNotifyEvent handler) { fOnComboButtonClick = std::move(handler); }
  void SetOnKeyDown(TKeyEvent handler) { fOnEditKeyDown = std::move(handler); }
  void SetOnKeyUp(TKeyEvent handler) { fOnEditKeyUp = std::move(handler); }
  // After the delete-text button cleared the text.
  void SetOnDeleteTextButtonClick(TNotifyEvent handler) { fOnDeleteTextButtonClick = std::move(handler); }
  void SetOnTextChange(TNotifyEvent handler) { fOnEditTextChange = std::move(handler); }
  void SetOnBookmarkButtonClick(TNotifyEvent handler) { fOnBookmarkButtonClick = std::move(handler); }
  void SetOnLeftButtonClick(TNotifyEvent handler) { fOnLeftButtonClick = std::move(handler); }
  // The focus left the box.
  void SetOnExit(TNotifyEvent handler) { fOnExit = std::move(handler); }
  // After the edit's context menu closed; ignored while the edit has no
  // context menu.
  [[nodiscard]] const TQelCustomStyleEdit::TPopupCloseEvent& OnPopupClose() const noexcept { return fOnPopupClose; }
  void SetOnPopupClose(TQelCustomStyleEdit::TPopupCloseEvent handler);

  // Focuses the edit.
  void SetFocus();
  void SelectAll();
  void CutToClipboard();
  void CopyToClipboard();

  // Opens the list with what it holds (only sizes and places it when it is
  // open already); nothing while the box has no parent.
  void ShowDropDownList();
  // Closes an open list; an entry equal to the text ignoring case lends the
  // text its case.
  void CloseDropDownList();

  // The drop-down button's press: the full list opens, or an open one closes.
  void TogglePopup(QObject* sender) override;
  // The edit takes the box's colour.
  void SetColor(TColor value) override;
  // One line of text with its buttons: a layout gives the box this height
  // (it has no layout of its own that would tell).
  [[nodiscard]] QSize sizeHint() const override;

 protected:
  void PopupShown(QObject* sender) override;
  void PopupHidden(QObject* sender) override;
  // A press on the box itself opens nothing.
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  [[nodiscard]] bool PopupVisible() const;
  [[nodiscard]] QStringList ListEntries() const;
  void FillList(const QStringList& entries);
  void ClearList();
  void SetHighlight(int row);
  void ClosePopup();

  void ComboButtonClick(QWidget& sender);
  void ListBoxClick(QWidget& sender);
  // The edit's key press; true swallows it.
  bool EditKeyDown(QKeyEvent& event);
  bool EditKeyPress(const QKeyEvent& event);
  void EditChange();
  void DeleteTextButtonClick();
  void HandlePopupHide();
  void UpdateButtonLayout();
  void UpdateLeftButtonImage();
  // A press anywhere outside the box and its list closes the list.
  bool CloseOnOutsidePress(QObject* watched, const QEvent& event);
  void FocusChanged(QWidget* old, QWidget* now);

  TQelCustomStyleEdit* fEdit;                        // a child
  TQelBookmarkButton* fBookmarkButton;               // a child
  TQelCustomStyleDropdownButton* fLeftButton;        // a child
  TQelCustomStyleDropdownButton* fDeleteTextButton;  // a child
  QObject* fPressWatch;                              // a child; watches the application while the list is open
  int fLeftButtonImageIndex = -1;
  int fLeftButtonImageIndexDark = -1;
  TNotifyEvent fOnPopupClick;
  TNotifyEvent fOnComboButtonClick;
  TKeyEvent fOnEditKeyDown;
  TKeyEvent fOnEditKeyUp;
  TNotifyEvent fOnDeleteTextButtonClick;
  TNotifyEvent fOnEditTextChange;
  TNotifyEvent fOnBookmarkButtonClick;
  TNotifyEvent fOnLeftButtonClick;
  TNotifyEvent fOnExit;
  TQelCustomStyleEdit::TPopupCloseEvent fOnPopupClose;
  bool fAutoSuggest = false;
  TItems fItems;
  int fListCount = 5;
  // A typed key is being handled: a list closed by it leaves the edit's
  // selection alone, or the key would replace the whole text.
  bool fKeepSelection = false;
  bool fWatchingPresses = false;
  bool fDestroying = false;
  QMetaObject::Connection fFocusConnection;
};

}  // namespace qel
