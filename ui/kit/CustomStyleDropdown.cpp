/*
 * Runs an edit box with a drop-down list, buttons inside it and suggestions while typing. Keys for
 * the edit pass through eventFilter: EditKeyDown handles them first, and EditKeyPress sees what it
 * let through and refills the list before the edit has changed. The change then reaches
 * EditChange, which highlights the matching row. Opening by button or by typing fills the list
 * before ShowDropDownList sizes it. Hiding comes back through PopupHidden, which lays out the
 * buttons again and may select the text; fKeepSelection holds that selection back while typing
 * closes the list.
 */
#include "ui/kit/CustomStyleDropdown.h"

#include <utility>

#include <QtCore/QScopedValueRollback>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include "ui/kit/AutoSuggest.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/CustomStyleDropdownRules.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/PanelGeometry.h"

namespace qel {
namespace {

constexpr int kDropdownButtonWidth = 23;
constexpr int kDropdownWidth = 200;
constexpr int kDropdownHeight = 24;

// Hands every event of the application to a handler; true swallows it.
class TDropdownPressWatch final : public QObject {
 public:
  // Installed on the application only while the list is open. The box's own eventFilter serves the
  // edit and the list's viewport, so the two streams of events stay apart.
  TDropdownPressWatch(QObject* parent, std::function<bool(QObject*, QEvent*)> handler)
      : QObject(parent), fHandler(std::move(handler)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override { return fHandler(watched, event); }

 private:
  std::function<bool(QObject*, QEvent*)> fHandler;
};

// The character a key press types into the edit, as the auto-suggest sees
// it: Backspace and Escape included; none for Delete, Tab and keys that type
// nothing.
QString DropdownTypedText(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return QString(kAutoSuggestBackspace);
    case Qt::Key_Escape:
      return QString(QChar(u'\x1b'));
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return {};
    default:
      return event.text();
  }
}

// True for the widget itself and for what lies inside it in the same window: isAncestorOf stops at
// a window border, so a list in a window of its own needs its own test. False for null and for
// objects that are not widgets.
bool DropdownContains(const QWidget& outer, const QObject* watched) {
  const auto* const widget = qobject_cast<const QWidget*>(watched);
  return widget != nullptr && (widget == &outer || outer.isAncestorOf(widget));
}

}  // namespace

// The order matters: SetPopup comes before anything that reads Popup(), such as EditChange, and
// the buttons must exist before UpdateButtonLayout places them.
TQelCustomStyleDropdown::TQelCustomStyleDropdown(QWidget* parent)
    : TQelPopupPanel<TQelListBoxPopup>(parent),
      fEdit(new TQelCustomStyleEdit(this)),
      fBookmarkButton(new TQelBookmarkButton(this)),
      fLeftButton(new TQelCustomStyleDropdownButton(this)),
      fDeleteTextButton(new TQelCustomStyleDropdownButton(this)),
      fPressWatch(new TDropdownPressWatch(
          this, [this](QObject* watched, QEvent* event) { return CloseOnOutsidePress(watched, *event); })),
      fItems(std::make_shared<QStringList>()) {
  resize(kDropdownWidth, kDropdownHeight);
  fEdit->setFrame(false);
  // The box's focus is the edit's.
  setFocusProxy(fEdit);
  fEdit->installEventFilter(this);
  connect(fEdit, &QLineEdit::textChanged, this, [this] { EditChange(); });

  connect(fDeleteTextButton, &QToolButton::clicked, this, [this] { DeleteTextButtonClick(); });
  connect(fBookmarkButton, &QToolButton::clicked, this, [this] {
    if (fOnBookmarkButtonClick) fOnBookmarkButtonClick(*fBookmarkButton);
  });
  connect(fLeftButton, &QToolButton::clicked, this, [this] {
    if (fOnLeftButtonClick) fOnLeftButtonClick(*fLeftButton);
  });
  fBookmarkButton->hide();
  fLeftButton->hide();
  fLeftButton->SetLargeImages(true);

  auto* const popup = new TQelListBoxPopup(this);
  SetPopup(popup);
  popup->FocussableControls().emplace_back(fEdit);
  popup->Dropdown().viewport()->installEventFilter(this);
  // The list takes the height the box gives it, also below the list's own
  // minimum: a list above the box must end where the box begins.
  popup->Dropdown().setMinimumHeight(1);
  fFocusConnection =
      connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) { FocusChanged(old, now); });
  EditChange();
  UpdateButtonLayout();
}

