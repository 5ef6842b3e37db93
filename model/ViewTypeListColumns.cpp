#include "model/ViewTypeListColumns.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "columns/ColumnInfo.h"
#include "columns/MetaDataHelper.h"
#include "columns/PropertyTable.h"
#include "columns/ViewTypes.h"
#include "model/PresenterIDs.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// Up to this many offered columns are all shown.
constexpr std::size_t kListColumnsShownUpTo = 3;

TMetaDataArray ListColumnsVisibleFor(const TMetaDataArray& columns) {
  // The count includes repeated ids, which are dropped only when the set is built: Name, Size,
  // Name counts as three.
  return columns.size() <= kListColumnsShownUpTo ? columns : TViewTypeListColumns::GetDefaultVisibleColumns();
}

}  // namespace

std::int32_t ListColumnPixelWidth(const std::uint32_t defaultWidth, const bool inCharacters,
                                  const int averageCharWidth) noexcept {
  constexpr auto kMaxWidth = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
  const std::uint64_t charWidth =
      averageCharWidth > 0 ? static_cast<std::uint64_t>(averageCharWidth) : kListColumnStandInCharWidth;
  // The product of a 32-bit and a 31-bit value fits in 64 bits, so the limit below is applied to
  // the true width and not to a wrapped one.
  const std::uint64_t width = inCharacters ? std::uint64_t{defaultWidth} * charWidth : defaultWidth;
  return static_cast<std::int32_t>(std::min(width, kMaxWidth));
}

std::uint32_t ListColumnDefaultCharacters(const TShellColumnId& column) {
  // The same order as the column information: the program's own columns and
  // those a provider describes give pixels; only the property table counts
  // characters.
  if (!column.IsValid() || TMetaDataHelper::IsViewType(column)) return 0;
  std::shared_ptr<IColumnInfoProvider> provider;
  // Only whether a provider is registered under the format id matters here; the provider itself is
  // not used.
  if (TQelGlobalContainer::TryResolve(provider, GUIDToString(column.Fmtid()))) return 0;
  const auto* description = FindPropertyDescription(column);
  if (description == nullptr) return 0;
  // The column information turns widths too narrow to be meant into pixels.
  if (GetColumnInfoFromPropertySystem(column).fWidth != TMetaDataHelper::GetColumnInfo(column).fWidth) return 0;
  return description->DefaultWidth;
}

TViewTypeListColumns::TViewTypeListColumns(const TMetaDataArray& columns)
    : TViewTypeListColumns(columns, ListColumnsVisibleFor(columns)) {}

TViewTypeListColumns::TViewTypeListColumns(const TMetaDataArray& columns, const TMetaDataArray& visibleColumns)
    : TViewTypeColumns(TMediaTypes{TMediaType::cmScreen}),
      fVisibleColumns(TMetaDataArrayHelper::Unique(visibleColumns)) {
  // Initialize adds one column per entry of this list, so a repeated id must be gone before it is
  // stored.
  SetColumnIndexAll(TMetaDataArrayHelper::Unique(columns));
}

TMetaDataArray TViewTypeListColumns::GetDefaultVisibleColumns() {
  using enum TViewType;
  TMetaDataArray ids;
  for (const TViewType viewType : {vt_Name, vt_DisplayPathWithoutName, vt_Size, vt_Allocated, vt_LastChange,
                                   vt_LastAccess, vt_FileType, vt_Owner, vt_Attributes, vt_CreationDate, vt_MatchReason})
    ids.push_back(TViewTypeHelper::ToMetaData(viewType));
  return ids;
}

TMetaDataArray TViewTypeListColumns::GetDefaultVisibleColumns(const TGUID& presenterId) {
  TMetaDataArray removed;
  // PieChart passes both tests and loses two of the eleven ids, while TopFilesList loses only the
  // match reason and keeps ten.
  if (presenterId != presenter_ids::BiggestSearch && presenterId != presenter_ids::TopFilesList)
    removed.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_Allocated));
  if (presenterId != presenter_ids::TemporarySearch)
    removed.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_MatchReason));
  return TMetaDataArrayHelper::Without(GetDefaultVisibleColumns(), removed);
}

void TViewTypeListColumns::Initialize(bool force) {
  if (GetCount() > 0) {
    if (!force) return;
    // The order must outlive the clearing, because the loop below rebuilds the columns from it;
    // ids added after construction therefore return too.
    ClearColumnsKeepingOrder();
  }
  const TMetaDataArray order = GetColumnIndexAll();
  for (std::size_t position = 0; position < order.size(); ++position) {
    const bool visible = std::find(fVisibleColumns.begin(), fVisibleColumns.end(), order[position]) !=
                         fVisibleColumns.end();
    // The media set names where the column is hidden: empty leaves it visible, cmScreen hides it
    // in the list. A hidden column still uses up its position, so the Orders have no gaps.
    AddColumnInternal(order[position], visible ? TMediaTypes{} : TMediaTypes{TMediaType::cmScreen}, false, position);
  }
  InvalidateOrder();
}

void TViewTypeListColumns::ApplyAverageCharWidth(const int averageCharWidth) {
  for (const TShellColumnId& id : GetColumnIndexAll()) {
    const std::uint32_t characters = ListColumnDefaultCharacters(id);
    IColumnPtr column;
    if (characters == 0 || !TryGetValue(id, column) || !column) continue;
    const auto settings = column->GetSettings(TMediaType::cmScreen);
    // The width this set gave the column when it was added.
    const std::int32_t standIn = ListColumnPixelWidth(characters, true, kListColumnStandInCharWidth);
    if (settings && settings->GetWidth() == standIn)
      settings->SetWidth(ListColumnPixelWidth(characters, true, averageCharWidth));
  }
}

}  // namespace qel
