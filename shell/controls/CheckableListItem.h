#pragma once
// The item of every list of shell items (TQelBaseShellListView and the lists
// built on it): a caption that may be supplied lazily, the column texts as
// sub-items with one raw value each, a tri-state check mark, the item's
// absolute and relative item ID lists, a text colour and style of its own,
// and a cancellation token for the background work done for it. The view's
// model owns the items; derived lists make derived items through the view's
// factory and fill in the virtual operations.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QtGui/QColor>

#include "columns/ShellColumnId.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/threading/CancellationToken.h"
#include "model/CustomStyleSettings.h"
#include "model/Variant.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"

namespace qel {

class TQelBaseShellListView;
class TPaneview;

// GetNextItem: where to look from an item (sdAll: the later items in list
// order) and which states the item looked for must all have.
QEL_ENUM(TSearchDirection, sdLeft, sdRight, sdAbove, sdBelow, sdAll);
QEL_ENUM(TItemState, isCut, isDropHilited, isFocused, isSelected, isActivating);
using TItemStates = EnumSet<TItemState>;

class TQelCheckableListItem {
 public:
  // listView: the view whose model will own the item; nullptr for an item of no view.
  explicit TQelCheckableListItem(TQelBaseShellListView* listView) noexcept : fListView(listView) {}
  // Cancels the token first, so that work still running for the item drops its result.
  virtual ~TQelCheckableListItem();
  TQelCheckableListItem(const TQelCheckableListItem&) = delete;
  TQelCheckableListItem& operator=(const TQelCheckableListItem&) = delete;

  [[nodiscard]] TQelBaseShellListView* ListView() const noexcept { return fListView; }
  // The row in the view; -1 without a view.
  [[nodiscard]] int Index() const;
  [[nodiscard]] bool Selected() const;
  void SetSelected(bool value);
  // A number unique in the process, by which background results find the item again.
  [[nodiscard]] std::int64_t Tag() const noexcept { return fTag; }

  // ---- Caption: the own caption, or the fallback while the own one is empty.
  [[nodiscard]] virtual std::string GetCaption() const;
  // A non-empty caption clears the fallback.
  void SetCaption(std::string value);
  [[nodiscard]] bool IsCaptionSet() const noexcept { return !fNativeCaption.empty(); }

  // ---- Column texts and raw values; sub-item i belongs to the column whose
  // sub-item index is i.
  // Asks the view to fill them (all columns, at once) while they are empty.
  [[nodiscard]] virtual const std::vector<std::string>& GetSubItems();
  virtual void SetSubItems(std::vector<std::string> subItems);
  [[nodiscard]] const std::vector<TVariant>& Values() const noexcept { return fVariantColumnTexts; }
  // Index -1 sets the caption; an index past the last sub-item raises
  // EArgumentException "Not enough subitems".
  virtual void SetValue(int subItemIndex, std::string text, TVariant value);
  void SetValue(int subItemIndex, std::string text);
  // The column's text as the item holds it; unless loaded, asked of the
  // shell when the item holds none.
  [[nodiscard]] std::string GetValue(const TShellColumnId& columnId, bool loaded);
  // Sets the text and raw value of the view's column bound to the id
  // (nothing without such a column); the caption for the first column.
  virtual void SetColumnValue(const TShellColumnId& columnId, std::string text, TVariant value);
  void SetColumnValue(const TShellColumnId& columnId, std::string text);
  // The shell's text of one column of the item; empty without an item ID list.
  [[nodiscard]] virtual std::string GetColumnText(const TShellColumnId& columnId);
  // Keep the sub-items in step with a column added to or removed from the view.
  void InsertColumnValue(const TShellColumnId& columnId);
  void DeleteColumnValue(int subItemIndex);

  // ---- Navigator texts and neighbours (BaseShellListViewItems.cpp).
  // Puts the navigator's text of its column shellIndex among the sub-items
  // at position, or after them when position is -1 or past the last; the
  // raw values stay in step.
  void AddColumnText(TPaneview& browser, int shellIndex, int position);
  // The nearest item of the view in the direction (sdAll: the next in list
  // order) that has every state of states; nullptr without a view or when
  // none has. Items without a place on screen have no spatial neighbours.
  [[nodiscard]] TQelCheckableListItem* GetNextItem(TSearchDirection direction, TItemStates states) const;

  // Drops what was loaded (icon, column texts), so that the view loads it again.
  virtual void ResetItem();
  virtual void FullRefresh() { ResetItem(); }