// Cuts the routes back into the box before its members go. The application outlives the box, and a
// focus change or mouse press during the teardown would otherwise run handlers of a half destroyed
// object. The list is deleted here, while the members its hiding touches still exist.
TQelCustomStyleDropdown::~TQelCustomStyleDropdown() {
  // The list hiding while it is destroyed reaches no handler.
  fDestroying = true;
  disconnect(fFocusConnection);
  if (fWatchingPresses) qApp->removeEventFilter(fPressWatch);
  fEdit->removeEventFilter(this);
  if (TQelListBoxPopup* const popup = Popup(); popup != nullptr) {
    popup->Dropdown().viewport()->removeEventFilter(this);
    delete popup;
  }
}

// --- Properties ---

void TQelCustomStyleDropdown::SetItems(TItems items) {
  // The list is shared with the caller, so Add also appends to the caller's list. Null gives a new
  // empty list, so that Add and the fills can use fItems unchecked.
  fItems = items != nullptr ? std::move(items) : std::make_shared<QStringList>();
}

int TQelCustomStyleDropdown::Add(const QString& entry) {
  fItems->append(entry);
  return static_cast<int>(fItems->size()) - 1;
}

int TQelCustomStyleDropdown::ItemIndex() const { return Popup()->Dropdown().currentRow(); }

QString TQelCustomStyleDropdown::Text() const { return fEdit->text(); }

void TQelCustomStyleDropdown::SetText(const QString& value) { fEdit->setText(value); }

QString TQelCustomStyleDropdown::TextHint() const { return fEdit->placeholderText(); }

void TQelCustomStyleDropdown::SetTextHint(const QString& value) { fEdit->setPlaceholderText(value); }

int TQelCustomStyleDropdown::SelStart() const {
  return fEdit->hasSelectedText() ? fEdit->selectionStart() : fEdit->cursorPosition();
}

void TQelCustomStyleDropdown::SetSelStart(const int value) { fEdit->setCursorPosition(value); }

int TQelCustomStyleDropdown::SelLength() const { return fEdit->selectionLength(); }

void TQelCustomStyleDropdown::SetSelLength(const int value) {
  // Read before the selection changes, as both branches count from it: with SelStart 2 a value of
  // 3 selects characters 2 to 4, and 0 or less places the caret at 2.
  const int start = SelStart();
  if (value <= 0) {
    fEdit->setCursorPosition(start);
  } else {
    fEdit->setSelection(start, value);
  }
}

void TQelCustomStyleDropdown::SetCustomStyleMapping(TStringCustomStyleMappingFunction mapping) {
  fEdit->SetCustomStyleMapping(std::move(mapping));
  fEdit->update();
}

// isHidden tells whether the button itself was hidden; isVisible would also answer false while the
// box's window is not shown, and the layout would then leave the button out.
bool TQelCustomStyleDropdown::ShowComboButton() const { return !ComboButton().isHidden(); }

void TQelCustomStyleDropdown::SetShowComboButton(const bool value) {
  ComboButton().setVisible(value);
  UpdateButtonLayout();
}

bool TQelCustomStyleDropdown::ShowBookmarkButton() const { return !fBookmarkButton->isHidden(); }

void TQelCustomStyleDropdown::SetShowBookmarkButton(const bool value) {
  fBookmarkButton->setVisible(value);
  UpdateButtonLayout();
}

bool TQelCustomStyleDropdown::ShowLeftButton() const { return !fLeftButton->isHidden(); }

void TQelCustomStyleDropdown::SetShowLeftButton(const bool value) {
  fLeftButton->setVisible(value);
  UpdateButtonLayout();
}

bool TQelCustomStyleDropdown::ShowDeleteTextButton() const { return !fDeleteTextButton->isHidden(); }

