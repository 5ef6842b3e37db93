#pragma once
// View models: what a list presenter or an export asks about the items it
// shows. For an item and a column a view model gives the cell text and the
// raw value, the cell style (colour and bold rules), the order of two items
// for sorting, an item's children and the item count; it carries the view's
// title and sort column.
//
// The operations that do not depend on the kind of item shown are in
// IViewModelProviderBase, so that one class implements them for every kind;
// IViewModelProvider<T> adds the children of an item and the copy.
//
// A view model holds no lock: the presenters use theirs on the main thread,
// the exports their own copy on their thread. Only the title and the sort
// column and direction change during its life.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "columns/ShellColumnId.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Interfaces.h"
#include "core/Object.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/containers/Enumerable.h"
#include "core/containers/ListInterfaces.h"
#include "model/CustomStyleSettings.h"
#include "model/ImageProvider.h"
#include "model/RecursionLevel.h"
#include "model/ResultObjects.h"
#include "model/results/ViewModelProviderSortKeys.h"
#include "options/common/SizeFormat.h"

namespace qel {

using TViewModelItem = std::shared_ptr<IMetaDataFormatter>;
using TViewModelChildren = std::shared_ptr<IEnumerable<TViewModelItem>>;
using TViewModelResultList = std::shared_ptr<ISimpleList<std::shared_ptr<IHierarchicalObject>>>;

class IViewModelProviderBase : public virtual IHasTitle {
 public:
  using IHasTitle::GetTitle;

  // The cell text of the item in the column; pCurrent is the item the view
  // is rooted at (may be empty).
  [[nodiscard]] virtual std::string GetFormattedString(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                                       const std::shared_ptr<IHierarchicalObject>& pCurrent,
                                                       const TSizeFormat& pSizeFormat) const = 0;
  // The raw value of the item in the column (costs in millionths of the
  // currency unit).
  [[nodiscard]] virtual std::int64_t GetPlainValue(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                                   const std::shared_ptr<IHierarchicalObject>& pCurrent) const = 0;
  // The item's icon of that kind for a longest edge of pSize pixels; Index -1
  // when it has none.
  [[nodiscard]] virtual TProvidedImage GetImageIndex(const TViewModelItem& pObject, TImageKind pKind,
                                                     int pSize) const = 0;
  // Negative, 0 or positive as pItem1 comes before, with or after pItem2.
  [[nodiscard]] virtual int CompareItems(const TViewModelItem& pItem1, const TViewModelItem& pItem2,
                                         const std::shared_ptr<IHierarchicalObject>& pCurrent) const = 0;
  // Keys that order the items as CompareItems does by the current sort
  // column and direction, each item read once; nothing when the items must
  // be compared through CompareItems. A view model whose CompareItems orders
  // otherwise than its base's answers nothing (or keys of its own).
  [[nodiscard]] virtual std::unique_ptr<TViewModelSortKeys> MakeSortKeys(
      std::span<const TViewModelItem> /*pItems*/, const std::shared_ptr<IHierarchicalObject>& /*pCurrent*/) const {
    return nullptr;
  }
  // The number of items the level includes; pFromObject says whether the
  // item's own counts gave it.
  [[nodiscard]] virtual std::int64_t GetItemCount(const TViewModelItem& pObject,
                                                  const TRecursionLevel& pRecursionLevel, bool& pFromObject) const = 0;
  // Changes pStyles by the colour and bold rules for the item's cell.
  virtual void CalculateStyleSettings(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                      const std::shared_ptr<IHierarchicalObject>& pCurrent,
                                      TCustomStyleSettings& pStyles) const = 0;
  // pDirection: +1 ascending, -1 descending.
  virtual void SetSortColumn(const TShellColumnId& pColumn, std::int8_t pDirection) = 0;
  [[nodiscard]] virtual TShellColumnId GetSortColumn() const = 0;
  [[nodiscard]] virtual std::int8_t GetSortDirection() const = 0;
  // The title for the items in the mark state (ms_UnSpecified: the plain title).
  [[nodiscard]] virtual std::string GetTitle(TMarkState pMarkState) const = 0;
  [[nodiscard]] virtual std::string GetSubTitle() const = 0;
  [[nodiscard]] virtual bool CanRename() const = 0;
  virtual void Rename(const std::string& pTitle) = 0;
};

template <class T>
class IViewModelProvider : public virtual IViewModelProviderBase {
 public:
  // The items below pInstance in the view.
  [[nodiscard]] virtual TViewModelChildren GetChildren(const std::shared_ptr<T>& pInstance) const = 0;
  // A new view model with this one's title (as GetTitle(ms_UnSpecified)
  // gives it); the sort column and direction are not copied.
  [[nodiscard]] virtual std::shared_ptr<IViewModelProvider<T>> Clone() const = 0;
};

// The operations every view model shares. The sort column starts as vt_Name
// with direction 0, which leaves items that the column finds equal unordered
// until a presenter sets a direction.
class TViewModelProviderBase : public TInterfacedObject, public virtual IViewModelProviderBase {
 public:
  explicit TViewModelProviderBase(std::string pTitle) : fTitle(std::move(pTitle)) {}

