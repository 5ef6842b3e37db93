/*
 * Holds the texts, raw values, check state and identity of one row and tells the view's model when
 * its look changes. Data arrives lazily: reading the sub-items while they are empty makes the view
 * fill them, and reading a missing item ID list runs the virtual ResolveItemIdLists. A check
 * change is either applied at once or put into the shell link's shared selection, in which case a
 * work item brings the state later, finding the row by its tag. An item may exist without a view,
 * so the view pointer is tested before use.
 */
#include "shell/controls/CheckableListItem.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <utility>

#include "columns/ShellColumns.h"
#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "core/threading/WorkerThreadPool.h"
#include "platform/OsError.h"
#include "shell/SelectionList.h"
#include "shell/ShellLinkComponent.h"
#include "shell/WorkItemCheckBox.h"
#include "shell/controls/BaseShellListView.h"
#include "shell/controls/ShellListModel.h"

namespace qel {
namespace {

// The order of two items by one sub-item: an item without it sorts first.
int CheckableItemCompareSubItems(const std::vector<std::string>& left, const std::vector<std::string>& right,
                                 std::size_t index) {
  // An index neither side has counts as equal: for index 2, lists of two and one texts give 0,
  // while lists of two and three give -1.
  if (index >= left.size()) return index >= right.size() ? 0 : -1;
  if (index >= right.size()) return 1;
  return CompareTextLogical(left[index], right[index]);
}

}  // namespace

std::int64_t TQelCheckableListItem::NextTag() noexcept {
  // One counter serves all items in the process and starts at 1. Relaxed order is enough, because
  // only the uniqueness of the number matters and no other data is published through it.
  static std::atomic<std::int64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Work that took the token shares its ownership, so it can still read the cancelled state after
// the item is gone.
TQelCheckableListItem::~TQelCheckableListItem() { fCancellationToken.Cancel(); }

int TQelCheckableListItem::Index() const { return fListView == nullptr ? -1 : fListView->IndexOf(*this); }

bool TQelCheckableListItem::Selected() const { return fListView != nullptr && fListView->IsItemSelected(Index()); }

void TQelCheckableListItem::SetSelected(bool value) {
  // The row is looked up anew, and a negative answer means the view has no such row, so the call
  // does nothing.
  if (fListView != nullptr && Index() >= 0) fListView->SetItemSelected(Index(), value);
}

void TQelCheckableListItem::Invalidate() const {
  if (fListView != nullptr) fListView->Model().ItemChanged(*this);
}

std::string TQelCheckableListItem::GetCaption() const { return IsCaptionSet() ? fNativeCaption : fCaption; }

void TQelCheckableListItem::SetCaption(std::string value) {
  // An empty value keeps the fallback, which GetCaption then shows again. After a non-empty one
  // the fallback is gone, and a later empty caption shows as empty.
  if (!value.empty()) fCaption.clear();
  fNativeCaption = std::move(value);
  Invalidate();
}

const std::vector<std::string>& TQelCheckableListItem::GetSubItems() {
  // The flag is up while FillItem runs, so a nested call returns the still empty list instead of
  // entering FillItem again. An item whose list stays empty asks the view again on the next call.
  if (!fSubItemsGetUpdated && fSubItems.empty() && fListView != nullptr) {
    fSubItemsGetUpdated = true;
    try {
      fListView->FillItem(*this, -1, false);
    } catch (...) {
      // Without this reset a failed fill would leave the flag up, and later calls would return the
      // empty list without trying again.
      fSubItemsGetUpdated = false;
      throw;
    }
    fSubItemsGetUpdated = false;
  }
  return fSubItems;
}

void TQelCheckableListItem::SetSubItems(std::vector<std::string> subItems) {
  fSubItems = std::move(subItems);
  // Grows the raw values so that each text has one at its own index; the added ones are default
  // values.
  if (fVariantColumnTexts.size() < fSubItems.size()) fVariantColumnTexts.resize(fSubItems.size());
  Invalidate();
}

void TQelCheckableListItem::SetValue(int subItemIndex, std::string text, TVariant value) {
  // The size is cast to int so that -1 compares as a negative number; as an unsigned value it
  // would exceed the size and be refused. With two sub-items, -1, 0 and 1 pass, and 2 and -2
  // throw.
  if (subItemIndex >= static_cast<int>(fSubItems.size()) || subItemIndex < -1)
    throw EArgumentException("Not enough subitems");
  if (subItemIndex == -1) {
    // The caption has no raw value beside it, so value is dropped here.
    SetCaption(std::move(text));
    return;
  }
  const auto index = static_cast<std::size_t>(subItemIndex);
  fSubItems[index] = std::move(text);
  if (fVariantColumnTexts.size() <= index) fVariantColumnTexts.resize(index + 1);
  fVariantColumnTexts[index] = std::move(value);
  Invalidate();
}

void TQelCheckableListItem::SetValue(int subItemIndex, std::string text) {
  // The copy must be made before text is moved on in the next call, since a moved-from string no
  // longer has dependable contents.
  TVariant value(text);
  SetValue(subItemIndex, std::move(text), std::move(value));
}

std::string TQelCheckableListItem::GetValue(const TShellColumnId& columnId, bool loaded) {
  std::string result;
  // This read can start the view's fill, so it comes before fSubItemsFilled is tested.
  const auto& subItems = GetSubItems();
  // Held texts count only while the item is marked as filled. A column with a negative sub-item
  // index is not answered here either and leaves the result empty.
  if (fSubItemsFilled && fListView != nullptr) {
    if (const auto* column = fListView->Columns().GetColumnBySHColumnId(columnId);
        column != nullptr && column->SubItemIndex >= 0 &&
        static_cast<std::size_t>(column->SubItemIndex) < subItems.size())
      result = subItems[static_cast<std::size_t>(column->SubItemIndex)];
  }
  if (!loaded && result.empty()) result = GetColumnText(columnId);
  return result;
}

void TQelCheckableListItem::SetColumnValue(const TShellColumnId& columnId, std::string text, TVariant value) {
  if (fListView == nullptr) return;
  const auto* column = fListView->Columns().GetColumnBySHColumnId(columnId);
  if (column == nullptr) return;
  if (column->SubItemIndex < 0) {
    SetCaption(std::move(text));
    return;
  }
  const auto index = static_cast<std::size_t>(column->SubItemIndex);
  // The caption takes one of the view's columns, so three columns need two sub-items; max keeps a
  // view without columns from giving a negative count.
  const auto wanted = static_cast<std::size_t>(std::max(fListView->Columns().Count() - 1, 0));
  // Missing sub-items before the index stay empty, so the text lands in its column.
  if (fSubItems.size() <= index) fSubItems.resize(index + 1);
  if (fSubItems.size() < wanted) fSubItems.resize(wanted);
  // The raw values must reach the new length before the indexed writes below.
  if (fVariantColumnTexts.size() < fSubItems.size()) fVariantColumnTexts.resize(fSubItems.size());
  fSubItems[index] = std::move(text);
  fVariantColumnTexts[index] = std::move(value);
  Invalidate();
}

void TQelCheckableListItem::SetColumnValue(const TShellColumnId& columnId, std::string text) {
  TVariant value(text);
  SetColumnValue(columnId, std::move(text), std::move(value));
}

std::string TQelCheckableListItem::GetColumnText(const TShellColumnId& columnId) {
  if (columnId == TShellColumns::Invalid()) return {};
  const auto absolute = AbsoluteItemIdList();
  if (!absolute || absolute->IsInvalid()) return {};
  return absolute->GetShellInformation(std::span<const TShellColumnId>(&columnId, 1), true);
}

// Expects the view to have the new column already, and leaves an item alone that has a text for
// each column. With four columns, two sub-items leave room (2 < 3), three do not.
void TQelCheckableListItem::InsertColumnValue(const TShellColumnId& columnId) {
  if (fListView == nullptr) return;
  const auto* column = fListView->Columns().GetColumnBySHColumnId(columnId);
  if (column == nullptr || column->SubItemIndex < 0) return;
  if (static_cast<int>(fSubItems.size()) >= fListView->Columns().Count() - 1) return;
  // Clamped to the end, because an insert position beyond it would be invalid: index 4 in a list
  // of two appends at 2.
  const auto index = std::min(static_cast<std::size_t>(column->SubItemIndex), fSubItems.size());
  fSubItems.insert(fSubItems.begin() + static_cast<std::ptrdiff_t>(index), GetColumnText(columnId));
  if (index <= fVariantColumnTexts.size())
    fVariantColumnTexts.insert(fVariantColumnTexts.begin() + static_cast<std::ptrdiff_t>(index), TVariant());
}

void TQelCheckableListItem::DeleteColumnValue(int subItemIndex) {
  if (subItemIndex < 0) return;
  const auto index = static_cast<std::size_t>(subItemIndex);
  // Text and raw value are checked separately, since the two lists can differ in length.
  if (index < fSubItems.size()) fSubItems.erase(fSubItems.begin() + subItemIndex);
  if (index < fVariantColumnTexts.size()) fVariantColumnTexts.erase(fVariantColumnTexts.begin() + subItemIndex);
}

void TQelCheckableListItem::ResetItem() {
  if (fImageIndex > 0) fImageIndex = -1;
  // The empty list is what makes the next GetSubItems turn to the view again. Caption, check state
  // and item ID lists are kept.
  fSubItems.clear();
  fSubItemsFilled = false;
  fInitialized = false;
  Invalidate();
}

TQelSelectionState TQelCheckableListItem::GetCheckState() const {
  if (fStateIndex < 0) return TQelSelectionState::ssUnused;
  return static_cast<TQelSelectionState>(fStateIndex);
}

void TQelCheckableListItem::SetStateIndex(int value) {
  fStateIndex = value;
  Invalidate();
}

void TQelCheckableListItem::SetCheckState(TQelSelectionState value) {
  // Setting the same state again neither redraws the row nor raises the event.
  if (GetCheckState() == value) return;
  // Read before SetStateIndex overwrites it, to tell a first state from a change.
  const int previous = fStateIndex;
  SetStateIndex(value == TQelSelectionState::ssUnused ? -1 : static_cast<int>(value));
  // The first state an item gets is its initial state, not a change.
  if (previous >= 0 && fListView != nullptr) fListView->DoCheckStateChanged(*this);
}

bool TQelCheckableListItem::GetChecked() const {
  const auto state = GetCheckState();
  return state == TQelSelectionState::ssChecked || state == TQelSelectionState::ssGrayed;
}

void TQelCheckableListItem::SetChecked(bool value) {
  if (GetCheckState() == TQelSelectionState::ssDisabled) return;
  // Without a shell link, in the two modes named here, or when no absolute list can be found, the
  // mark is set directly further down.
  if (fListView != nullptr && fListView->ShellLink() != nullptr &&
      fListView->CheckMode() != TQelCheckMode::Simple && fListView->CheckMode() != TQelCheckMode::AutoCheckSelect) {
    const auto absolute = AbsoluteItemIdList();
    if (absolute) {
      auto& selection = fListView->ShellLink()->SelectionList();
      selection.BeginUpdate();
      try {
        if (value)
          selection.AddPIDLToSelection(absolute);
        else
          selection.RemovePIDLFromSelection(absolute);
      } catch (...) {
        // The update has to be closed on the failure path too, or the selection would stay in its
        // updating state.
        selection.EndUpdate();
        throw;
      }
      selection.EndUpdate();
      // The state (grayed for a folder with some of its contents chosen) arrives through the view.
      const auto workItem = New<TCheckBoxWorkItem>(absolute, selection, fListView->CheckBoxViewer(), fTag,
                                                   GetCancellationToken());
      // The work item received the tag and the token, not a pointer to this item, so the item may
      // be destroyed while the work is waiting.
      TWorkerThreadPool::Instance()->AddWorkItem(workItem->AsWorkItem(), TPriority::Normal);
      return;
    }
  }
  SetCheckState(value ? TQelSelectionState::ssChecked : TQelSelectionState::ssUnChecked);
  if (fListView != nullptr && fListView->CheckMode() == TQelCheckMode::AutoCheckSelect) SetSelected(value);
}

std::shared_ptr<IItemIdList> TQelCheckableListItem::AbsoluteItemIdList() {
  // Nothing remembers a failed attempt: while the list is missing, each call tries to resolve it
  // again.
  if (!fAbsoluteItemIdList) ResolveItemIdLists();
  return fAbsoluteItemIdList;
}

void TQelCheckableListItem::SetAbsoluteItemIdList(std::shared_ptr<IItemIdList> value) {
  fAbsoluteItemIdList = std::move(value);
  fRelativeItemIdList = fAbsoluteItemIdList ? fAbsoluteItemIdList->GetLastPart() : nullptr;
  // The texts held so far belong to the previous identity.
  fSubItemsFilled = false;
}

std::shared_ptr<IItemIdList> TQelCheckableListItem::RelativeItemIdList() {
  if (!fRelativeItemIdList) ResolveItemIdLists();
  return fRelativeItemIdList;
}

std::string TQelCheckableListItem::GetPath() {
  const auto absolute = AbsoluteItemIdList();
  return absolute && !absolute->IsInvalid() ? absolute->Path() : std::string();
}

int TQelCheckableListItem::Compare(const std::shared_ptr<IItemIdList>& /*relativeItemIdList*/, int /*shellIndex*/) {
  // The base item knows no shell order; the caller falls back to the texts.
  throw EOSError(platform::winerror::ERROR_NOT_SUPPORTED);
}

int TQelCheckableListItem::Compare(TQelCheckableListItem& other) {
  int result = 0;
  if (fListView != nullptr) {
    const int shellIndex = fListView->SortShellIndex();
    const int subItemIndex = fListView->GetSubItemIndex(fListView->SortColumn());
    // A positive index asks the shell, a negative one compares the column texts, and 0 goes
    // straight to the captions.
    if (shellIndex > 0) {
      try {
        result = Compare(other.RelativeItemIdList(), shellIndex);
      } catch (const EOSError&) {
        // The shell could not tell, so the column texts decide; without a sub-item for the sort
        // column, the 0 leaves it to the captions.
        result = subItemIndex >= 0 ? CheckableItemCompareSubItems(GetSubItems(), other.GetSubItems(),
                                                                  static_cast<std::size_t>(subItemIndex))
                                   : 0;
      }
    } else if (shellIndex < 0 && subItemIndex >= 0) {
      // A text not loaded yet would count as missing and sort its item first, so both items are
      // initialised before they are compared.
      if (!fSubItemsFilled) fListView->InitItem(*this);
      if (!other.fSubItemsFilled) fListView->InitItem(other);
      result = CheckableItemCompareSubItems(GetSubItems(), other.GetSubItems(), static_cast<std::size_t>(subItemIndex));
    }
  }
  if (result == 0) result = CompareTextLogical(GetCaption(), other.GetCaption());
  return result;
}

void TQelCheckableListItem::SetTextColor(const QColor& value) {
  fTextColor = value;
  Invalidate();
}

void TQelCheckableListItem::SetTextStyle(TFontStyles value) {
  fTextStyle = value;
  Invalidate();
}

}  // namespace qel