void TQelCustomStyleDropdown::SetShowDeleteTextButton(const bool value) {
  fDeleteTextButton->setVisible(value);
  UpdateButtonLayout();
}

void TQelCustomStyleDropdown::SetLeftButtonImageIndex(const int value) {
  fLeftButtonImageIndex = value;
  UpdateLeftButtonImage();
}

void TQelCustomStyleDropdown::SetLeftButtonImageIndexDark(const int value) {
  fLeftButtonImageIndexDark = value;
  UpdateLeftButtonImage();
}

void TQelCustomStyleDropdown::SetOnPopupClose(TQelCustomStyleEdit::TPopupCloseEvent handler) {
  // With the edit's context menu switched off the new handler is not taken and the earlier one
  // stays in place.
  if (fEdit->contextMenuPolicy() == Qt::NoContextMenu) return;
  fOnPopupClose = handler;
  fEdit->SetOnPopupClose(std::move(handler));
}

void TQelCustomStyleDropdown::SetFocus() { TrySetFocus(fEdit); }

void TQelCustomStyleDropdown::SelectAll() { fEdit->selectAll(); }

void TQelCustomStyleDropdown::CutToClipboard() { fEdit->cut(); }

void TQelCustomStyleDropdown::CopyToClipboard() { fEdit->copy(); }

void TQelCustomStyleDropdown::SetColor(const TColor value) {
  TQelPopupPanel<TQelListBoxPopup>::SetColor(value);
  QPalette palette = fEdit->palette();
  // A system colour as the box's own palette shows it.
  palette.setColor(QPalette::Base, ToQColor(SystemColorFromPalette(value, this->palette())));
  fEdit->setPalette(palette);
  fEdit->update();
}

// --- The list ---

bool TQelCustomStyleDropdown::PopupVisible() const { return Popup()->isVisible(); }

QStringList TQelCustomStyleDropdown::ListEntries() const {
  const QListWidget& list = Popup()->Dropdown();
  QStringList entries;
  for (int row = 0; row < list.count(); ++row) entries.append(list.item(row)->text());
  return entries;
}

void TQelCustomStyleDropdown::FillList(const QStringList& entries) {
  QListWidget& list = Popup()->Dropdown();
  list.clear();
  list.addItems(entries);
  SetHighlight(-1);
}

void TQelCustomStyleDropdown::ClearList() { Popup()->Dropdown().clear(); }

void TQelCustomStyleDropdown::SetHighlight(const int row) {
  QListWidget& list = Popup()->Dropdown();
  // A row outside the list, such as 3 of 3 entries or -1 for no match, clears the highlight.
  if (row < 0 || row >= list.count()) {
    list.setCurrentRow(-1);
    list.clearSelection();
  } else {
    list.setCurrentRow(row);
  }
}

void TQelCustomStyleDropdown::ClosePopup() {
  if (PopupVisible()) Popup()->close();
}

// Sizes the list from its present entries, so it must be filled first. A call while it is open
// moves and resizes it and leaves the focus alone.
void TQelCustomStyleDropdown::ShowDropDownList() {
  if (parentWidget() == nullptr) return;
  TQelListBoxPopup& popup = *Popup();
  QListWidget& list = popup.Dropdown();
  // Three rows of 16 pixels and an edit of 22 make a list 16 * 4 + 22 = 86 pixels high. An empty
  // list has no row to measure, so the font's line height is used.
  const int rowHeight = list.count() > 0 ? list.sizeHintForRow(0) : list.fontMetrics().height();
  // One spare row below the entries.
  const int height = rowHeight * (list.count() + 1) + fEdit->height();
  const int width = this->width() - (ShowComboButton() ? ComboButton().width() : 0);
  const QRect monitor = MonitorBounds();
  // Placed again also while open: a list above the box keeps its bottom at
  // the box when its height changes.
  const QPoint position =
      PopupPosition(QRect(mapToGlobal(QPoint(0, 0)), size()), height, monitor.top(), monitor.height());
  popup.setGeometry(QRect(position, QSize(width, height)));
  if (popup.isVisible()) return;
  popup.show();
  popup.raise();
  TrySetFocus(fEdit);
}