  // Costs, sizes (and columns shown as sizes of the percentage reference)
  // through the size format; any other column as the item's filtered text.
  [[nodiscard]] std::string GetFormattedString(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                               const std::shared_ptr<IHierarchicalObject>& pCurrent,
                                               const TSizeFormat& pSizeFormat) const override;
  // vt_Cost from the cost options; a result object's value restricted to the
  // options' filter column; anything else as the item gives it.
  [[nodiscard]] std::int64_t GetPlainValue(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                                           const std::shared_ptr<IHierarchicalObject>& pCurrent) const override;
  // A result item's own icon, or that of any other item that provides one;
  // none for the rest.
  [[nodiscard]] TProvidedImage GetImageIndex(const TViewModelItem& pObject, TImageKind pKind,
                                             int pSize) const override;
  // Two result objects by the sort column's rule; equal ones by natural name
  // order times the sort direction. Anything else by natural name order.
  [[nodiscard]] int CompareItems(const TViewModelItem& pItem1, const TViewModelItem& pItem2,
                                 const std::shared_ptr<IHierarchicalObject>& pCurrent) const override;
  // Keys for the columns with a plain-value, file-time or natural-text rule.
  [[nodiscard]] std::unique_ptr<TViewModelSortKeys> MakeSortKeys(
      std::span<const TViewModelItem> pItems, const std::shared_ptr<IHierarchicalObject>& pCurrent) const override;
  // The item's folders, plus its files when the level includes files; 1
  // without an item.
  [[nodiscard]] std::int64_t GetItemCount(const TViewModelItem& pObject, const TRecursionLevel& pRecursionLevel,
                                          bool& pFromObject) const override;
  // The element rules for elements; other items keep their style.
  void CalculateStyleSettings(const TViewModelItem& pObject, const TShellColumnId& pColumn,
                              const std::shared_ptr<IHierarchicalObject>& pCurrent,
                              TCustomStyleSettings& pStyles) const override;
  void SetSortColumn(const TShellColumnId& pColumn, std::int8_t pDirection) override;
  [[nodiscard]] TShellColumnId GetSortColumn() const override { return fSortColumn; }
  [[nodiscard]] std::int8_t GetSortDirection() const override { return fSortDirection; }
  [[nodiscard]] std::string GetTitle() const override { return GetTitle(TMarkState::ms_UnSpecified); }
  [[nodiscard]] std::string GetTitle(TMarkState) const override { return fTitle; }
  [[nodiscard]] std::string GetSubTitle() const override { return {}; }
  [[nodiscard]] bool CanRename() const override { return true; }
  void Rename(const std::string& pTitle) override { fTitle = pTitle; }

 protected:
  [[nodiscard]] const std::string& Title() const noexcept { return fTitle; }

 private:
  std::string fTitle;
  TShellColumnId fSortColumn = TViewTypeHelper::ToMetaData(TViewType::vt_Name);
  std::int8_t fSortDirection = 0;
};

template <class T>
class TBaseViewModelProvider : public TViewModelProviderBase, public virtual IViewModelProvider<T> {
 public:
  using TViewModelProviderBase::TViewModelProviderBase;

  // The item's own members when it lists them; empty otherwise.
  [[nodiscard]] TViewModelChildren GetChildren(const std::shared_ptr<T>& pInstance) const override {
    if (auto children = std::dynamic_pointer_cast<IEnumerable<TViewModelItem>>(pInstance)) return children;
    return New<TDeletionSafeEnumerator<TViewModelItem>>(std::vector<TViewModelItem>{});
  }
};

// The view model of one result list: its children are the list's items.
template <class T>
class TResultListViewModelProvider : public TBaseViewModelProvider<T> {
 public:
  TResultListViewModelProvider(TViewModelResultList pResultList, std::string pTitle)
      : TBaseViewModelProvider<T>(std::move(pTitle)), fResultList(std::move(pResultList)) {}

  // A copy of the list taken now, whatever pInstance is: the list may grow
  // on worker threads while the copy is walked.
  [[nodiscard]] TViewModelChildren GetChildren(const std::shared_ptr<T>&) const override {
    std::vector<TViewModelItem> items;
    if (fResultList)
      for (auto&& item : *fResultList) items.push_back(item);
    return New<TDeletionSafeEnumerator<TViewModelItem>>(std::move(items));
  }
  // The number of entries of the list.
  [[nodiscard]] std::int64_t GetItemCount(const TViewModelItem&, const TRecursionLevel&,
                                          bool& pFromObject) const override {
    pFromObject = false;
    return fResultList ? fResultList->GetCount() : 0;
  }
  [[nodiscard]] std::shared_ptr<IViewModelProvider<T>> Clone() const override {
    return New<TResultListViewModelProvider<T>>(fResultList, this->GetTitle(TMarkState::ms_UnSpecified));
  }

 protected:
  [[nodiscard]] const TViewModelResultList& ResultList() const noexcept { return fResultList; }

 private:
  const TViewModelResultList fResultList;
};

}  // namespace qel
