#pragma once
// The column set of a result list or a dialog's list: the columns it offers,
// in header order, and those shown when nothing else is known. Made for the
// screen; an export adds its medium to a copy. Stored with "Type"
// "TViewTypeListColumns".

#include "core/xml/Guid.h"
#include "model/ViewTypeColumns.h"

namespace qel {

class TViewTypeListColumns : public TViewTypeColumns {
 public:
  // With fewer than four offered columns all are shown, otherwise the
  // default visible columns of the result lists.
  explicit TViewTypeListColumns(const TMetaDataArray& columns);
  // Repeated ids count once, at their first place.
  TViewTypeListColumns(const TMetaDataArray& columns, const TMetaDataArray& visibleColumns);

  // Name, folder path, size, allocated space, last change, last access, file
  // type, owner, attributes, creation date, match reason.
  [[nodiscard]] static TMetaDataArray GetDefaultVisibleColumns();
  // Without the allocated space but for the biggest and top files, and
  // without the match reason but for the temporary files.
  [[nodiscard]] static TMetaDataArray GetDefaultVisibleColumns(const TGUID& presenterId);

  // One screen column per offered id: shown when listed as visible, Order =
  // its place. A filled set is rebuilt only with force, which discards the
  // user's widths, Orders and visibility.
  void Initialize(bool force) override;

 private:
  TMetaDataArray fVisibleColumns;
};

}  // namespace qel