// Closes the list and lends the text the case of a matching entry, "readme" becoming "ReadMe", so
// the list must still hold its entries. ClosePopup closes without touching the text.
void TQelCustomStyleDropdown::CloseDropDownList() {
  if (!PopupVisible()) return;
  const QString text = fEdit->text();
  const QStringList entries = ListEntries();
  if (const int index = IndexOfIgnoringCase(entries, text); index >= 0 && entries[index] != text) {
    // The entry's case wins; the caret and selection stay where they were.
    const int cursor = fEdit->cursorPosition();
    const int selectionStart = fEdit->selectionStart();
    const int selectionLength = fEdit->selectionLength();
    fEdit->setText(entries[index]);
    // setText moved the caret to the end and dropped the selection. The old positions are put back
    // only in a text of the same length.
    if (fEdit->text().size() == text.size()) {
      if (selectionLength <= 0) {
        fEdit->setCursorPosition(cursor);
      } else if (cursor == selectionStart) {
        // The caret stood at the left end, so the selection is made backwards: start 1 and length
        // 2 give setSelection(3, -2), which leaves the caret at 1.
        fEdit->setSelection(selectionStart + selectionLength, -selectionLength);
      } else {
        fEdit->setSelection(selectionStart, selectionLength);
      }
    }
  }
  ClosePopup();
}

void TQelCustomStyleDropdown::TogglePopup(QObject* sender) {
  QWidget* const widget = sender == &ComboButton() ? static_cast<QWidget*>(&ComboButton()) : this;
  ComboButtonClick(*widget);
}

// Refills the list from fItems and toggles it. The refill comes after the owner's handler, so
// entries the handler has just changed are the ones shown.
void TQelCustomStyleDropdown::ComboButtonClick(QWidget& sender) {
  ClearList();
  // The owner may refresh the entries now.
  if (fOnComboButtonClick) fOnComboButtonClick(sender);
  FillList(FirstEntries(*fItems, fListCount));
  if (Popup()->Dropdown().count() == 0) {
    // Nothing to show: an open list does not stay open empty.
    ClosePopup();
  } else if (PopupVisible()) {
    ClosePopup();
  } else {
    ShowDropDownList();
  }
}

// Takes the highlighted entry, for a mouse click as well as for the key that accepts it. setText
// runs EditChange before the list closes, and fOnPopupClick is called even when no row was
// highlighted.
void TQelCustomStyleDropdown::ListBoxClick(QWidget& sender) {
  const QListWidget& list = Popup()->Dropdown();
  if (const int row = list.currentRow(); row >= 0 && row < list.count()) {
    fEdit->setText(list.item(row)->text());
    fEdit->end(false);
  }
  ClosePopup();
  if (fOnPopupClick) fOnPopupClick(sender);
}

// --- The edit ---

bool TQelCustomStyleDropdown::EditKeyDown(QKeyEvent& event) {
  int key = event.key();
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  const bool wholeTextSelected = !fEdit->text().isEmpty() && fEdit->selectedText() == fEdit->text();
  const TDropdownKeyDecision decision = DecideDropdownKeyDown({key, modifiers, PopupVisible(), wholeTextSelected});
  switch (decision.Action) {
    case TDropdownKeyAction::dkaNone:
      break;
    case TDropdownKeyAction::dkaClearAndClose: {
      // The list is emptied first, so closing it lends the text no case.
      const QScopedValueRollback keep(fKeepSelection, true);
      ClearList();
      CloseDropDownList();
      break;
    }
    case TDropdownKeyAction::dkaToggle:
      if (PopupVisible()) {
        ClosePopup();
      } else {
        ComboButtonClick(*this);
      }
      break;
    case TDropdownKeyAction::dkaClose:
      ClosePopup();
      break;
    case TDropdownKeyAction::dkaMoveHighlight:
      if (!PopupVisible()) ComboButtonClick(*this);
      // Opening the list has reset the highlight, so ItemIndex is read after it.
      SetHighlight(NextDropdownHighlight(ItemIndex(), Popup()->Dropdown().count(), decision.Step));
      break;
    case TDropdownKeyAction::dkaTakeEntry:
      ListBoxClick(*fEdit);
      break;
    case TDropdownKeyAction::dkaDeselect:
      // The caret stays at the start of the selection.
      fEdit->setCursorPosition(fEdit->selectionStart());
      // A zero key counts as handled, so the edit does not get it.
      key = 0;
      break;
  }
  if (decision.ReachesOwner && fOnEditKeyDown) fOnEditKeyDown(*fEdit, key, modifiers);
  return decision.Swallow || key == 0;
}

