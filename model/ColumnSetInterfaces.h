#pragma once
// The column model of the result views: the settings of one column per
// output medium, the column with its identity and alignment, the column set
// of one view with a sort setting per medium, and the bridge between a set
// and the controls that show it. The controls' half of the bridge belongs to
// the views, which extend IUIListViewTypeColumnsMapper.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "columns/ColumnInfo.h"
#include "columns/InternalColumns.h"
#include "columns/ShellColumnId.h"
#include "core/containers/DictionaryInterfaces.h"
#include "core/containers/Enumerable.h"
#include "model/ResultModelTypes.h"
#include "model/SortOptions.h"

namespace qel {

// The ten media in TMediaType order.
inline constexpr std::array<TMediaType, 10> kColumnSetMedia{
    TMediaType::cmScreen, TMediaType::cmExcel, TMediaType::cmText, TMediaType::cmPrinter, TMediaType::cmHTML,
    TMediaType::cmCSV,    TMediaType::cmXML,   TMediaType::cmMail, TMediaType::cmTouchUI, TMediaType::cmPDF};

// Whether a set of media limits includes the medium: the empty set stands
// for all ten.
[[nodiscard]] constexpr bool ColumnSetMediaInclude(TMediaTypes media, TMediaType medium) noexcept {
  return media.Empty() || media.Contains(medium);
}

// One column in one medium.
class IColumnSettings : public virtual IInterface {
 public:
  [[nodiscard]] virtual bool GetVisible() const = 0;
  virtual void SetVisible(bool value) = 0;
  // Position among the columns of the set in this medium; smaller comes first.
  [[nodiscard]] virtual std::int32_t GetOrder() const = 0;
  virtual void SetOrder(std::int32_t value) = 0;
  // A fixed column of the tree header (the name column on the screen).
  [[nodiscard]] virtual bool GetFixed() const = 0;
  virtual void SetFixed(bool value) = 0;
  // Pixels at 96 dots per inch.
  [[nodiscard]] virtual std::int32_t GetWidth() const = 0;
  virtual void SetWidth(std::int32_t value) = 0;
  // The width at that resolution (rounded half to even); 96 passes it through.
  [[nodiscard]] virtual std::int32_t GetScaledWidth(std::int32_t pixelsPerInch) const = 0;
  // Stores a width given at that resolution as its 96-dpi width.
  virtual void SetScaledWidth(std::int32_t width, std::int32_t pixelsPerInch) = 0;
};

using IColumnSettingsPtr = std::shared_ptr<IColumnSettings>;

// The settings of one column for each medium it has. GetItem of a medium
// without settings raises EInvalidArgumentValue for "pMedia".
class IColumnInfoCollection : public virtual IReadOnlyDictionary<TMediaType, IColumnSettingsPtr> {
 public:
  // Replaces every entry by a copy of the source's settings.
  virtual void Assign(const IColumnInfoCollection& source) = 0;
  [[nodiscard]] virtual bool AnyVisible() const = 0;
  // Settings for the medium from the default column information.
  virtual void AddDefault(TMediaType medium) = 0;
};

class IColumn : public virtual IInterface {
 public:
  [[nodiscard]] virtual TAlignment GetAlignment() const = 0;
  virtual void SetAlignment(TAlignment value) = 0;
  [[nodiscard]] virtual std::shared_ptr<IColumnInfoCollection> GetMedia() const = 0;
  // Takes the collection itself, not a copy.
  virtual void SetMedia(std::shared_ptr<IColumnInfoCollection> value) = 0;
  // The column's identity, its key in the set.
  [[nodiscard]] virtual TShellColumnId GetMetaData() const = 0;
  virtual void SetMetaData(const TShellColumnId& value) = 0;
  // The set's clean-up removes the column while it is hidden in every medium.
  [[nodiscard]] virtual bool GetSanitizeWhenHidden() const = 0;
  virtual void SetSanitizeWhenHidden(bool value) = 0;
  // Raises like the collection's GetItem when the medium has no settings.
  [[nodiscard]] virtual IColumnSettingsPtr GetSettings(TMediaType medium) const = 0;
  virtual void AddDefault(TMediaType medium) = 0;
  // Alignment, identity, clean-up flag and copies of all settings.
  virtual void Assign(const IColumn& source) = 0;
  [[nodiscard]] virtual std::string GetCaption() const = 0;
};

using IColumnPtr = std::shared_ptr<IColumn>;

class IUIListViewTypeColumnsMapper;

// The column set of one view: its columns in header order (the all-columns
// order that GetEnumerator walks), their settings per medium and a sort
// setting per medium.
class IViewTypeColumns : public virtual IEnumerable<IColumnPtr> {
 public:
  [[nodiscard]] virtual int GetVisibleColumnCount(TMediaType medium) = 0;
  // The settings for the medium of the column at that position of the
  // medium's visible order.
  [[nodiscard]] virtual IColumnSettingsPtr GetVisibleColumn(TMediaType medium, int position) = 0;
  // In each medium (all when empty) where neither vt_SizeChange nor
  // vt_SizeChangePercent is visible, makes both visible.
  virtual void EnsureMandatoryColumns(TMediaTypes media) = 0;
  // Fills the view's default columns; with force also a filled set.
  virtual void Initialize(bool force) = 0;
  // Drops the cached visible order; callers that change Visible or Order
  // through the settings call it.
  virtual void InvalidateOrder() = 0;
  // Replaces all columns by copies of the other set's, in its order.
  virtual void Assign(const std::shared_ptr<IViewTypeColumns>& columns) = 0;
  // Appends a new column, hidden in hiddenMedia and visible in the others.
  virtual void Add(const TShellColumnId& columnId, TMediaTypes hiddenMedia) = 0;
  // Merges another set in: known columns take its settings, new ones are appended.
  virtual void AddColumns(const std::shared_ptr<IViewTypeColumns>& columns) = 0;
  [[nodiscard]] virtual std::shared_ptr<IEnumerator<IColumnPtr>> GetVisibleEnumerator(TMediaType medium) = 0;
  // Empty means all ten media.
  [[nodiscard]] virtual TMediaTypes GetMediaTypes() const = 0;
  [[nodiscard]] virtual int GetCount() const = 0;
  virtual bool TryGetValue(const TShellColumnId& columnId, IColumnPtr& column) const = 0;
  // Raises EInvalidArgumentValue for "pViewType" when the set lacks the column.
  [[nodiscard]] virtual IColumnPtr GetColumn(const TShellColumnId& columnId) const = 0;
  [[nodiscard]] virtual TMetaDataArray GetColumnIndexAll() const = 0;
  [[nodiscard]] virtual TSortOptions GetSortOptions(TMediaType medium) const = 0;
  virtual void SetSortOptions(TMediaType medium, const TSortOptions& options) = 0;
  // The same object seen as its mapper.
  [[nodiscard]] virtual std::shared_ptr<IUIListViewTypeColumnsMapper> AsColumnsMapper() = 0;
};

using IViewTypeColumnsPtr = std::shared_ptr<IViewTypeColumns>;

// The set's side of its binding to tree headers and list views; the views
// add the operations that take their controls.
class IUIListViewTypeColumnsMapper : public virtual IInterface {
 public:
  // The id at that position of the all-columns order; a negative position
  // gives the name column.
  [[nodiscard]] virtual TShellColumnId GetColumnIdByIndex(int position) const = 0;
  // The position in the current medium's visible order (visibleOnly) or in
  // the all-columns order; -1 when absent.
  [[nodiscard]] virtual int GetIndexOfColumnId(const TShellColumnId& columnId, bool visibleOnly) = 0;
  // The medium whose settings the controls show: until set, the options'
  // default screen medium (GetColumnSetOptions).
  virtual void SetCurrentMediaType(TMediaType medium) = 0;
  [[nodiscard]] virtual TMediaType GetCurrentMediaType() const = 0;
  // Prepares the set for an export medium: the medium (added with default
  // settings when the set's media lack it) takes the screen's visibility and
  // Orders, and the screen's widths times the medium's factor, rounded up.
  virtual void CopyScreenSettingsTo(TMediaType medium) = 0;
};

// The clean-up a set runs before it is shown.
class ISanitize : public virtual IInterface {
 public:
  virtual void Sanitize() = 0;
};

}  // namespace qel
