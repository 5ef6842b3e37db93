#include "model/ViewTypeListColumns.h"

#include <algorithm>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "model/PresenterIDs.h"

namespace qel {

namespace {

// Up to this many offered columns are all shown.
constexpr std::size_t kListColumnsShownUpTo = 3;

TMetaDataArray ListColumnsVisibleFor(const TMetaDataArray& columns) {
  return columns.size() <= kListColumnsShownUpTo ? columns : TViewTypeListColumns::GetDefaultVisibleColumns();
}

}  // namespace

TViewTypeListColumns::TViewTypeListColumns(const TMetaDataArray& columns)
    : TViewTypeListColumns(columns, ListColumnsVisibleFor(columns)) {}

TViewTypeListColumns::TViewTypeListColumns(const TMetaDataArray& columns, const TMetaDataArray& visibleColumns)
    : TViewTypeColumns(TMediaTypes{TMediaType::cmScreen}),
      fVisibleColumns(TMetaDataArrayHelper::Unique(visibleColumns)) {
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
  if (presenterId != presenter_ids::BiggestSearch && presenterId != presenter_ids::TopFilesList)
    removed.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_Allocated));
  if (presenterId != presenter_ids::TemporarySearch)
    removed.push_back(TViewTypeHelper::ToMetaData(TViewType::vt_MatchReason));
  return TMetaDataArrayHelper::Without(GetDefaultVisibleColumns(), removed);
}

void TViewTypeListColumns::Initialize(bool force) {
  if (GetCount() > 0) {
    if (!force) return;
    ClearColumnsKeepingOrder();
  }
  const TMetaDataArray order = GetColumnIndexAll();
  for (std::size_t position = 0; position < order.size(); ++position) {
    const bool visible = std::find(fVisibleColumns.begin(), fVisibleColumns.end(), order[position]) !=
                         fVisibleColumns.end();
    AddColumnInternal(order[position], visible ? TMediaTypes{} : TMediaTypes{TMediaType::cmScreen}, false, position);
  }
  InvalidateOrder();
}

}  // namespace qel