// Runs before the edit applies the key, so the new text has to be worked out from the old text,
// the selection and the typed character. True keeps the key from the edit.
bool TQelCustomStyleDropdown::EditKeyPress(const QKeyEvent& event) {
  if (fEdit->isReadOnly()) return false;
  const QString typed = DropdownTypedText(event);
  if (typed.isEmpty()) return false;
  // Closing the list may select the whole text (see HandlePopupHide), and the key still on its way
  // to the edit would then replace all of it.
  const QScopedValueRollback keep(fKeepSelection, true);
  switch (DecideDropdownKeyPress(typed, PopupVisible(), fAutoSuggest)) {
    case TDropdownPressAction::dpaCancel:
      ClearList();
      CloseDropDownList();
      return true;
    case TDropdownPressAction::dpaSuggest: {
      const int start = fEdit->hasSelectedText() ? fEdit->selectionStart() : fEdit->cursorPosition();
      const QString newText = AutoSuggestText(fEdit->text(), start, fEdit->selectionLength(), typed);
      FillList(AutoSuggestEntries(*fItems, newText, fListCount));
      if (Popup()->Dropdown().count() > 0) {
        ShowDropDownList();
      } else {
        CloseDropDownList();
      }
      return false;
    }
    case TDropdownPressAction::dpaClose:
      CloseDropDownList();
      return false;
  }
  return false;
}

// Runs on a change of the text, typed or set in code. The highlight follows the matching entry, or
// is cleared without one. The button's image is chosen after the owner's handler, so it fits a
// text which that handler has changed.
void TQelCustomStyleDropdown::EditChange() {
  SetHighlight(IndexOfIgnoringCase(ListEntries(), fEdit->text()));
  if (fOnEditTextChange) fOnEditTextChange(*fEdit);
  fDeleteTextButton->SetImageIndex(DeleteTextButtonImage(fEdit->text()));
}

void TQelCustomStyleDropdown::DeleteTextButtonClick() {
  fEdit->clear();
  if (fOnDeleteTextButtonClick) fOnDeleteTextButtonClick(*fDeleteTextButton);
}

// --- Pop-up, layout, colours ---

void TQelCustomStyleDropdown::PopupShown(QObject* sender) {
  TQelPopupPanel<TQelListBoxPopup>::PopupShown(sender);
  // The flag keeps the filter installed once however often the list reports being shown. It comes
  // off on hiding, as it sees every event of the application.
  if (!fWatchingPresses) {
    qApp->installEventFilter(fPressWatch);
    fWatchingPresses = true;
  }
}

void TQelCustomStyleDropdown::PopupHidden(QObject* sender) {
  if (fWatchingPresses) {
    qApp->removeEventFilter(fPressWatch);
    fWatchingPresses = false;
  }
  TQelPopupPanel<TQelListBoxPopup>::PopupHidden(sender);
  if (!fDestroying) HandlePopupHide();
}

void TQelCustomStyleDropdown::HandlePopupHide() {
  UpdateButtonLayout();
  if (fEdit->AutoSelect() && !fKeepSelection) fEdit->selectAll();
}

// Closes the list without swallowing the press, so the widget clicked still gets it. Qt delivers a
// press to the native window object first, which is no widget; it is passed over, or a press
// inside the list would close it.
bool TQelCustomStyleDropdown::CloseOnOutsidePress(QObject* watched, const QEvent& event) {
  if (event.type() != QEvent::MouseButtonPress && event.type() != QEvent::NonClientAreaMouseButtonPress) return false;
  if (!watched->isWidgetType() || DropdownContains(*this, watched) || DropdownContains(*Popup(), watched)) return false;
  ClosePopup();
  return false;
}