  // ---- Check mark. The state is kept as the index of its state image:
  // below 0 is ssUnused (no check box).
  [[nodiscard]] virtual TQelSelectionState GetCheckState() const;
  // Raises the view's OnCheckStateChanged for a change of an item that had a state already.
  virtual void SetCheckState(TQelSelectionState value);
  // True for ssChecked and ssGrayed.
  [[nodiscard]] virtual bool GetChecked() const;
  // Nothing for ssDisabled. Through the shell link's shared selection in the
  // view's SelectionList mode (the state arrives later from a work item);
  // in AutoCheckSelect mode the selection follows.
  virtual void SetChecked(bool value);
  [[nodiscard]] int StateIndex() const noexcept { return fStateIndex; }

  // ---- Identity.
  // Resolved through ResolveItemIdLists when not yet known; may stay nullptr.
  [[nodiscard]] std::shared_ptr<IItemIdList> AbsoluteItemIdList();
  // Also sets the relative list to its last level and marks the sub-items stale.
  void SetAbsoluteItemIdList(std::shared_ptr<IItemIdList> value);
  [[nodiscard]] std::shared_ptr<IItemIdList> RelativeItemIdList();
  void SetRelativeItemIdList(std::shared_ptr<IItemIdList> value) { fRelativeItemIdList = std::move(value); }
  // The full path; the base item answers its item ID list's path.
  [[nodiscard]] virtual std::string GetPath();

  // ---- Sorting.
  // The shell's order of this item and another item of the same folder by
  // the folder's column shellIndex; raises EOSError when it cannot tell.
  [[nodiscard]] virtual int Compare(const std::shared_ptr<IItemIdList>& relativeItemIdList, int shellIndex);
  // The order of the view's sort column, ascending; ties and the name column
  // in natural order of the captions ("file2" before "file10").
  [[nodiscard]] virtual int Compare(TQelCheckableListItem& other);

  // ---- Look.
  // Invalid: the view's colour.
  [[nodiscard]] const QColor& TextColor() const noexcept { return fTextColor; }
  void SetTextColor(const QColor& value);
  [[nodiscard]] TFontStyles TextStyle() const noexcept { return fTextStyle; }
  void SetTextStyle(TFontStyles value);

  [[nodiscard]] std::shared_ptr<ICancellationToken> GetCancellationToken() { return fCancellationToken.Token(); }
  [[nodiscard]] bool Initialized() const noexcept { return fInitialized; }
  [[nodiscard]] bool SubItemsFilled() const noexcept { return fSubItemsFilled; }
  void SetInitialized(bool value) noexcept { fInitialized = value; }
  void SetSubItemsFilled(bool value) noexcept { fSubItemsFilled = value; }
  // The icon's index in the view's image list; -1 none yet.
  [[nodiscard]] int ImageIndex() const noexcept { return fImageIndex; }
  void SetImageIndex(int value) noexcept { fImageIndex = value; }

 protected:
  // Supplies missing item ID lists; the base item has no way to.
  virtual void ResolveItemIdLists() {}
  // Sets the absolute item ID list alone, without resolving it; the
  // relative one is left to ResolveItemIdLists.
  void AssignAbsoluteItemIdList(std::shared_ptr<IItemIdList> value) noexcept {
    fAbsoluteItemIdList = std::move(value);
    fRelativeItemIdList.reset();
    fSubItemsFilled = false;
  }
  // The text shown while the own caption is empty.
  void SetFallbackCaption(std::string value) { fCaption = std::move(value); }
  // Redraws the item's row.
  void Invalidate() const;

 private:
  void SetStateIndex(int value);

  TQelBaseShellListView* const fListView;
  const std::int64_t fTag = NextTag();
  QColor fTextColor;
  TFontStyles fTextStyle;
  bool fSubItemsGetUpdated = false;
  CancellationToken fCancellationToken;
  std::string fNativeCaption;
  std::string fCaption;
  std::vector<std::string> fSubItems;
  std::vector<TVariant> fVariantColumnTexts;
  std::shared_ptr<IItemIdList> fRelativeItemIdList;
  std::shared_ptr<IItemIdList> fAbsoluteItemIdList;
  bool fInitialized = false;
  bool fSubItemsFilled = false;
  int fStateIndex = -1;
  int fImageIndex = -1;

  static std::int64_t NextTag() noexcept;
};

}  // namespace qel
