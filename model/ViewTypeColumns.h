#pragma once
// The column set of one view: which columns it offers, in which order they
// stand in the header (the all-columns order), and per medium which of them
// are visible, in which order, how wide, and by which column it is sorted.
// Stored as
//
//   <Section Type="TViewTypeColumns">
//     <Item>(a column)</Item> ...
//     <SortOptions><cmScreen>(sort options)</cmScreen> ... <cmPDF>...</cmPDF></SortOptions>
//
// Make sets with qel::New: the default columns are filled (Initialize) once
// the object, derived classes included, is complete.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "columns/ColumnIdComparer.h"
#include "columns/ColumnInfo.h"
#include "columns/InternalColumns.h"
#include "columns/ShellColumnId.h"
#include "core/Core.h"
#include "core/xml/OptionsReaderWriter.h"
#include "model/ColumnSetInterfaces.h"
#include "model/SortOptions.h"

namespace qel {

// What column sets take from the product options: the medium whose settings
// the screen shows, and whether mails are sent as plain text (their columns
// are then measured in characters, like text exports).
struct TColumnSetOptions {
  TMediaType DefaultScreenMediaType = TMediaType::cmScreen;
  bool PlainTextMail = false;
};
// Installed with the product options (InstallPresenterColumnSets); without
// them the screen and HTML mails. An empty function brings the default back.
using TColumnSetOptionsSource = std::function<TColumnSetOptions()>;
void SetColumnSetOptionsSource(TColumnSetOptionsSource source);
[[nodiscard]] TColumnSetOptions GetColumnSetOptions();

// The factor from screen widths (96-dpi pixels) to a medium's widths.
[[nodiscard]] double ScreenWidthFactor(TMediaType medium, bool plainTextMail) noexcept;

class TViewTypeColumns : public TInterfacedObject,
                         public virtual ISanitize,
                         public virtual IQELSerializable,
                         public virtual IUIListViewTypeColumnsMapper,
                         public virtual IViewTypeColumns,
                         public std::enable_shared_from_this<TViewTypeColumns> {
 public:
  // Settings for the media (all ten when empty).
  explicit TViewTypeColumns(TMediaTypes media = {});
  // The other set's media and copies of its columns; the sort options start
  // at their defaults.
  explicit TViewTypeColumns(const IViewTypeColumnsPtr& columns);

  void AfterConstruction() override;

  // --- IViewTypeColumns ---
  // All columns in the all-columns order; a column removed meanwhile comes as null.
  [[nodiscard]] std::shared_ptr<IEnumerator<IColumnPtr>> GetEnumerator() override;
  [[nodiscard]] int GetVisibleColumnCount(TMediaType medium) override;
  [[nodiscard]] IColumnSettingsPtr GetVisibleColumn(TMediaType medium, int position) override;
  // Looks only at media the set keeps; both columns must be in the set.
  void EnsureMandatoryColumns(TMediaTypes media) override;
  // No default columns here; derived sets fill theirs.
  void Initialize(bool /*force*/) override {}
  void InvalidateOrder() override { fColumnOrderVisible.clear(); }
  void Assign(const IViewTypeColumnsPtr& columns) override;
  // New columns come last, with Order equal to their position, and may be
  // dropped by Sanitize while hidden everywhere. An id the set holds
  // already changes nothing.
  void Add(const TShellColumnId& columnId, TMediaTypes hiddenMedia) override;
  // Also takes the other set's sort options for each medium this set names.
  void AddColumns(const IViewTypeColumnsPtr& columns) override;
  [[nodiscard]] std::shared_ptr<IEnumerator<IColumnPtr>> GetVisibleEnumerator(TMediaType medium) override;
  [[nodiscard]] TMediaTypes GetMediaTypes() const override { return fMediaTypes; }
  [[nodiscard]] int GetCount() const override { return static_cast<int>(fColumns.size()); }
  bool TryGetValue(const TShellColumnId& columnId, IColumnPtr& column) const override;
  [[nodiscard]] IColumnPtr GetColumn(const TShellColumnId& columnId) const override;
  [[nodiscard]] TMetaDataArray GetColumnIndexAll() const override { return fColumnIndexAll; }
  [[nodiscard]] TSortOptions GetSortOptions(TMediaType medium) const override;
  void SetSortOptions(TMediaType medium, const TSortOptions& options) override;
  [[nodiscard]] std::shared_ptr<IUIListViewTypeColumnsMapper> AsColumnsMapper() override;

  // --- IUIListViewTypeColumnsMapper ---
  // A position at or beyond the count raises EArgumentOutOfRangeException.
  [[nodiscard]] TShellColumnId GetColumnIdByIndex(int position) const override;
  [[nodiscard]] int GetIndexOfColumnId(const TShellColumnId& columnId, bool visibleOnly) override;
  void SetCurrentMediaType(TMediaType medium) override;
  [[nodiscard]] TMediaType GetCurrentMediaType() const override;
  void CopyScreenSettingsTo(TMediaType medium) override;

  // Keeps settings for the medium from now on: every column gets its
  // defaults there. A set that keeps every medium already changes nothing.
  void AddMediaType(TMediaType medium);

  // Closes each removed column's gap in the Orders of every medium.
  void RemoveColumns(const TMetaDataArray& columnIds);

  // --- ISanitize ---
  // Drops columns hidden everywhere that may be dropped so, and columns that
  // the validator of their property set's column-information provider
  // refuses; then makes the Orders of each medium run 0, 1, 2, ... where
  // two columns share one.
  void Sanitize() override;

  // --- IQELSerializable ---
  void WriteProperties(IOptionsReaderWriter& writer, std::string_view prefix) override;
  // True when any stored column gave a value. Stored columns at the known
  // positions apply to the known columns; further ones are added. A store
  // written by a program more than one major version older is not read. A
  // stored value that cannot be converted (a column id that is no GUID)
  // raises EConvertError with what was read before applied; the file of an
  // XML store is then treated as unreadable, so that it is kept aside before
  // anything is written over it.
  bool ReadProperties(IOptionsReaderWriter& reader, std::string_view prefix) override;

 protected:
  // Every medium's sort options become the defaults.
  virtual void InitSortOptions();
  // The defaults of the column's identity.
  [[nodiscard]] virtual TColumnInfo GetColumnInfo(const IColumn& column) const;

  // Makes a column for the id at that position of the all-columns order:
  // visible except in hiddenMedia, Order = position, the medium's default
  // width, in every medium of the set.
  void AddColumnInternal(const TShellColumnId& columnId, TMediaTypes hiddenMedia, bool sanitizeWhenHidden,
                         std::size_t position);
  // Forgets the columns but keeps the all-columns order, for a rebuild.
  void ClearColumnsKeepingOrder() {
    fColumns.clear();
    InvalidateOrder();
  }
  void SetColumnIndexAll(TMetaDataArray columnIds) { fColumnIndexAll = std::move(columnIds); }

 private:
  using TColumnDictionary =
      std::unordered_map<TShellColumnId, IColumnPtr, TShellColumnIdComparer, TShellColumnIdComparer>;

  // The visible order of the medium, from the cache when it was built for it.
  void BuildVisibleOrder(TMediaType medium);
  void NormalizeOrders();
  // Gives the known columns not listed Orders after the last stored position.
  void RenumberUnlisted(const TMetaDataArray& listed, std::int32_t lastPosition);
  bool ReadColumns(IOptionsReaderWriter& reader);
  void AddClone(const IColumn& column);

  TColumnDictionary fColumns;
  TMediaType fCurrentColumnOrderMediaType = TMediaType::cmScreen;
  // Empty: not built.
  TMetaDataArray fColumnOrderVisible;
  std::array<TSortOptions, kColumnSetMedia.size()> fSortOptions{};
  TMetaDataArray fColumnIndexAll;
  TMediaTypes fMediaTypes;
  // The medium the controls show, for GetIndexOfColumnId; unset: the
  // options' default screen medium.
  std::optional<TMediaType> fCurrentMediaType;
};

// Walks a copy of an id order, holding the set alive; a column the set no
// longer holds comes as null.
class TViewTypeColumnsEnumerator : public TInterfacedObject,
                                   public virtual IEnumerator<IColumnPtr>,
                                   public std::enable_shared_from_this<TViewTypeColumnsEnumerator> {
 public:
  TViewTypeColumnsEnumerator(IViewTypeColumnsPtr columns, TMetaDataArray columnsOrder)
      : fColumns(std::move(columns)), fColumnsOrder(std::move(columnsOrder)) {}

  [[nodiscard]] IColumnPtr GetCurrent() const override;
  bool MoveNext() override;
  [[nodiscard]] std::shared_ptr<IEnumerator<IColumnPtr>> GetEnumerator() override { return shared_from_this(); }

 private:
  IViewTypeColumnsPtr fColumns;
  TMetaDataArray fColumnsOrder;
  std::ptrdiff_t fCurrentIndex = -1;
};

}  // namespace qel