// Leaving means from inside the box to outside it; moves between the edit and its buttons do not
// count. A null `now`, as when the application loses the focus, counts as outside.
void TQelCustomStyleDropdown::FocusChanged(QWidget* old, QWidget* now) {
  if (fOnExit && DropdownContains(*this, old) && !DropdownContains(*this, now)) fOnExit(*this);
}

// Needed after a change of size or of a button's visibility. At 144 PPI the button width 23
// becomes 34 (34.5 to even) and the gap 5 becomes 8 (7.5 to even). Hidden buttons keep their old
// geometry.
void TQelCustomStyleDropdown::UpdateButtonLayout() {
  TDropdownLayoutInput input;
  input.Client = contentsRect();
  input.ButtonWidth = ScaleValue(*this, kDropdownButtonWidth);
  input.LeftButtonWidth = ScaleValue(*this, kDropdownButtonWidth);
  input.ComboButtonWidth = ComboButton().width();
  input.ShowComboButton = ShowComboButton();
  input.ShowBookmarkButton = ShowBookmarkButton();
  input.ShowDeleteTextButton = ShowDeleteTextButton();
  input.ShowLeftButton = ShowLeftButton();
  input.EditMargin = ScaleValue(*this, 1);
  input.LeftButtonGap = ScaleValue(*this, 5);
  const TDropdownLayout layout = LayOutDropdown(input);
  fEdit->setGeometry(layout.Edit);
  if (input.ShowLeftButton) fLeftButton->setGeometry(layout.LeftButton);
  if (input.ShowDeleteTextButton) fDeleteTextButton->setGeometry(layout.DeleteTextButton);
  if (input.ShowBookmarkButton) fBookmarkButton->setGeometry(layout.BookmarkButton);
  // The drop-down button stays on top of the edge it is drawn over.
  ComboButton().raise();
}

void TQelCustomStyleDropdown::UpdateLeftButtonImage() {
  fLeftButton->SetImageIndex(
      LeftButtonImage(fLeftButtonImageIndex, fLeftButtonImageIndexDark, IsDropdownStyleDark(*this)));
}

// Accepted, so that a press on the box's bare area does not go on to the parent.
void TQelCustomStyleDropdown::mousePressEvent(QMouseEvent* event) { event->accept(); }

QSize TQelCustomStyleDropdown::sizeHint() const { return {kDropdownWidth, kDropdownHeight}; }

void TQelCustomStyleDropdown::resizeEvent(QResizeEvent* event) {
  TQelPopupPanel<TQelListBoxPopup>::resizeEvent(event);
  UpdateButtonLayout();
}

void TQelCustomStyleDropdown::changeEvent(QEvent* event) {
  TQelPopupPanel<TQelListBoxPopup>::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    // The box takes the edit colour of its new palette.
    SetColor(SystemColorFromPalette(clWindow, palette()));
    UpdateLeftButtonImage();
  }
}

bool TQelCustomStyleDropdown::eventFilter(QObject* watched, QEvent* event) {
  // The list's parts may still report while it is taken apart.
  if (fDestroying) return false;
  if (watched == fEdit) {
    if (event->type() == QEvent::KeyPress) {
      auto& keyEvent = *static_cast<QKeyEvent*>(event);
      // EditKeyPress is skipped when EditKeyDown has swallowed the key, so a key used up there
      // brings no suggestions.
      return EditKeyDown(keyEvent) || EditKeyPress(keyEvent);
    }
    if (event->type() == QEvent::KeyRelease && fOnEditKeyUp) {
      const auto& keyEvent = *static_cast<QKeyEvent*>(event);
      int key = keyEvent.key();
      fOnEditKeyUp(*fEdit, key, keyEvent.modifiers());
      return key == 0;
    }
    return false;
  }
  if (Popup() != nullptr && watched == Popup()->Dropdown().viewport() && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // The press has already made the row under the mouse current, which is the row ListBoxClick
    // takes.
    ListBoxClick(Popup()->Dropdown());
    return true;
  }
  return TQelPopupPanel<TQelListBoxPopup>::eventFilter(watched, event);
}

}  // namespace qel
